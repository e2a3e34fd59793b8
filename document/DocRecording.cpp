// Rhythmic playing-in in the score document: played keys collected while the playing-in window is open,
// then written into one voice as notes and rests.
#include "document/CVarnelDoc.h"
#include "document/StaffSigns.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/values/Lengths.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {

// Collects played keys with their times and turns them into notes and rests of one voice.
// StartRecording sets up recorder_, which the other methods share; its frame pointer marks a
// recording as open, and key events are ignored without it. A note-on stores the event of the key
// before it, because the distance between the two is known just then, and FinishRecording stores
// the last one. FinishRecording then has WriteRecording convert milliseconds to note units and
// WriteRecordedLength split them at bar ends. Times come from a steady clock, so changing the
// system time does not disturb them.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Key 0 is excluded here, in line with AddRecordedEvent, which refuses it too.
constexpr int kLowestKey = 1;
constexpr int kHighestKey = 127;

// Must hold before a key is used as an index into recorder_.echo.
bool IsRecordableKey(int key) {
    return key >= kLowestKey && key <= kHighestKey;
}

// Clamping comes before the narrowing, since a negative difference would wrap to a huge unsigned
// value.
std::uint32_t LimitMs(std::int64_t ms) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, recording::kMaxMs));
}

/// The next piece of a segment: the document's longest writable value for it, except that a triplet
/// value it would give (a plain element cannot hold one) becomes the longest plain value instead.
/// Below 3 units the remainder itself.
int RecordedPieceLength(int segment) {
    // Handled first because MakePartLength reports an error and returns 0 for lengths below 2,
    // which would leave the splitting loop stuck.
    if (segment < kUnitsPerSixteenth) {
        return segment;
    }
    const int part = CVarnelDoc::MakePartLength(segment);
    // Plain and dotted values from a sixteenth up to a whole note divide by 3 as far as they come
    // back here, so a remainder points to a triplet value. A segment of 16 ends as 12 and leaves 4
    // for the next piece.
    if (part % kUnitsPerSixteenth == 0) {
        return part;
    }
    return FloorPlainLength(std::min(segment, kUnitsPerWhole));
}

/// The accidental to write for an effective alteration against the one in force.
int AccidentalFor(int inForce, int effective) {
    // An alteration already in force needs no sign; a different one does, also when it returns to
    // 0.
    return inForce == effective ? 0 : SignOfAlteration(effective);
}

} // namespace

void CVarnelDoc::StartRecording(int voice, CMainFrame_t* frame) {
    // Must come before the reset, which would wipe the ids needed to stop echoes still sounding.
    StopRecordingEchoes();
    recorder_ = RecorderState{};
    recorder_.voice = IsVoice(voice) ? voice : 0;
    recorder_.frame = frame;
    recorder_.events.reserve(recording::kMaxEvents + 1);
}

void CVarnelDoc::AddRecordedEvent(int key, std::int64_t held, std::int64_t interval) {
    // Once kMaxEvents is reached, further events are dropped without notice.
    if (static_cast<int>(recorder_.events.size()) >= recording::kMaxEvents || (key & 0xFF) == 0) {
        return;
    }
    recorder_.events.push_back({static_cast<std::uint32_t>(key), LimitMs(held), LimitMs(interval)});
}

