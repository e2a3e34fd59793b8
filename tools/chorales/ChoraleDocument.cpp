// The chorale filler: key, metre, bar lines and spelled notes of a chorale entered into a score document.
#include "tools/chorales/ChoraleDocument.h"

#include "document/CVarnelDoc.h"
#include "model/score/CTaktstrich.h"
#include "model/values/KeyTables.h"
#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr int kSemitonesPerOctave = 12;
constexpr int kStepsPerOctave = 7;
/// Times count 1/48 of a whole note.
constexpr int kWholeNote48 = 48;

/// The degree of the key's own scale (0 tonic ... 6 seventh) that spells each number of semitones
/// above the tonic when the melody does not decide. Major: the raised tonic, fourth and fifth lead to
/// the degree above; the third and seventh are lowered (mixture, the dominant of the subdominant).
/// Minor (natural minor as the key's scale): the lowered second, the raised third (the major tonic),
/// fourth, sixth and seventh (the leading tone).
constexpr int kMajorDegree[kSemitonesPerOctave] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
constexpr int kMinorDegree[kSemitonesPerOctave] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
/// The chromatic notes whose spelling follows the voice: raised when the next note lies a semitone
/// above, lowered when it lies a semitone below (C sharp to D, but D flat to C). The lowered seventh
/// of major stays flat even when it rises: that is a chromatic line (B flat to B), not a leading tone.
constexpr bool kMajorFollowsVoice[kSemitonesPerOctave] = {false, true,  false, true,  false, false,
                                                          false, false, true,  false, false, false};
constexpr bool kMinorFollowsVoice[kSemitonesPerOctave] = {false, true,  false, false, false, false,
                                                          false, false, false, false, false, false};

int FloorMod(int a, int b) {
    const int r = a % b;
    return r < 0 ? r + b : r;
}

/// A MIDI key written on a staff: the document's staff line and the letter's alteration (-2..2).
struct StaffNote {
    int line = 0;
    int alteration = 0;
};

/// Spells MIDI keys in one key for the staff of a voice.
class KeySpeller {
public:
    explicit KeySpeller(const Tonart& key) : minor_(key.minor != 0), tonic_(GetKeyTonicPitchClass(key)) {
        // The major tonic's letter lies four steps up per sharp; the minor tonic a sixth above it.
        tonicLetter_ = FloorMod(4 * key.accidentals + (minor_ ? 5 : 0), kStepsPerOctave);
    }

    /// `nextKey` is the voice's next note (ChoraleNote::kRest when none follows).
    StaffNote Spell(int midiKey, int nextKey, int voice) const {
        const int interval = FloorMod(midiKey - tonic_, kSemitonesPerOctave);
        const int* degrees = minor_ ? kMinorDegree : kMajorDegree;
        int degree = degrees[interval];
        if ((minor_ ? kMinorFollowsVoice : kMajorFollowsVoice)[interval]) {
            if (nextKey == midiKey + 1) {
                degree = degrees[interval - 1];
            } else if (nextKey == midiKey - 1) {
                degree = degrees[interval + 1];
            }
        }
        const int letter = (tonicLetter_ + degree) % kStepsPerOctave;
        const int naturalKey = midiKey - ShiftOfLetter(letter, midiKey);
        StaffNote note;
        note.alteration = midiKey - naturalKey;
        // Diatonic step 0 is the C of MIDI key 24; the upper staff's line 0 lies 13 steps above it,
        // the lower staff's line 0 one step above it.
        const int step = kStepsPerOctave * (naturalKey / kSemitonesPerOctave - 2) + letter;
        note.line = step - (voice < 2 ? 13 : 1);
        return note;
    }

private:
    /// The alteration of `letter` that reaches the pitch class of `midiKey` (-2..2 by construction of
    /// the spelling tables).
    static int ShiftOfLetter(int letter, int midiKey) {
        const int difference = FloorMod(midiKey - kMajorScaleSemitones[letter], kSemitonesPerOctave);
        return difference > kSemitonesPerOctave / 2 ? difference - kSemitonesPerOctave : difference;
    }

