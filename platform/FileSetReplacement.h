// Putting a set of finished temporary files in place, all or none.
#pragma once

#include "platform/TemporaryFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A function called right before each file of a set is put in place, with its target; a non-zero error
/// number makes that step fail with it, as a failing rename would. For tests.
using ReplaceStepHook = int (*)(const std::filesystem::path& target);

/// Puts finished temporary files (TemporaryFile::Finish) over their targets, all or none. Before the
/// first replace every target is checked to be free, a file or a link (a folder or another kind of file
/// in the way refuses the set), and each file there is kept under a second name beside it,
/// "<target><mark>.tmp.<pid>.<n>", which the sweep of a killed writer's files finds
/// (RemoveStaleMarkedTemporaries); the writer sweeps the folders once before it stages its files, and
/// the second names are made without looking through the folder again. When a replace fails, what was
/// replaced is put back, the last first, so the folders are left as they were. The kept originals are removed
/// at the end. Where a folder allows no second name for a file, its original is moved aside right before it
/// is replaced.
class FileSetReplacement {
public:
    struct Step {
        TemporaryFile* file;
        std::filesystem::path target;
    };

    /// True when every file is in place; false with the reason in `why` and everything put back.
    static bool Run(const std::vector<Step>& steps, std::string_view mark, std::string& why,
                    ReplaceStepHook hook = nullptr);
};

} // namespace platform