void CVarnelDoc::RecordNoteOn(int key, std::int64_t time) {
    if (time < 0) {
        time = NowMs();
    }
    CMainFrame_t* frame = recorder_.frame;
    if (frame == nullptr || !IsRecordableKey(key)) {
        return;
    }
    RecorderState& r = recorder_;
    // In legato playing the earlier key is still down, so it is closed one millisecond before the
    // new one. Keys struck at 1000 and 1500 give the first a held time of 499 and an interval of
    // 500.
    if (r.noteOnSeen && !r.released) {
        r.noteOffTime = time > 0 ? time - 1 : time;
        r.released = true;
    }
    CVarnelApp* app = GetVarnelApp();
    const bool echo = frame->GetMusikIO().midiThrough && app != nullptr;
    std::uint16_t& echoId = r.echo[static_cast<std::size_t>(key)];
    if (echoId != RecorderState::kNoEcho) {
        // The key's own release never came; its echo must not sound on.
        if (app != nullptr) {
            app->GetBrvtune().StopNote(echoId);
        }
        echoId = RecorderState::kNoEcho;
    }
    if (r.noteOnSeen) {
        // Must read lastKey and the old times before they are overwritten below.
        AddRecordedEvent(r.lastKey, r.noteOffTime - r.noteOnTime, time - r.noteOnTime);
    }
    if (echo) {
        const EchoPitch pitch = SpellEchoPitch(key, frame->GetMusikIO().spelling);
        TuneNote note{TuneNote::kDefaultPort, static_cast<std::int8_t>(pitch.pitch),
                      static_cast<std::uint8_t>(pitch.alteration), 0, TuneNote::kNoNote};
        app->StartNote(note);
        // The id is read back after StartNote and kept per key, so that each release can stop its
        // own echo.
        echoId = note.noteId;
    }
    r.lastKey = key;
    r.noteOnTime = time;
    r.noteOffTime = 0;
    r.noteOnSeen = true;
    r.released = false;
    EinspielenState& window = frame->GetEinspielen();
    // The first key played moves the window on from setting the tempo; later keys find another
    // state and skip this.
    if (window.state == EinspielenState::kSetTempo) {
        window.state = EinspielenState::kPlayingIn;
        if (window.window != nullptr) {
            window.window->UpdateStatus();
        }
    }
}

void CVarnelDoc::RecordNoteOff(int key, std::int64_t time) {
    if (time < 0) {
        time = NowMs();
    }
    if (recorder_.frame == nullptr || !IsRecordableKey(key)) {
        return;
    }
    // Every release silences its own key's echo, also in legato, where the recorded event of the
    // earlier key has already been closed by the later note-on.
    std::uint16_t& echoId = recorder_.echo[static_cast<std::size_t>(key)];
    if (echoId != RecorderState::kNoEcho) {
        if (CVarnelApp* app = GetVarnelApp()) {
            app->GetBrvtune().StopNote(echoId);
        }
        echoId = RecorderState::kNoEcho;
    }
    // Just the first release of the latest key sets the end time. Releases of earlier keys, or a
    // repeated one, would otherwise overwrite it.
    if (key != recorder_.lastKey || !recorder_.noteOnSeen || recorder_.released) {
        return;
    }
    recorder_.noteOffTime = time;
    recorder_.released = true;
}

void CVarnelDoc::StopRecordingEchoes() {
    CVarnelApp* app = GetVarnelApp();
    for (std::uint16_t& echoId : recorder_.echo) {
        if (echoId != RecorderState::kNoEcho && app != nullptr) {
            app->GetBrvtune().StopNote(echoId);
        }
        echoId = RecorderState::kNoEcho;
    }
}

void CVarnelDoc::AdaptRecordedTempo(int grid) {
    ::AdaptRecordedTempo(recorder_.events, grid);
}

