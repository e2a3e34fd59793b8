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

/// The style of `styles` that a change of the style named `name` acts on: the first listed of the name,
/// as every change, analysis and training finds its style (Stilliste::FindStil); null when `name` is empty
/// or not listed. A list may name one style twice (older and hand-made lists do): the other entries of the
/// name are other styles, whose files are theirs. Owners are entries, not names.
const StilEintrag* ChangedStyle(const Stilliste& styles, std::string_view name);

/// The listed style other than `self` (a style of `styles`; null: every listed style counts) that names
/// the file `fileName` in one of its slots, whatever it is called; null when none does.
const StilEintrag* StyleNamingFile(const Stilliste& styles, std::string_view fileName,
                                   const StilEintrag* self);

/// The listed style other than `self` that owns the file `fileName`: it names the file, or the file has a
/// name the program makes of its name (StyleFileNames: its pattern files and nets, which an analysis or a
/// training of it writes whether it names them yet or not); null when none does. A style listed again
/// under `self`'s name owns only the files it names: what the program makes of the name is written for
/// `self`, the first listed. The naming scheme lets two style names make one file name ("hfd_B_test.pat"
/// is the test pattern file of "B" and the training pattern file of "B_test"), so such a pair of names
/// is never listed together.
const StilEintrag* StyleOwningFile(const Stilliste& styles, std::string_view fileName,
                                   const StilEintrag* self);

/// The refusal of a style name that gives a style's file the name of a file of the style `owner`: "the
/// style name \"B_test\" would give the style's file \"hfd_B_test.pat\" the name of a file of the style
/// \"B\": give the style another name"; for an owner listed under the very name, "... the name of a file
/// that another style listed as \"B\" names as well: give the style another name, or remove the other
/// style \"B\" first".
std::string StyleFileClashText(std::string_view name, std::string_view fileName, const StilEintrag& owner);

/// Why the style named `self` (empty for a new style) may not take the name `name`: a file name it takes
/// belongs to another listed style (StyleOwningFile), as StyleFileClashText says it; nothing when none
/// does. The style the change acts on is `renamed` when it is a style of `styles`, otherwise the first
/// listed named `self` (ChangedStyle); every other entry counts, also one listed under the same name.
/// The names it takes are those the program makes of the name and, for the style `renamed` that is given
/// the name, the names its files take under it (RenamedStyleFileName; a file another style names keeps
/// its name and is not among them).
std::optional<std::string> StyleNameClash(const Stilliste& styles, std::string_view name,
                                          std::string_view self, const StilEintrag* renamed = nullptr);

/// Why the style `renamed` of `styles` (null: a new style) may not take the name `name` for a file in the
/// networks folder: a file name it takes (one the program makes of the name, which its analysis and its
/// training write, or one its files take when renamed) is that of a file the folder holds already that no
/// listed style owns (StyleOwningFile, every listed style counting) and `own` (the style as the change
/// lists it, whose analysed files are in place already) does not name: a file of the user's (a backup put
/// back by hand, the networks of a style whose list entry was lost) that the change, or a later analysis
/// or training of the style, would write over. "the style name \"Q\" would give the style's file
/// \"hfd_Q.net\" the name of a file the networks folder holds already and no listed style names: move that
/// file away or give the style another name"; nothing when there is none.
std::optional<std::string> UnlistedFileClash(const Stilliste& styles, std::string_view name,
                                             const StilEintrag* renamed, const StilEintrag* own = nullptr);

/// StyleNameClash against this copy's catalogue and then against `file`, what the catalogue file holds
/// now (another running copy may have listed a style since; nothing when it cannot be read), then
/// UnlistedFileClash of a file neither lists a style owning, for the name checks of the dialogs, the
/// import dialog and the analysis.
std::optional<std::string> StyleNameClashIn(const Stilliste& catalogue, const std::optional<Stilliste>& file,
                                            std::string_view name, std::string_view self,
                                            const StilEintrag* renamed = nullptr);
/// StyleNameClashIn with the catalogue file as it reads now (Stilliste::ReadForChange).
std::optional<std::string> StyleNameClashNow(const Stilliste& catalogue, std::string_view name,
                                             std::string_view self, const StilEintrag* renamed = nullptr);

/// The style `style` of `styles` with every file slot cleared whose file another listed style names
/// (another entry, also one of the same name; `style` stands for the first listed of its name when it is
/// a copy): the files a removal of it may delete.
StilEintrag FilesOwnedAlone(const Stilliste& styles, const StilEintrag& style);

/// Why a style file's style may not be imported into `styles` as `imported` (its new name and its nets'
/// new names; `read` is the style as the style file holds it, slot for slot): the new name takes a file
/// of another listed style (StyleNameClash; the first listed style of that name is replaced and counts
/// as none), a net would be written over a file another listed style owns, or over a file in the
/// networks folder that is not the replaced style's own (one it names, or one whose name the program
/// makes of the new name, as a net trained earlier has; with no style of the name listed, no file is),
/// or, for a new name, a file the program makes of it lies there unlisted (UnlistedFileClash: its later
/// analysis or training would write over it); each naming the file and the style, and what to do.
/// Nothing when it may.
std::optional<std::string> ImportedFilesProblem(const Stilliste& styles, const StilEintrag& read,
                                                const StilEintrag& imported);
