// Fuzz entry point of the pattern-file reader: any bytes load or are refused cleanly, and every pattern
// kept has vectors of the set's widths.
#include "engine/netz/PatternSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    PatternSet set;
    set.LoadStream(in);
    if (set.GetCount() < 0 || set.GetInputWidth() < 0 || set.GetOutputWidth() < 0) {
        std::abort();
    }
    for (int i = 0; i < set.GetCount(); ++i) {
        if (set.GetInput(i).size() != static_cast<std::size_t>(set.GetInputWidth()) ||
            set.GetTarget(i).size() != static_cast<std::size_t>(set.GetOutputWidth())) {
            std::abort();
        }
    }
    std::ostringstream printed;
    set.PrintTo(printed);
    return 0;
}
