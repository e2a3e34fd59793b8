// Putting a set of finished temporary files in place, all or none.
#include "platform/FileSetReplacement.h"

#include "platform/SaveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string NotInPlace(const fs::path& target, const std::string& why) {
    return Quoted(target.filename()) + " could not be put in place (" + why + ")";
}

/// Why nothing can be put at `target`: something other than a file (or a link, which the rename
/// replaces) stands there; nothing when the place is free or holds a file.
std::optional<std::string> PlaceProblem(const fs::path& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        const int code = errno;
        if (code == ENOENT) {
            return std::nullopt;
        }
        return NotInPlace(target, Quoted(target) + " cannot be reached: " + std::strerror(code));
    }
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
        return std::nullopt;
    }
    return NotInPlace(target,
                      Quoted(target) + (S_ISDIR(info.st_mode) ? " is a folder" : " is no plain file"));
}

/// The file a step replaces, kept beside it until the set is done.
struct Kept {
    fs::path target;
    fs::path kept;      ///< empty when the place was free
    bool moved = false; ///< no second name could be made: the original is moved aside when replaced
    bool replaced = false;
};

/// Reserves a name beside the target (made as an empty file of this process, so that no other writer
/// takes it) and gives the file at the target that name too.
bool Keep(Kept& file, std::string_view mark, std::string& why) {
    fs::path reserve = file.target;
    reserve += std::string(mark);
    fs::path name;
    int code = 0;
    // The writer removed a killed writer's marked files from the folder before it staged its own
    // (RemoveStaleMarkedTemporaries); looking through the folder again for each kept file would make
    // the work of a set grow with the square of its files.
    const int fd = CreateTemporaryBeside(reserve, name, code, StaleSweep::kSweptAlready);
    if (fd < 0) {
        why =
            NotInPlace(file.target, "its file cannot be kept meanwhile: " + std::string(std::strerror(code)));
        return false;
    }
    ::close(fd);
    ::unlink(name.c_str());
    file.kept = name;
    // Only this process makes names with its id, so the name stays free between the two calls.
    file.moved = ::link(file.target.c_str(), name.c_str()) != 0;
    return true;
}

/// Puts back what was replaced, the last first, and drops the kept originals of the others.
void PutBack(std::vector<Kept>& kept) {
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (it->replaced && !it->kept.empty()) {
            ::rename(it->kept.c_str(), it->target.c_str());
        } else if (it->replaced) {
            ::unlink(it->target.c_str());
        } else if (!it->kept.empty() && !it->moved) {
            ::unlink(it->kept.c_str());
        }
    }
}

} // namespace

bool FileSetReplacement::Run(const std::vector<Step>& steps, std::string_view mark, std::string& why,
                             ReplaceStepHook hook) {
    for (const Step& step : steps) {
        if (std::optional<std::string> problem = PlaceProblem(step.target)) {
            why = *problem;
            return false;
        }
        if (step.file == nullptr || !step.file->IsFinished()) {
            why = NotInPlace(step.target, "it was not written");
            return false;
        }
    }
    std::vector<Kept> kept;
    kept.reserve(steps.size());
    for (const Step& step : steps) {
        kept.push_back(Kept{step.target, {}, false, false});
        struct stat info {};
        if (::lstat(step.target.c_str(), &info) == 0 && !Keep(kept.back(), mark, why)) {
            PutBack(kept);
            return false;
        }
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        Kept& keep = kept[i];
        int code = hook != nullptr ? hook(step.target) : 0;
        if (code == 0 && keep.moved && ::rename(keep.target.c_str(), keep.kept.c_str()) != 0) {
            code = errno;
        }
        // A file moved aside counts as replaced from then on: putting back moves it home.
        keep.replaced = code == 0 && keep.moved;
        if (code != 0) {
            why = NotInPlace(step.target, std::strerror(code));
        } else if (!step.file->ReplaceTarget(step.target)) {
            why = NotInPlace(step.target, step.file->Error());
            code = EIO;
        }
        if (code != 0) {
            PutBack(kept);
            return false;
        }
        keep.replaced = true;
    }
    for (const Kept& keep : kept) {
        if (!keep.kept.empty()) {
            ::unlink(keep.kept.c_str());
        }
    }
    return true;
}

} // namespace platform
