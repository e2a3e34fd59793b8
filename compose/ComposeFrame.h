// The steps every compose command shares: melody voice, time range, phrasing question, melody
// volume and cadence annotations.
#pragma once

#include "compose/ComposeUi.h"
#include "model/options/CanonPar.h"
#include "model/options/KompPar.h"
#include "model/options/VarPar.h"

#include <vector>

class CVarnelDoc;
class Kadenzliste;
class Kadinfoliste;
struct ComposeServices;
struct Taktart;

// Range modes of the compose dialogs.
inline constexpr int kRangeAll = 0;
inline constexpr int kRangePhrase = 1;
inline constexpr int kRangeMarking = 2;

/// The composing, variation and canon options as the canon or fugue command found them before its
/// dialog, whose buttons change them at once: put back when the dialog is cancelled.
struct KeptFormOptions {
    KompPar komp;
    VarPar var;
    CanonPar canon;
};

/// The string of the phrasing question (the text of the fermata dialog).
inline constexpr int kFermataQuestionId = 160;

/// Highlight colours (ARGB) of the cadence annotations, taken in turn from the first cadence on.
inline constexpr unsigned kKadenzColourFirst = 0xFFFF40FFu;
inline constexpr unsigned kKadenzColourSecond = 0xFFC04080u;

// ---- melody voice and marking (ComposeFrame.cpp) ----

/// The first and last marked voice of a marking mask: the single voices, soprano and alto, tenor and
/// bass, all four, the symbol row (4-4) and all four with the symbol row (0-4); any other mask gives
/// -1 and -1 (nothing marked).
void GetMarkedVoices(unsigned mask, int& first, int& last);

/// The proposed melody voice 0-3: among the voices that hold a fermata (all four when none does) the
/// marked voice, else the current input voice when it is not empty, else the first voice that is not
/// empty, else 0.
int ChooseMelodyVoice(const CVarnelDoc& doc, const ComposeMarking& marking, int inputVoice);

// ---- time ranges in 1/48 whole notes (ComposeRange.cpp) ----

/// The whole piece: 0 to the score length.
void GetComposeRangeAll(const CVarnelDoc& doc, int melodyVoice, int& start, int& end);
/// Cuts the end at the melody voice's length, rounds both to whole sixteenths (halves away from zero)
/// and makes a reversed range empty at its end.
void ClampComposeRange(const CVarnelDoc& doc, int melodyVoice, int& start, int& end);
/// The melody's phrase (fermata to fermata, a rest right after a fermata included) around the caret;
/// a caret at a phrase end takes the following phrase.
void GetComposeRangePhrase(const CVarnelDoc& doc, const ComposeCaret& caret, int melodyVoice, int& start,
                           int& end);
/// The onsets at the marking's start and end, found in the first marked voice (0-3) or among the
/// symbols (4); without a marked voice the whole piece.
void GetComposeRangeMarking(const CVarnelDoc& doc, const ComposeMarking& marking, int firstVoice,
                            int melodyVoice, int& start, int& end);
/// The range of a range mode (0 whole piece, 1 current phrase, anything else the marking), clamped.
void GetComposeRange(const CVarnelDoc& doc, const ComposeUi& ui, int rangeMode, int firstVoice,
                     int melodyVoice, int& start, int& end);

/// A stretch of time [start, end) in 1/48 whole notes.
struct TimeSpan {
    int start = 0;
    int end = 0;
    bool operator==(const TimeSpan&) const = default;
};

/// The stretches of [start, end) that its harmony symbols govern, in time order: from each symbol that
/// names a harmony over the empty symbols after it up to the next such symbol, but not through a bar
/// (or the part of it inside the range) that holds none: the harmony then ends at the bar line after
/// it. Before the first such symbol of the range nothing is governed; empty when the range holds none.
std::vector<TimeSpan> HarmonySpans(const CVarnelDoc& doc, int start, int end);

// ---- the remaining frame steps (ComposeFrame.cpp) ----

/// Asks whether to go on without fermatas, unless the phrases come from fermatas, the question is
/// switched off, the run is a batch run or the piece is short (at most 4 whole notes when a bar holds
/// more than 12 sixteenths, else at most 2). The dialog's check box switches the question off for the
/// rest of the run whatever the answer. 1 go on, 0 refused.
int AskPhrasing(const CVarnelDoc& doc, ComposeServices& services, ComposeUi& ui, int phrasesFromFermatas,
                const Taktart& metre);

/// Makes the application's melody voice at least 20 louder than the loudest other voice (at most 127),
/// directly, without an undo snapshot. Every compose command calls it before its own snapshot on purpose:
/// the volume is a setting of the playback, like the instruments the accompaniment may take over, and
/// undoing the command takes back its notes and symbols but keeps the melody leading (the instruments
/// dialog sets the volumes back).
void RaiseMelodyVolume(CVarnelDoc& doc);

/// True when a symbol whose onset lies in [start, end) carries a harmony.
bool HasFunktionenInRange(const CVarnelDoc& doc, int start, int end);

/// Replaces every symbol annotation by the info texts of the cadences written back, in alternating
/// highlight colours; returns 0.
int AddKadenzAnnotations(CVarnelDoc& doc, const Kadenzliste& cadences, const Kadinfoliste& infos);
