// Which listed style a file of the networks folder belongs to, so that no change of one style touches a
// file of another: a name whose files belong to another style is refused, a rename moves and a removal
// deletes only the style's own files, and an import writes no other style's file.
#pragma once

#include "styles/StilEintrag.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Stilliste;

/// The listed style other than the ones named `self` (empty: every listed style counts) that names the
/// file `fileName` in one of its slots; null when none does.
const StilEintrag* StyleNamingFile(const Stilliste& styles, std::string_view fileName, std::string_view self);

/// The listed style other than the ones named `self` that owns the file `fileName`: it names the file, or
/// the file has a name the program makes of its name (StyleFileNames: its pattern files and nets, which
/// an analysis or a training of it writes whether it names them yet or not); null when none does. The
/// naming scheme lets two style names make one file name ("hfd_B_test.pat" is the test pattern file of
/// "B" and the training pattern file of "B_test"), so such a pair of names is never listed together.
const StilEintrag* StyleOwningFile(const Stilliste& styles, std::string_view fileName, std::string_view self);

/// The refusal of a style name that gives a style's file the name of another style's file: "the style
/// name \"B_test\" would give the style's file \"hfd_B_test.pat\" the name of a file of the style \"B\":
/// give the style another name".
std::string StyleFileClashText(std::string_view name, std::string_view fileName, std::string_view owner);

/// Why the style named `self` (empty for a new style) may not take the name `name`: a file name it takes
/// belongs to another listed style (StyleOwningFile), as StyleFileClashText says it; nothing when none
/// does. The names it takes are those the program makes of the name and, for the style `renamed` of
/// `styles` that is given the name, the names its files take under it (RenamedStyleFileName; a file another
/// style names keeps its name and is not among them).
std::optional<std::string> StyleNameClash(const Stilliste& styles, std::string_view name,
                                          std::string_view self, const StilEintrag* renamed = nullptr);

/// StyleNameClash against this copy's catalogue and then against `file`, what the catalogue file holds
/// now (another running copy may have listed a style since; nothing when it cannot be read), for the
/// name checks of the dialogs.
std::optional<std::string> StyleNameClashIn(const Stilliste& catalogue, const std::optional<Stilliste>& file,
                                            std::string_view name, std::string_view self,
                                            const StilEintrag* renamed = nullptr);
/// StyleNameClashIn with the catalogue file as it reads now (Stilliste::ReadForChange).
std::optional<std::string> StyleNameClashNow(const Stilliste& catalogue, std::string_view name,
                                             std::string_view self, const StilEintrag* renamed = nullptr);

/// The style `style` of `styles` with every file slot cleared whose file another listed style names:
/// the files a removal of it may delete.
StilEintrag FilesOwnedAlone(const Stilliste& styles, const StilEintrag& style);

/// Why a style file's style may not be imported into `styles` as `imported` (its new name and its nets'
/// new names; `read` is the style as the style file holds it, slot for slot): the new name takes a file
/// of another listed style (StyleNameClash; the style of that name is replaced and counts as none), a
/// net would be written over a file another listed style owns, or over a file in the networks folder
/// that is not the replaced style's own (one it names, or one whose name the program makes of the new
/// name, as a net trained earlier has); each naming the file and the style. Nothing when it may.
std::optional<std::string> ImportedFilesProblem(const Stilliste& styles, const StilEintrag& read,
                                                const StilEintrag& imported);