    bool minor_;
    int tonic_;
    int tonicLetter_ = 0;
};

/// The pieces a length is written in: the document's longest writable value, again and again.
std::vector<int> SplitLength(int length) {
    std::vector<int> pieces;
    while (length > 0) {
        const int piece = CVarnelDoc::MakePartLength(length);
        if (piece <= 0 || piece > length) {
            break;
        }
        pieces.push_back(piece);
        length -= piece;
    }
    return pieces;
}

/// The bar lines the score gets: the record's, except one that cuts a bar of the metre in two. A
/// source marks where a section ends inside a bar (before a repeat, the next section starting with
/// its own upbeat) with a bar line there; written as it stands, that gives two short bars side by
/// side. The two parts are written as the one bar they make. The first bar line (the end of an
/// upbeat) and the last (the final bar line) always stay.
std::vector<int> WrittenBarLines(const ChoraleRecord& record) {
    const std::vector<int>& bars = record.bars;
    const int barLength = kWholeNote48 * record.metreNumerator / record.metreDenominator;
    std::vector<int> lines;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i > 0 && i + 1 < bars.size() && barLength > 0) {
            const int before = bars[i] - lines.back();
            const int after = bars[i + 1] - bars[i];
            if (before < barLength && after < barLength && before + after == barLength) {
                continue;
            }
        }
        lines.push_back(bars[i]);
    }
    return lines;
}

/// Elements a voice takes when written: the document refuses a voice beyond its element limit.
bool CountElements(const std::vector<ChoraleNote>& notes, std::string& error) {
    std::size_t count = 0;
    for (const ChoraleNote& note : notes) {
        count += SplitLength(note.d48).size();
    }
    if (count > static_cast<std::size_t>(CVarnelDoc::kMaxVoiceElements)) {
        error = "a voice needs " + std::to_string(count) + " notes and rests, more than a score holds";
        return false;
    }
    return true;
}

/// One filling of a document from a chorale record: checks, header, voices and the pitch check after
/// the accidental passes. Observes the record and the document for the duration of FillDocument.
class ChoraleFiller {
public:
    ChoraleFiller(const ChoraleRecord& record, CVarnelDoc& doc)
        : record_(record), doc_(doc), speller_(Tonart(record.keysig, record.minor)),
          tonic_(GetKeyTonicPitchClass(Tonart(record.keysig, record.minor))) {}

    bool Check(int voices, std::string& error) const {
        for (int v = 0; v < voices; ++v) {
            const std::vector<ChoraleNote>& notes = record_.voices[static_cast<std::size_t>(v)];
            if (!CountElements(notes, error)) {
                return false;
            }
            for (const ChoraleNote& note : notes) {
                if (!note.IsRest() && KeyRelativePitch(note.key) < 0) {
                    error = "voice " + std::to_string(v + 1) + ": MIDI key " + std::to_string(note.key) +
                            " lies below the score's lowest pitch";
                    return false;
                }
            }
        }
        return true;
    }

    void WriteHeader() {
        doc_.SetScoreTitle(record_.title);
        doc_.SetKey(Tonart(record_.keysig, record_.minor));
        doc_.SetTimeSignature(record_.metreNumerator, record_.metreDenominator);
        const int end = record_.GetLength();
        for (const int t : WrittenBarLines(record_)) {
            doc_.InsertTaktstrich(static_cast<unsigned int>(t),
                                  t == end ? CTaktstrich::kFinal : CTaktstrich::kPlain, false);
        }
    }

    void WriteVoice(int v) {
        const std::vector<ChoraleNote>& notes = record_.voices[static_cast<std::size_t>(v)];
        for (std::size_t k = 0; k < notes.size(); ++k) {
            if (notes[k].IsRest()) {
                WriteRest(v, notes[k]);
            } else {
                WriteNote(v, notes[k], k + 1 < notes.size() ? notes[k + 1].key : ChoraleNote::kRest);
            }
        }
    }