void CVarnelDoc::FinishRecording(int index) {
    CMainFrame_t* frame = recorder_.frame;
    if (frame == nullptr) {
        return;
    }
    // Cleared before the accept test, so a discarded recording is closed as well, and a second
    // call or a late key finds nothing open.
    recorder_.frame = nullptr;
    StopRecordingEchoes();
    const EinspielenState& window = frame->GetEinspielen();
    // Without acceptance the voice is left untouched; the collected events stay until
    // StartRecording resets them.
    if (window.accept == 0) {
        return;
    }
    RecorderState& r = recorder_;
    const int grid = recording::RecordingGrid(window.beatUnit, window.beatMs, r.events);
    if (r.noteOnSeen) {
        // No key follows the last one, so its held time also serves as its interval. If it is
        // still down it gets one beat: a grid of 125 and 4 sixteenths per beat give 500 ms.
        const std::int64_t length = r.released
                                        ? r.noteOffTime - r.noteOnTime
                                        : std::int64_t{grid} * recording::BeatSixteenths(window.beatUnit);
        AddRecordedEvent(r.lastKey, length, length);
        r.noteOnSeen = false;
    }
    if (r.events.empty()) {
        return;
    }
    // One undo step for the whole recording: every insertion below runs under the busy mark.
    PushUndo(kUndoNoteEntry);
    const uint8_t wasBusy = busy_;
    busy_ = 1;
    SetModifiedFlag(true);
    ClearFunktionAnnotations();
    UpdateAfterEdit();
    const MusikIOSettings settings = frame->GetMusikIO();
    if (settings.smooth) {
        AdaptRecordedTempo(grid);
    }
    // The closing bar line and the voice lengths are taken before writing, because the writing
    // moves bar lines and lengthens the voice.
    const std::optional<unsigned int> finalBarLine = ClosingFinalBarLine();
    std::array<int, kVoiceCount> lengths{};
    for (int v = 0; v < kVoiceCount; ++v) {
        lengths[static_cast<std::size_t>(v)] = GetVoiceLength(v);
    }
    WriteRecording(std::clamp(index, 0, GetNotePauseCount(r.voice)), grid, settings);
    if (finalBarLine) {
        CloseRecordingWithFinalBarLine(*finalBarLine, lengths);
    }
    // The notes were inserted with pitch 0, so this call is what gives them their pitches.
    RefreshAccidentalsAndTies();
    busy_ = wasBusy;
}

void CVarnelDoc::WriteRecording(int index, int grid, const MusikIOSettings& settings) {
    RecorderState& r = recorder_;
    const int shortestRest = recording::ShortestRestLength(settings.shortestRest);
    const int shortestDotted = recording::ShortestDottedLength(settings.shortestDotted);
    int8_t keyAlterations[7];
    GetKeyAlterations(keyAlterations);
    int numerator = 0;
    int denominator = 0;
    GetTaktart(numerator, denominator);
    // A bar length of 0 switches off splitting at bar ends and the insertion of bar lines; a
    // negative numerator stands for bars of a whole note.
    if (numerator < 1 || denominator < 1) {
        r.barLength = numerator < 0 ? kUnitsPerWhole : 0;
    } else {
        // Three quarters give 3 * 48 / 4 = 36 units.
        r.barLength = numerator * kUnitsPerWhole / denominator;
    }
    r.insertionTime = 0;
    for (int i = 0; i < index; ++i) {
        r.insertionTime += GetNotePause(r.voice, i).length;
    }
    std::copy(keyAlterations, keyAlterations + 7, r.keyAlterations.begin());
    GetAlterationsAt(r.voice, index, r.inForce.data());
    // Flipping the lowest bit pairs voice 0 with 1 and 2 with 3, the two voices of one staff.
    const int partner = r.voice ^ 1;
    r.followInForce = true;
    for (int i = 0; i < GetNotePauseCount(partner); ++i) {
        // A single sign in the partner voice may change what is in force, and the running copy
        // knows nothing of it, so InForceAt then asks the document for each note.
        r.followInForce = r.followInForce && GetNotePause(partner, i).accidental == 0;
    }
    // The insertion may stand inside a bar: the bar is counted from the bar line before it.
    r.barPosition = 0;
    if (r.barLength > 0) {
        const int before = FindLastTaktstrichBefore(static_cast<unsigned int>(r.insertionTime));
        const std::int64_t barStart = before >= 0 ? GetTaktstrichTime(before) : 0;
        // With bars of 36, a bar line at 36 and insertion at 60, the position is 24. The remainder
        // turns a full bar into 0.
        r.barPosition = static_cast<int>((r.insertionTime - barStart) % r.barLength);
    }
    const auto units = [grid](std::uint32_t ms) {
        // A grid of 125 ms is one sixteenth, and adding half the divisor rounds to the nearest
        // unit: 500 ms give (24000 + 1000) / 2000 = 12, a quarter. The 64-bit product cannot
        // overflow for long notes.
        return QuantizeRecordedLength(
            static_cast<int>((std::int64_t{ms} * kUnitsPerWhole + grid * 8) / (std::int64_t{grid} * 16)));
    };
    for (const RecordedEvent& event : r.events) {
        const int key = static_cast<int>(event.key & 0xFF);
        const RecordedSpelling spelling = SpellRecordedPitchClass(
            key % 12, keyAlterations, GetTonicPitchClass(), GetKeyAccidentals(), settings.spelling);
        const int effective = keyAlterations[spelling.letter] + spelling.written;
        const int accidental = AccidentalFor(InForceAt(index, spelling.letter), effective);
        const int onset = units(event.interval);
        int length = units(event.held);
        // Short notes lose their dot: if dotted values start at 18, a length of 9 becomes 6.
        if (length < shortestDotted) {
            length = FloorPlainLength(length);
        }
        int rest = onset - length;
        // A gap shorter than the shortest rest is given to the note: onset 12 and length 9 leave
        // 3, so with a shortest rest of 6 the note becomes 12.
        if (rest < shortestRest) {
            length = onset < shortestDotted ? FloorPlainLength(onset) : onset;
            rest = 0;
        }
        const int line = RecordedStaffLine(key, effective, spelling.letter, r.voice);
        // Passed through the recorder so that later pieces of a split note can work out their own
        // accidental; -1 afterwards says that no letter is known.
        r.letter = spelling.letter;
        r.effective = effective;
        const bool written = WriteRecordedLength(index, line, accidental, length);
        r.letter = -1;
        // A false result means the voice is full, which ends the writing with what has gone in so
        // far.
        if (!written || !WriteRecordedLength(index, -1, 0, rest)) {
            return;
        }
    }
}

