// Making a document's harmonisation style ready for composing, with the fallback to "Pop style".
#pragma once

#include "model/options/KompPar.h"

#include <string>

class Stilliste;
struct StilEintrag;

/// Loads the style named in `kompPar` for both modes into the process-wide style networks and chord
/// statistics, once per style: when that style was the last one prepared and its catalogue entry is not
/// marked for reloading, nothing is loaded. A style missing from the catalogue is replaced by "Pop style"
/// (with a message), and `kompPar` then becomes that style's composing defaults; a mode whose files
/// cannot be read, or that the style names no files for (a network style trained from scores of the
/// other mode only), falls back to "Pop style"'s files of that mode. The message of that fallback is
/// shown once per preparation, when a document in that mode is prepared (GetStyleNotice). `minorKey`
/// is the document key's minor flag. Returns 1 when both modes are ready, 0 when even the fallback
/// cannot be loaded (a message names the mode) and the compose command must not run. In a batch run a
/// style that names files of the document's mode that cannot be read is not replaced: the preparation
/// fails (0), so that the reply says the requested style was not used.
int PrepareStil(Stilliste& stilliste, KompPar& kompPar, bool minorKey);

/// What the last PrepareStil that returned 1 said, or in a batch run would have said, of the document's
/// style and mode: that the style is not in the catalogue and the default style is taken instead
/// (StyleNotAvailableText), and that the style's networks of the mode could not be loaded and other
/// networks are used instead (strings 33076, 33077 or 61233), one after the other; empty when the style
/// is in the catalogue and its own files of the mode are used.
const std::string& GetStyleNotice();

/// Why the last PrepareStil returned 0: the first file that could not be read and why ("\"hfd_A.net\" of
/// style \"A\": line 2: no topology line"); empty after one that succeeded. When the program folder stands
/// in for a user folder that cannot be used, the styles were looked for there: then "; " and why the
/// user folder cannot be used follow.
std::string GetStyleProblem();

/// That the style `name` is not in the catalogue and the default style is taken instead: string 32984,
/// the name and string 33021, separated by blanks ("Style Reger not available! Choose default network
/// instead...").
std::string StyleNotAvailableText(const std::string& name);

/// Shows StyleNotAvailableText (exclamation icon, no help).
void ShowStyleNotAvailable(const std::string& name);

/// The composing options a document takes over from a catalogue style: the style's own preset,
/// naming that style.
KompPar StyleDefaults(const StilEintrag& style);

/// The style name under which PrepareStil last loaded files; empty when none is loaded.
const std::string& GetPreparedStilName();

/// Forgets the last prepared style, so that the next PrepareStil loads again.
void ForgetPreparedStil();
