// The process-wide style networks of both modes and the loading of a style's files into them.
#pragma once

#include "engine/netz/Netz.h"
#include "styles/StilEintrag.h"
#include "styles/StyleFilePackage.h"

#include <filesystem>
#include <optional>
#include <string>

class Stilliste;

/// The four networks of a style per mode, in the order of the style's network file keys: harmony
/// function, bass, upper voices, passing notes.
inline constexpr int kStilNetzCount = 4;
/// The index of the figuration (passing-note) network among a mode's networks.
inline constexpr int kFigurationNetz = 3;

/// The process-wide network `net` (0-3) of `mode` (0 major, 1 minor). They live from first use to the
/// end of the process and are shared without locks: only the user-interface thread loads and reads them.
/// A mode or net outside its range is a programming error and gives net 0 of major.
Netz& GetStilNetz(int mode, int net);

/// Makes a style's files of one mode ready: empties the mode's chord statistics and four networks, then
/// loads the statistics file (a style without networks) or the four network files. File names are bare
/// names in the catalogue's networks folder; an empty or unsafe name (separator, "..", ':' or a control
/// character) is a failed load and is never opened. A network the reader refuses, or one whose widths
/// are not those its place needs in the entry's chord schema (StyleNetMismatch), is a failed load too,
/// and its net is left empty. Returns 0 when everything was read, otherwise the number of failed loads,
/// and `problem`, when given, names the first file that failed and why ("\"hfd_A.net\" of style \"A\":
/// line 2: no unit line for unit 98"). On success the catalogue index of the entry's name is stored in
/// what was loaded and the catalogue entry's reload mark is cleared.
int LoadStilNetze(Stilliste& stilliste, const StilEintrag& entry, int mode, std::string* problem = nullptr);

/// Why the loaded net `loaded` cannot be net `net` (0-3) of mode `mode` in a style composing in chord
/// schema `schema`, in a few words ("it reads 3 inputs and gives 1 output, where the major function
/// network of the chord schema \"Jazz\" reads 312 and gives 48"); nothing when the encoder can run it
/// there. The figuration net is measured for a melody in one voice and three voices to figure, as
/// training writes it.
std::optional<std::string> StyleNetMismatch(const Netz& loaded, int mode, int net, int schema);

/// What keeps the file at `path` from being the net of `place` in a style, as words that follow the
/// net's name: "is no network (line 2: no topology line)" or "does not fit the style (it reads ...)";
/// nothing when the style can run it there. The style import runs it on every net it unpacks (the
/// program installs it with SetStyleNetworkCheck).
std::optional<std::string> NetworkFileProblem(const std::filesystem::path& path, const StyleNetPlace& place);

/// The catalogue index of the style loaded for a mode: the harmony-function network's, or when that
/// holds none the chord statistics' (-1 when neither holds a style).
int GetLoadedStilIndex(int mode);