int CVarnelDoc::InForceAt(int index, int letter) const {
    if (recorder_.followInForce) {
        return recorder_.inForce[static_cast<std::size_t>(letter)];
    }
    int8_t inForce[7];
    GetAlterationsAt(recorder_.voice, index, inForce);
    return inForce[letter];
}

bool CVarnelDoc::WriteRecordedLength(int& index, int line, int accidental, int length) {
    RecorderState& r = recorder_;
    bool first = true;
    while (length > 0) {
        int segment = length;
        if (r.barLength > 0) {
            // Cuts at the bar end: with bars of 36, position 24 and length 24, 12 units go into
            // this bar and 12 into the next. barPosition must stay below barLength, or the segment
            // would be empty and the loop would not end.
            segment = std::min(segment, r.barLength - r.barPosition);
        }
        length -= segment;
        for (; segment > 0; first = false) {
            if (GetNotePauseCount(r.voice) > kMaxVoiceElements) {
                return false;
            }
            const int piece = RecordedPieceLength(segment);
            segment -= piece;
            r.barPosition += piece;
            const std::int64_t previousTime = r.insertionTime;
            r.insertionTime += piece;
            // Existing bar lines behind the old time make room for the piece before it goes in, so
            // they keep their place relative to the music that follows.
            ShiftTaktstriche(piece, static_cast<unsigned int>(previousTime));
            if (line < 0) {
                InsertRest(r.voice, index, piece);
            } else {
                if (!first && r.letter >= 0) {
                    // A later piece, perhaps in the next bar, writes what it needs to keep the pitch.
                    accidental = AccidentalFor(InForceAt(index, r.letter), r.effective);
                }
                InsertNote(r.voice, index, 0, accidental, line, piece, false, 0);
                if (accidental != 0) {
                    if (r.letter >= 0) {
                        // The running copy must follow each sign written, so that the next note on
                        // this letter in the bar does not repeat it.
                        r.inForce[static_cast<std::size_t>(r.letter)] = AlterationOfSign(accidental);
                    } else {
                        r.followInForce = false; // a sign on an unknown letter: ask the document from now on
                    }
                }
            }
            ++index;
            if (r.barLength > 0 && r.barPosition >= r.barLength) {
                // Pitches and ties are refreshed once when the whole recording is written: the written
                // accidentals, which the writing reads, do not depend on them.
                InsertTaktstrich(static_cast<unsigned int>(r.insertionTime), CTaktstrich::kPlain, false);
                r.barPosition = 0;
                // A written sign holds until the bar line, so the new bar starts from the key
                // signature again.
                r.inForce = r.keyAlterations;
            }
        }
    }
    return true;
}
