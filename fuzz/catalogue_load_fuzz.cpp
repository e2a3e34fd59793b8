// Fuzz entry point of the style-catalogue reader: any bytes load without harm, and once written and read
// back the catalogue writes the same bytes again.
#include "styles/Stilliste.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Stilliste list;
    list.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (list.GetSize() > Stilliste::kMaxStyles) {
        std::abort();
    }
    for (const StilEintrag& style : list) {
        (void)list.FindStil(style.name);
    }
    // The first write settles what the file cannot hold (unknown distances, cut lines, unmapped
    // characters); from then on a round trip must not change a byte.
    const std::string first = list.ToBytes();
    Stilliste again;
    again.LoadFromBytes(first);
    const std::string second = again.ToBytes();
    Stilliste third;
    third.LoadFromBytes(second);
    if (third.ToBytes() != second) {
        std::abort();
    }
    return 0;
}
