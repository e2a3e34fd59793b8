// The support library as the installer uses it: program index, display name, texts, backup settings.
#include "installer/SupportLibrary.h"

#include "platform/FolderHandle.h"

#include <algorithm>
#include <cstring>

namespace vandre {

namespace {

constexpr std::size_t kTextBuffer = 256;
constexpr std::size_t kPathBuffer = 260;

template <typename Fn>
bool Bind(platform::SharedLibrary& library, const char* name, Fn& function, std::string& error) {
    void* address = library.Symbol(name);
    if (address == nullptr) {
        error = std::string("the support library lacks \"") + name + "\"";
        return false;
    }
    // dlsym hands out functions as object pointers; POSIX guarantees the round trip.
    function = reinterpret_cast<Fn>(address);
    return true;
}

/// The text a library wrote into a buffer of `size` bytes, read only up to its last byte.
std::string FromBuffer(const char* buffer, std::size_t size) {
    return std::string(buffer, ::strnlen(buffer, size));
}

} // namespace

std::unique_ptr<DorskLibrary> DorskLibrary::Load(const std::filesystem::path& file, std::string& error) {
    std::unique_ptr<DorskLibrary> bound(new DorskLibrary());
    if (!bound->library_.Open(file)) {
        error = bound->library_.Error();
        return nullptr;
    }
    platform::SharedLibrary& lib = bound->library_;
    if (!Bind(lib, "setprogindex", bound->setprogindex_, error) ||
        !Bind(lib, "getprogramnameW", bound->getprogramname_, error) ||
        !Bind(lib, "setlanguage", bound->setlanguage_, error) ||
        !Bind(lib, "getdllstringW", bound->getdllstring_, error) ||
        !Bind(lib, "vandre_getbackupW", bound->getbackup_, error) ||
        !Bind(lib, "vandre_getbackupdirnameW", bound->getbackupdirname_, error) ||
        !Bind(lib, "vandre_getbackinipathW", bound->getbackinipath_, error) ||
        !Bind(lib, "setvandredateW", bound->setvandredate_, error)) {
        return nullptr;
    }
    std::string optional;
    Bind(lib, "set_program_uninstallversion", bound->setuninstallversion_, optional);
    Bind(lib, "vandre_getbackupdirproblemW", bound->getbackupdirproblem_, optional);
    return bound;
}

bool DorskLibrary::SetProgIndex(int index) {
    return setprogindex_(index) != 0;
}

std::string DorskLibrary::GetProgramName() {
    char buffer[kTextBuffer] = {};
    getprogramname_(buffer);
    return FromBuffer(buffer, sizeof buffer);
}

void DorskLibrary::SetLanguage(int language) {
    setlanguage_(language);
}

std::optional<std::string> DorskLibrary::GetDllString(int id) {
    char buffer[kTextBuffer] = {};
    if (getdllstring_(id, buffer) == 0) {
        return std::nullopt;
    }
    return FromBuffer(buffer, sizeof buffer);
}

bool DorskLibrary::GetBackup(const std::string& productKey) {
    return getbackup_(productKey.c_str()) == 1;
}

std::string DorskLibrary::GetBackupDirName(const std::filesystem::path& folder, std::string& problem) {
    // The folder's own path may be longer than the buffer: the library is given a short name of it,
    // which also keeps naming this very folder while the library works in it.
    const platform::FolderHandle held(folder);
    if (!held.IsOpen()) {
        problem = "der Ordner lässt sich nicht öffnen (" + held.Error() + ")";
        return {};
    }
    char buffer[kPathBuffer] = {};
    const std::string name = held.Name();
    name.copy(buffer, std::min(name.size(), sizeof buffer - 1));
    getbackupdirname_(buffer);
    const std::string answer = FromBuffer(buffer, sizeof buffer);
    if (answer.empty() && getbackupdirproblem_ != nullptr) {
        char why[kTextBuffer] = {};
        getbackupdirproblem_(why);
        problem = FromBuffer(why, sizeof why);
    }
    return answer;
}

void DorskLibrary::GetBackInIPath() {
    char buffer[kPathBuffer] = {};
    getbackinipath_(buffer);
}

void DorskLibrary::SetVandreDate(const std::string& productKey) {
    setvandredate_(productKey.c_str());
}

bool DorskLibrary::SetProgramUninstallVersion(int build, int cmFlag) {
    if (setuninstallversion_ == nullptr) {
        return false;
    }
    setuninstallversion_(build, cmFlag);
    return true;
}

} // namespace vandre
