// What a document file holds, read and checked apart from the document before any of it is taken over.
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"
#include "model/options/CanonPar.h"
#include "model/options/FugenPar.h"
#include "model/options/KompPar.h"
#include "model/options/VarPar.h"
#include "model/ranges/Ambitus.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/sound/TuneRecords.h"
#include "model/values/Tonart.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The score as a file reader produced it. The readers fill one of these; only when it is complete and
/// CheckFileContents accepts it does the document take it over, so a damaged file leaves the document
/// as it was. Owns its elements and symbols. The option records, voice-range presets and display
/// mode start as the document's own, since a file that lacks one keeps the document's values.
struct DocFileContents {
    static constexpr int kVoiceCount = 4;

    DocFileContents();

    std::string title;
    int pageWidth = 445;
    int pageHeight = 620;
    int numerator = 4;
    int denominator = 4;
    Tonart key;
    int maxline = 0;
    int modcount = 0;
    int displayMode = 3;
    int tempo = 500;
    TuneVoiceSettings voiceSettings[kVoiceCount];
    int volume[kVoiceCount] = {100, 100, 100, 100};

    KompPar kompPar;
    VarPar varPar;
    CanonPar canonPar;
    FugenPar fugenPar;
    TonsatzAmbitus tonsatzAmbitus;
    VariationsAmbitus variationsAmbitus;
    KontrapunktAmbitus kontrapunktAmbitus;

    std::vector<CNotePause> voices[kVoiceCount];
    std::vector<std::unique_ptr<CAbstractFunktion>> funktionen;
    std::vector<CTaktstrich> taktstriche;
};

/// Checks every value the document and its users rely on, and repairs what can be repaired without
/// guessing: triplet marks outside a complete group are dissolved (the element keeps its written
/// length), volumes are clamped to 0-127, and texts lose zero characters and the characters 1-32 that
/// open them (which the XML reader would drop at the next open anyway). False when anything is
/// unusable:
/// - key accidentals outside -7..7, a denominator below 1, a negative maxline, a tempo
///   outside 1..kMaxTempo;
/// - an option value used as a divisor or an index outside its range (see the option records);
/// - more elements in a voice or symbols in the row than the document holds, more bar lines than
///   it holds, bar-line times not ascending, 0 or beyond the range of int;
/// - an element with a pitch below -2, a written accidental outside -2..3, a staff line outside
///   kMinStaffLine..kMaxStaffLine, a triplet state outside 0-3 or a length outside 0..72.
bool CheckFileContents(DocFileContents& contents);

/// Lowest and highest staff line a file may give an element. The lowest keeps the diatonic step of
/// every position non-negative on both staves (the lower staff counts line + 1); the highest is what
/// the older binary form's seven-bit field can hold, far above any written note.
inline constexpr int kMinStaffLine = -1;
inline constexpr int kMaxStaffLine = 127;
/// Slowest tempo a file may give, in milliseconds per quarter note (one quarter per minute).
inline constexpr int kMaxTempo = 60000;

/// The tempo in milliseconds per quarter note of an index of the older tempo scale, clamped to 1..8.
int TempoOfOlderScale(int index);

/// The sound settings of the playback library's default request (port -1); an empty record with
/// program 0 when no library answers.
TuneVoiceSettings DefaultRequestSettings();

/// Fills `record` for a device and program through the application's instrument lookup; without an
/// application, with the record reset and the device name and program set.
void LookupFileInstrument(std::string_view deviceName, int program, TuneVoiceSettings& record);
