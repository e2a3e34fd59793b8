// Fuzz target of the key store ("registry.ini"): any file text, then operations on fuzzed key paths,
// names and values. A value set is read back byte for byte, and a file the store cannot understand is
// never changed.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "platform/KeyStore.h"
#include "platform/WholeFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void Operate(platform::KeyStore& store, fuzzinput::Fields& fields) {
    const std::uint8_t operation = fields.Byte();
    const std::string key = fields.Counted();
    const std::string name = fields.Counted();
    const std::string value = fields.Counted();
    switch (operation % 7) {
    case 0:
        store.CreateKey(key);
        break;
    case 1:
        if (store.SetValue(key, name, value) && store.GetValue(key, name) != value) {
            std::abort(); // a value set must be read back as it was given
        }
        break;
    case 2:
        store.GetValue(key, name);
        break;
    case 3:
        store.EnumerateSubkeys(key);
        store.EnumerateValues(key);
        break;
    case 4:
        store.DeleteValue(key, name);
        break;
    case 5:
        store.DeleteKey(key);
        break;
    default:
        store.KeyExists(key);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzinput::Fields fields(data, size);
    const fs::path file = fuzzfiles::WorkFolder("varnel-keystorefuzz-") / "registry.ini";
    const std::string text = fields.Text();
    if (!platform::WriteFileAtomically(file, text)) {
        return 0;
    }
    platform::KeyStore store(file);
    // Whether the store understands the file: an unreadable store says so for any key.
    const bool damaged = !store.KeyExists("") && store.LastError().find("damaged") != std::string::npos;
    for (int i = 0; i < 16 && !fields.AtEnd(); ++i) {
        Operate(store, fields);
    }
    if (damaged && platform::ReadWholeFile(file).bytes != text) {
        std::abort(); // a damaged store is left as it was
    }
    return 0;
}
