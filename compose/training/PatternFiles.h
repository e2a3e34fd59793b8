// The training pattern files of a style: names, the header and its patching, accepting and rejecting.
#pragma once

#include "styles/StilEintrag.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFiles.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

class StyleNameHold;

namespace patternfiles {

/// Net kinds in slot order, whose file names begin "hf", "hu", "hd", "u".
inline constexpr int kKinds = kStyleNetKinds;
/// Where the header's three numbers start; they hold only with CR LF lines and a 24-character date.
inline constexpr std::size_t kCountOffset = 98;
inline constexpr std::size_t kInputWidthOffset = 132;
inline constexpr std::size_t kOutputWidthOffset = 161;
inline constexpr std::size_t kCountField = 10;
inline constexpr std::size_t kWidthField = 5;
/// The temporary twin of every pattern file: the final name with this appended.
inline constexpr const char* kTemporarySuffix = kTwinSuffix;
/// The longest document title written into a comment line; the reader takes no line of 999 characters.
inline constexpr std::size_t kMaxTitleLength = 400;

/// The file name of a kind (0-3) for a mode and list (styles/StyleFileNames.h).
using ::PatternFileName;

/// The date as the C library's ctime writes it, without its line break: "Thu Jan  1 00:00:00 1970",
/// English whatever the locale, in local time; 24 characters for the years 1000 to 9999.
std::string CtimeText(std::time_t when);

/// The seven header lines of a new file created at `when`, CR LF each.
std::string PatternFileHeader(std::time_t when);

/// The comment line that opens a score's patterns: an empty line and "# Patterns aus Choral <title>",
/// the title's control characters made blanks and its length cut, so that the line stays one comment.
std::string ScoreCommentLines(const std::string& title);

/// After a score's patterns were appended: the count at byte 98 (up to nine characters read) grows by
/// `patterns`, and the widths are written at bytes 132 and 161, each in plain decimal with the blanks
/// behind it left. A width of 0 is written only into a blank field, never over a number there. False
/// when the file cannot be read or written, or is too short for its header.
bool PatchHeader(const std::filesystem::path& file, long long patterns, int inputWidth, int outputWidth);

/// Makes the temporary twins of the entry's pattern files its pattern files: a twin replaces its file
/// in one rename; a named slot without twin has its old file deleted and its name cleared. The twins'
/// claims are given up, unless `claim` leaves them to their holder.
void AcceptPatterns(StilEintrag& entry, const std::string& folder, TwinClaim claim = TwinClaim::kGiveUp);
/// Deletes the temporary twins of the entry's pattern files.
void RejectPatterns(const StilEintrag& entry, const std::string& folder);

/// The OK of an analysis: under the catalogue's lock (CatalogueLock), once the changes of the catalogue
/// that ended part-way are settled (SettleLeftPartWay), the analysed patterns of `entry` put in place
/// (AcceptPatterns), their twins' claims left to `hold`, which gives them up once the window's change of
/// the catalogue is made; a hold that holds the claims is told the files put where the folder held none
/// (StyleNameHold::NotePlaced), which go again unless that change stands. Refused, with the twins removed
/// (RejectPatterns), when the style is being made under its name (the hold's NameMustBeFree) and the
/// catalogue file lists a style of that name by now: another running copy of the program made it while
/// this one analysed; and, for a style that keeps its name, when the hold's analysed entry is no longer
/// the one the name's files are for (FirstOfNameProblem: renamed or removed meanwhile, or listed after
/// another of its name). The refusal (TakenStyleNameText, FirstOfNameProblem), or, with nothing put in
/// place and the twins left, why the lock could not be taken (CatalogueLock::Problem); nothing when the
/// patterns are in place.
std::optional<std::string> TakePatterns(StilEintrag& entry, const std::string& folder, StyleNameHold& hold);

} // namespace patternfiles
