// Removing and renaming the files of a style inside the networks folder.
#pragma once

#include "styles/StilEintrag.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// True when a style's file name can be used inside the networks folder: a bare name (no separator,
/// no "..", no control character) without ':' either, so that no name in a catalogue reaches outside
/// the folder. Names failing this are never opened, moved or removed.
bool IsSafeStyleFileName(std::string_view name);

/// True when a new style name may be put into file names: not empty, no separator, no "..", no ':' and
/// no control character.
bool IsSafeStyleName(std::string_view name);

/// Removes folder + name: 1 when it existed and was removed, 0 when it did not exist, could not be
/// removed or the name is not a safe style file name.
int DeleteFileIfExists(const std::string& folder, std::string_view name);

/// The temporary twin of a style file (a trained net, an analysed pattern file) lies beside it under its
/// name with this appended until it is accepted or rejected.
inline constexpr const char* kTwinSuffix = ".tmp";

/// Claims the twin of folder + name for this process until ReplaceByTwin or DeleteTwin settles it, so
/// that the start-up of another program leaves it while its result waits here (RemoveTrainingLeftovers).
/// A training claims each net's twin before it writes it, an analysis each pattern file's twin. False,
/// with the reason in `error`, when the claim cannot be written down: a twin written then could be
/// taken by another program's start, so none is written.
bool ClaimTwin(const std::string& folder, std::string_view name, std::string* error = nullptr);

/// Whether putting a twin in place gives up its claim, or leaves it to whoever holds it on (StyleNameHold).
enum class TwinClaim { kGiveUp, kKeep };

/// Renames folder + name + ".tmp" over folder + name in one step, so that a failure leaves the old file:
/// 1 when it did, 0 when there is no twin (or the name is not safe), -1 when the rename failed. The twin's
/// claim is given up, unless `claim` keeps it.
int ReplaceByTwin(const std::string& folder, std::string_view name, TwinClaim claim = TwinClaim::kGiveUp);

/// Gives up this process's claim of the twin of folder + name (ClaimTwin), leaving any twin where it is.
void ReleaseTwin(const std::string& folder, std::string_view name);

/// The names among `names` (style files' names) whose twins a running process other than this one
/// claims: another copy of the program is at work on them.
std::set<std::string> TwinsClaimedElsewhere(const std::string& folder, const std::vector<std::string>& names);

/// Removes folder + name + ".tmp" (DeleteFileIfExists on the twin) and gives up its claim.
int DeleteTwin(const std::string& folder, std::string_view name);

/// Removes from the networks folder the twins the program made ("<name>.tmp") that no running program
/// claims: those of the files `names` (the nets and pattern files the catalogue names) and those a
/// program that has ended claimed (a training or an analysis that was killed, or a program that ended
/// with their results not yet taken or rejected), and the half-written twins of ended processes
/// ("<twin>.tmp.<pid>.<n>"). A file that merely ends like a twin ("mynotes.net.tmp") is the user's and
/// stays; while a claims file of a program that may run cannot be read, nothing goes. Returns how many
/// went.
int RemoveTrainingLeftovers(const std::string& folder, const std::set<std::string>& names);

/// The name the file `fileName` of the style `entry` takes when the style is renamed to `newName` and the
/// file goes to `targetFolder`: its style-name field made the new name (RenamedStyleFileName). Nothing
/// when it keeps its name: an unsafe file name, an unsafe new style name, a file name that does not carry
/// the old style name, and a produced name that is not safe, has the shape of one of the program's work
/// files (WorkFileShape), which the sweeps would delete, or is too long for the target folder with the
/// work files beside it (StyleFileNameFits).
std::optional<std::string> MovedStyleFileName(const StilEintrag& entry, std::string_view newName,
                                              const std::string& targetFolder, std::string_view fileName);
