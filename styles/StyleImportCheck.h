// The checks of the style import dialog before a style file is imported under a name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Stilliste;

/// What the import dialog must say before it closes, in the order it is checked.
enum class StyleImportCheck {
    kOk,             ///< the name is new: import
    kFolderMissing,  ///< the scores are to be unpacked into a folder that does not exist
    kFolderNotKept,  ///< the catalogue file cannot keep the folder that begins the scores' paths: refused
    kBuiltInName,    ///< a built-in style's name, in the catalogue or not: refused
    kUnsafeName,     ///< the name cannot become part of file names: refused
    kNameNotKept,    ///< the catalogue file cannot keep the name: refused
    kNameTooLong,    ///< a file name made from the name would be too long for the networks folder: refused
    kFilesOfAnother, ///< the name gives the style a file name of another listed style's file: refused
    kAskOverwrite,   ///< another user style has the name (here or in the file): ask before replacing it
};

/// The checks of OK of the import dialog. The folder is looked at only while the scores are to be
/// unpacked (`withScores`); it is only looked at, the current directory stays as it is. Whether the
/// catalogue file keeps the folder and the name is CatalogueTextProblem's answer (kScoreFolder on the
/// folder as ImportScoreFolder makes it, kStyleName); whether the name is too long, StyleNameLengthProblem's
/// on the catalogue's networks folder (the names of the nets a style file brings are checked by the import
/// itself); whether it takes a file of another style, ImportNameClashRefusal's.
StyleImportCheck CheckStyleImport(const Stilliste& catalogue, std::string_view name, bool withScores,
                                  const std::string& folder);

/// The message for an import name whose pattern files or nets would have the name of a file another
/// style listed here or in the catalogue file owns (StyleNameClashNow; a style of the name is replaced and
/// counts as none); nothing when there is none. The nets a style file brings are checked by the import.
std::optional<std::string> ImportNameClashRefusal(const Stilliste& catalogue, std::string_view name);

/// The score folder an import is run with: empty when the scores are dropped, otherwise the folder
/// ending in a separator ("/" appended unless it ends in "/" or "\").
std::string ImportScoreFolder(bool withScores, std::string folder);

/// The score folder an import starts with: the program data folder, or the user folder when the program
/// data folder cannot be written (an installed program's data folder is read-only); empty without an
/// application object. The start and every change of the style list settle the imports that ended
/// part-way in it.
std::string DefaultScoreFolder();