    /// Whether every note's pitch, as the accidental pass reads it back from the writing, is the key
    /// it was written for.
    bool VerifyPitches(int voices, std::string& error) const {
        for (int v = 0; v < voices; ++v) {
            int i = 0;
            for (const ChoraleNote& note : record_.voices[static_cast<std::size_t>(v)]) {
                for (std::size_t k = SplitLength(note.d48).size(); k > 0; --k, ++i) {
                    const int expected = note.IsRest() ? CNotePause::kRest : KeyRelativePitch(note.key);
                    if (i >= doc_.GetNotePauseCount(v) || doc_.GetNotePitch(v, i) != expected) {
                        error = "voice " + std::to_string(v + 1) + ": the note at " +
                                std::to_string(note.t48) + " is not written as MIDI key " +
                                std::to_string(note.key);
                        return false;
                    }
                }
            }
        }
        return true;
    }

private:
    /// The document's pitch: semitones above the tonic's pitch class in the octave of MIDI key 12.
    int KeyRelativePitch(int midiKey) const { return midiKey - kSemitonesPerOctave - tonic_; }

    void WriteRest(int v, const ChoraleNote& note) {
        const int end = doc_.InsertRests(v, doc_.GetNotePauseCount(v), note.d48);
        if (note.fermata && end > 0) {
            doc_.ChangeToRest(v, end - 1, doc_.GetNotePause(v, end - 1).length, true);
        }
    }

    void WriteNote(int v, const ChoraleNote& note, int nextKey) {
        const StaffNote written = speller_.Spell(note.key, nextKey, v);
        const std::vector<int> pieces = SplitLength(note.d48);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const int i = doc_.GetNotePauseCount(v);
            const bool last = k + 1 == pieces.size();
            doc_.InsertNote(v, i, KeyRelativePitch(note.key), 0, written.line, pieces[k],
                            note.fermata && last, 0);
            if (doc_.GetNotePauseCount(v) != i + 1) {
                return;
            }
            // The accidental pass writes a sign wherever this alteration is not in force.
            doc_.SetNoteAlteration(v, i, written.alteration);
            if (k > 0) {
                doc_.SetTie(v, i - 1, true);
            }
        }
    }

    const ChoraleRecord& record_;
    CVarnelDoc& doc_;
    KeySpeller speller_;
    int tonic_;
};

} // namespace

bool FillDocument(const ChoraleRecord& record, CVarnelDoc& doc, ChoraleVoices which, std::string& error) {
    doc.OnNewDocument();
    const int voices = which == ChoraleVoices::kAllFour ? ChoraleRecord::kVoiceCount : 1;
    ChoraleFiller filler(record, doc);
    if (!filler.Check(voices, error)) {
        return false;
    }
    // One new score, not thousands of editing steps: no snapshots while filling.
    doc.SetBusy(true);
    filler.WriteHeader();
    for (int v = 0; v < voices; ++v) {
        filler.WriteVoice(v);
    }
    doc.ApplyAccidentals(1);
    doc.ApplyAccidentals(0);
    doc.SetBusy(false);
    if (!VARNEL_ASSERT(filler.VerifyPitches(voices, error))) {
        doc.OnNewDocument();
        return false;
    }
    doc.DeleteUndoSnapshots();
    doc.PushUndo(CVarnelDoc::kUndoNewDocument);
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews();
    return true;
}

ChoraleRecord RepeatedChorale(const ChoraleRecord& one, int copies) {
    ChoraleRecord record = one;
    const int length = one.GetLength();
    record.bars.clear();
    for (auto& voice : record.voices) {
        voice.clear();
    }
    for (int c = 0; c < std::max(copies, 1); ++c) {
        for (const int bar : one.bars) {
            record.bars.push_back(bar + c * length);
        }
        for (std::size_t v = 0; v < record.voices.size(); ++v) {
            for (ChoraleNote note : one.voices[v]) {
                note.t48 += c * length;
                record.voices[v].push_back(note);
            }
        }
    }
    return record;
}
