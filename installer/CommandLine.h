// The installer's command line: standalone without arguments, launched with the caller's data.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vandre {

/// What the command line says. Launched form:
///   vandre <pid> <caller path> <program index> <n> <product key> <language> [<minimum restore version>]
/// where pid is the caller's process id and n an integer that is read and not used.
struct CommandLine {
    enum class Kind { kStandalone, kLaunched, kUsage };
    Kind kind = Kind::kStandalone;
    int callerPid = 0;
    std::string callerPath;
    int programIndex = -1;
    int fourthArgument = 0;
    std::string productKey;
    bool cmFlag = false;
    int language = 0;
    /// Only from exactly eight parts; unset means no minimum.
    std::optional<int> minimumRestoreVersion;
    /// Why a command line was refused (kUsage).
    std::string problem;
};

/// The usage line printed for a refused command line.
const char* UsageLine();

/// A decimal integer from the leading digits of text (an optional sign first); no digits gives 0.
/// Values beyond the 32-bit range wrap as 32-bit arithmetic does.
int LeadingInteger(const std::string& text);

/// Reads the parts of the command line (part 0 is the program path). One part: standalone; seven or
/// more: launched, part 7 read only when there are exactly eight; two to six, or a caller path or key
/// as long as the system's path limit or longer: kUsage.
CommandLine ParseCommandLine(const std::vector<std::string>& parts);

} // namespace vandre
