// The names of the files the program makes for its own work beside the styles' files, and the names a
// style file may bring into the networks folder and the score folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Every file the import writes is staged beside its final name, as "<final name>.import.tmp.<pid>.<n>",
/// until the whole style file has been read; only then does it replace anything. The process id lets a
/// later sweep tell the files of a killed import from those of one still running.
inline constexpr const char* kImportStagingMark = ".import";

/// A rename or a removal of a style moves or removes its files in the networks folder together with the
/// write of the catalogue file, as one set of files: the new name of a moved file and the catalogue are
/// staged as "<name>.change.tmp.<pid>.<n>", the files replaced or removed kept as
/// "<name>.change-kept.tmp.<pid>.<n>" until the set is done.
inline constexpr const char* kStyleChangeMark = ".change";

/// The lock file in the networks folder that copies of the program take around each change of the
/// catalogue.
inline constexpr const char* kCatalogueLockName = ".Stilliste.lock";

/// What a style file brings: a network, into the networks folder, or a score, into the score folder the
/// user chose (which may be the networks folder itself).
enum class PackageFileKind { kNetwork, kScore };

/// The work file of the program that a file named `name` in the networks folder or a score folder has
/// the shape of, in a few words ("a temporary file"); nothing when it has none. The program's sweeps
/// and the next start's recovery act on files of those shapes, so a file of the user's must never have
/// one. Shapes are matched whole, never as parts of a name: "hfd_a.import.net" (the net of a style
/// named "a.import") and "x.net.tmpl" are no work file's names.
std::optional<std::string_view> WorkFileShape(std::string_view name);

/// The work file a record of an import may not name as the place of a file (platform::SettleFileSets):
/// any of WorkFileShape but the catalogue itself, which every import replaces.
std::optional<std::string_view> ImportPlaceWorkFile(std::string_view name);

/// The most bytes the name of a work file the program makes beside a style's file in the networks folder
/// adds to that file's name: a trained net's twin being written ("<name>.tmp.tmp.<pid>.<n>"), the
/// import's staged file ("<name>.import.tmp.<pid>.<n>") and the original it keeps while it replaces one
/// ("<name>.import-kept.tmp.<pid>.<n>"), and the same of a rename or removal (kStyleChangeMark), each
/// with the longest process id and count.
std::size_t LongestWorkSuffix();

/// Why a style file may not bring a file of `kind` named `name` (the name it takes in its folder; a
/// net's after the new style name has been put into it), as words that follow the name: "is no plain
/// file name", "starts with a dot, as no network's name does", "the program would take for a work file
/// of its own (a temporary file)"; nothing when it may. A network's name is a plain file name without
/// a leading dot; a score's name is a plain file name and may be hidden (".x.vrn"); neither may have the
/// shape of a work file (WorkFileShape).
std::optional<std::string> PackageFileNameProblem(std::string_view name, PackageFileKind kind);
