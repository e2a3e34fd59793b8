// Fuzz entry point of the soundfont preset-name reader: any bytes give the names or a refusal, never a
// read past the input, and a refusal leaves no name behind.
#include "brvtune/SoundfontPresets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    brvtune::PresetNames names;
    std::string error;
    if (!brvtune::ReadPresetNames(in, names, error)) {
        for (const std::string& name : names) {
            if (!name.empty()) {
                std::abort();
            }
        }
        return 0;
    }
    for (const std::string& name : names) {
        // A name is at most the header's twenty bytes, or the synthesizer's name for a nameless preset.
        if (name.size() > 20) {
            std::abort();
        }
    }
    return 0;
}
