// Fuzzes the planning of an install from a "vandre.ini" text: every target that is not refused must
// lie strictly inside its base folder, whatever the text says (.., absolute paths, links, odd names).
#include "installer/UpdatePlan.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

/// A sandbox made once: an installation with a link leading out, documents with one, and an outside.
struct Sandbox {
    fs::path root;
    fs::path install;
    fs::path documents;
    fs::path description;

    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "update-plan-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = fs::canonical(pattern);
        install = root / "varnel";
        documents = root / "Documents";
        fs::create_directories(install / "sub");
        fs::create_directories(documents / "Sub");
        fs::create_directories(root / "outside");
        fs::create_directories(root / "update");
        fs::create_directory_symlink(root / "outside", install / "link");
        fs::create_directory_symlink(root / "outside", documents / "link");
        fs::create_symlink(root / "outside" / "x.ini", install / "x.ini");
        description = root / "update" / "vandre.ini";
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

/// Independent of the code under test: a plain text prefix check on canonical paths.
bool StrictlyBelow(const fs::path& path, const fs::path& base) {
    const std::string text = path.string();
    const std::string prefix = base.string() + "/";
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
           text.find("/../") == std::string::npos && text.find("/./") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sandbox sandbox;
    std::ofstream(sandbox.description, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const vandre::UpdateDescription description(sandbox.description);
    for (const vandre::PlannedTarget& planned :
         vandre::PlanUpdate(description, sandbox.install, sandbox.documents)) {
        if (planned.target && !StrictlyBelow(*planned.target, planned.base)) {
            std::abort();
        }
        if (planned.target && StrictlyBelow(*planned.target, sandbox.root / "outside")) {
            std::abort();
        }
    }
    return 0;
}
