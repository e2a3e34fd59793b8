// The Standard MIDI File writer: header, conductor track and the voice tracks with their repeats.
#include "exchange/midi/MidiWriter.h"

#include "document/CVarnelDoc.h"
#include "model/score/CTaktstrich.h"
#include "model/values/Lengths.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMinTimebase = 24;
constexpr int kMaxTimebase = 9600;
constexpr int kMaxBlank = 32;
constexpr int kTracks = 5;
constexpr std::uint8_t kChannelVolume = 80;
/// The largest delta time a file may hold (four bytes of variable-length quantity).
constexpr std::uint64_t kMaxDelta = 0x0FFFFFFF;
/// Elements one voice track walks at most, repeats included; beyond it repeat ends are no longer
/// taken. A score of 16300 elements with every passage repeated stays far below it, while a score
/// of thousands of repeat ends without a begin cannot blow the file up.
constexpr long long kMaxWalkedElements = 1000000;

/// One track's bytes while they are built.
class TrackBytes {
public:
    TrackBytes() {
        bytes_ = "MTrk";
        bytes_.append(4, '\0');
    }

    void Byte(int value) { bytes_.push_back(static_cast<char>(static_cast<std::uint8_t>(value))); }
    void Vlq(std::uint64_t value) {
        std::uint8_t out[5];
        const std::size_t count = VlqEncode(static_cast<std::uint32_t>(std::min(value, kMaxDelta)), out);
        bytes_.append(reinterpret_cast<const char*>(out), count);
    }
    void Text(const std::string& text) { bytes_ += text; }
    /// Puts the chunk length into bytes 4-7 and gives the chunk.
    std::string Finish() {
        const std::uint64_t length = bytes_.size() - 8;
        for (int k = 0; k < 4; ++k) {
            bytes_[static_cast<std::size_t>(4 + k)] = static_cast<char>((length >> (24 - 8 * k)) & 0xFF);
        }
        return std::move(bytes_);
    }

private:
    std::string bytes_;
};

/// Ticks of a length in 1/48 whole notes.
std::uint64_t Ticks(long long units, int timebase) {
    return units <= 0 ? 0
                      : static_cast<std::uint64_t>(units) * static_cast<std::uint64_t>(timebase) * 4 /
                            kUnitsPerWhole;
}

/// The metre as written: numerator and the denominator's power of two.
void MetreOf(const CVarnelDoc& doc, int& numerator, int& power) {
    int denominator = 4;
    doc.GetTaktart(numerator, denominator);
    if (numerator == -2) {
        numerator = 2;
        denominator = 2;
    } else if (numerator <= 0 || denominator <= 0) {
        // 0, common time, and anything without a meaning
        numerator = 4;
        denominator = 4;
    }
    numerator = std::min(numerator, 255);
    power = 0;
    while ((2 << power) <= denominator && power < 7) {
        ++power;
    }
}

/// A bar of `units` (1/48 whole notes) as a time signature: counted in the metre's own note value
/// where that divides the bar, else in the largest shorter value that does. False when no value down
/// to a sixteenth does (a triplet length).
bool BarAsMetre(int units, int metrePower, int& numerator, int& power) {
    if (units <= 0) {
        return false;
    }
    for (power = metrePower; power <= 4; ++power) {
        if (units * (1 << power) % kUnitsPerWhole == 0) {
            break;
        }
    }
    if (power > 4) {
        return false;
    }
    numerator = units * (1 << power) / kUnitsPerWhole;
    return numerator <= 255;
}

void TimeSignature(TrackBytes& track, std::uint64_t delta, int numerator, int power) {
    track.Vlq(delta);
    for (const int byte : {0xFF, 0x58, 0x04, numerator, power, 0x18, 0x08}) {
        track.Byte(byte);
    }
}

/// The length of the bar before the metre begins, in 1/48 whole notes, or 0: an upbeat (a first bar
/// line before a whole bar) opens the file with a bar of its own length, which also holds the
/// starting blank, so that notation programs and the import see the bar lines where the score has
/// them. A length without a time signature of its own (a triplet value) gives 0.
int UpbeatBar(const CVarnelDoc& doc, int blankUnits, int metrePower, int& numerator, int& power) {
    const int bar = doc.GetBarLength48();
    if (doc.GetTaktstrichCount() == 0 || bar <= 0) {
        return 0;
    }
    const long long first = doc.GetTaktstrichTime(0);
    if (first <= 0 || first >= bar) {
        return 0;
    }
    const int units = static_cast<int>((first + blankUnits) % bar);
    return BarAsMetre(units, std::min(metrePower, 4), numerator, power) ? units : 0;
}

std::string ConductorTrack(const CVarnelDoc& doc, int timebase, int blank) {
    TrackBytes track;
    int numerator = 4;
    int power = 2;
    MetreOf(doc, numerator, power);
    int upbeatNumerator = 0;
    int upbeatPower = 0;
    const int upbeat = UpbeatBar(doc, SixteenthsToUnits(blank), power, upbeatNumerator, upbeatPower);
    if (upbeat > 0) {
        TimeSignature(track, 0, upbeatNumerator, upbeatPower);
    } else {
        TimeSignature(track, 0, numerator, power);
    }
    for (const int byte : {0x00, 0xFF, 0x59, 0x02, doc.GetKeyAccidentals(), doc.IsMinor() ? 1 : 0}) {
        track.Byte(byte);
    }
    const std::uint32_t tempo = static_cast<std::uint32_t>(
        std::clamp<long long>((doc.GetTempo() > 0 ? doc.GetTempo() : 500) * 1000LL, 1, 0xFFFFFF));
    for (const int byte : {0x00, 0xFF, 0x51, 0x03}) {
        track.Byte(byte);
    }
    track.Byte(static_cast<int>(tempo >> 16));
    track.Byte(static_cast<int>(tempo >> 8));
    track.Byte(static_cast<int>(tempo));
    const std::string& title = doc.GetScoreTitle();
    track.Byte(0x00);
    track.Byte(0xFF);
    track.Byte(0x03);
    track.Vlq(title.size());
    track.Text(title);
    // The end stands at the score's length; a length beyond one delta is reached by empty text events.
    std::uint64_t delta = Ticks(doc.GetScoreLength(), timebase);
    if (upbeat > 0) {
        const std::uint64_t metreStart = Ticks(upbeat, timebase);
        TimeSignature(track, metreStart, numerator, power);
        delta = delta > metreStart ? delta - metreStart : 0;
    }
    for (; delta > kMaxDelta; delta -= kMaxDelta) {
        track.Vlq(kMaxDelta);
        for (const int byte : {0xFF, 0x01, 0x00}) {
            track.Byte(byte);
        }
    }
    track.Vlq(delta);
    for (const int byte : {0xFF, 0x2F, 0x00}) {
        track.Byte(byte);
    }
    return track.Finish();
}

/// One voice track: the notes walked in order, passages between repeat signs twice.
class VoiceTrackWriter {
public:
    VoiceTrackWriter(const CVarnelDoc& doc, int v, int timebase, int blank, int percent)
        : doc_(doc), v_(v), timebase_(timebase), percent_(percent),
          pending_(static_cast<std::uint64_t>(blank) * static_cast<std::uint64_t>(timebase) / 4) {}

    std::string Write() {
        const int program = doc_.GetVoiceSettings(v_).program;
        for (const int byte : {0x00, 0xC0 + v_, program >= 0 && program <= 127 ? program : 0}) {
            track_.Byte(byte);
        }
        for (const int byte : {0x00, 0xB0 + v_, 0x07, static_cast<int>(kChannelVolume)}) {
            track_.Byte(byte);
        }
        Walk();
        for (const int byte : {0x00, 0xFF, 0x2F, 0x00}) {
            track_.Byte(byte);
        }
        return track_.Finish();
    }

private:
    struct RepeatStart {
        int index = 0;
        long long position = 0;
        int barLine = -1;
    };

    void Walk() {
        const int count = doc_.GetNotePauseCount(v_);
        const int bars = doc_.GetTaktstrichCount();
        std::vector<bool> taken(static_cast<std::size_t>(bars), false);
        RepeatStart start;
        long long position = 0;
        long long walked = 0;
        int j = 0;
        for (int i = 0; i < count;) {
            const CNotePause& element = doc_.GetNotePause(v_, i);
            if (element.length > 0) {
                position += element.length;
                Element(element);
            }
            ++i;
            ++walked;
            if (j >= bars || position < static_cast<long long>(doc_.GetTaktstrichTime(j))) {
                continue;
            }
            const int type = doc_.GetTaktstrichType(j);
            const bool repeatEnd = type == CTaktstrich::kRepeatEnd || type == CTaktstrich::kRepeatEndBegin;
            if (repeatEnd && !taken[static_cast<std::size_t>(j)] && walked < kMaxWalkedElements) {
                taken[static_cast<std::size_t>(j)] = true;
                Flush(); // a tie does not reach back to the repeat's start
                i = start.index;
                position = start.position;
                j = start.barLine + 1;
                continue;
            }
            if (type == CTaktstrich::kRepeatBegin || type == CTaktstrich::kRepeatEndBegin) {
                start = {i, position, j};
            }
            ++j;
        }
        Flush();
    }

    /// A note joins the note tied to it (same key), which then sounds on; anything else ends that
    /// note first. A rest, and a key outside the MIDI keys, only adds silence.
    void Element(const CNotePause& element) {
        const std::uint64_t ticks = Ticks(element.length, timebase_);
        const int key = element.IsRest() ? -1 : doc_.ToAbsolutePitch(element.pitch) + 12;
        if (key != chainKey_) {
            Flush();
        }
        if (key < 0 || key > 127) {
            pending_ += ticks;
            return;
        }
        chainKey_ = key;
        chainTicks_ += ticks;
        if (element.tie == 0) {
            Flush();
        }
    }

    /// Writes the note being held, if any: its on after the pending delta, its off after its share of
    /// the tied lengths (at least one tick); the rest of the length becomes the pending delta.
    void Flush() {
        if (chainKey_ < 0) {
            return;
        }
        const int key = chainKey_;
        const std::uint64_t ticks = chainTicks_;
        chainKey_ = -1;
        chainTicks_ = 0;
        Delta(key);
        track_.Byte(key);
        track_.Byte(std::clamp(doc_.GetVolume(v_), 0, 127));
        const std::uint64_t off =
            std::max<std::uint64_t>((ticks * static_cast<std::uint64_t>(percent_) + 50) / 100, 1);
        track_.Vlq(off);
        track_.Byte(key);
        track_.Byte(0);
        pending_ = ticks > off ? ticks - off : 0;
    }

    /// The pending delta before a note-on, with the status byte when none was written yet. A delta
    /// beyond what one quantity holds is reached by note-offs of the same key.
    void Delta(int key) {
        for (; pending_ > kMaxDelta; pending_ -= kMaxDelta) {
            track_.Vlq(kMaxDelta);
            Status();
            track_.Byte(key);
            track_.Byte(0);
        }
        track_.Vlq(pending_);
        Status();
    }

    void Status() {
        if (!statusWritten_) {
            track_.Byte(0x90 + v_);
            statusWritten_ = true;
        }
    }

    const CVarnelDoc& doc_;
    const int v_;
    const int timebase_;
    const int percent_;
    std::uint64_t pending_;
    int chainKey_ = -1; ///< key of the note held over ties, -1 none
    std::uint64_t chainTicks_ = 0;
    bool statusWritten_ = false;
    TrackBytes track_;
};

} // namespace

std::size_t VlqEncode(std::uint32_t value, std::uint8_t out[5]) {
    std::size_t count = 0;
    out[count++] = static_cast<std::uint8_t>(value & 0x7F);
    while (value >= 128) {
        value >>= 7;
        out[count++] = static_cast<std::uint8_t>((value & 0x7F) | 0x80);
    }
    std::reverse(out, out + count);
    return count;
}

std::string BuildMidiFile(const CVarnelDoc& doc, int timebase, int blank, int percent) {
    timebase = std::clamp(timebase, kMinTimebase, kMaxTimebase);
    blank = std::clamp(blank, 0, kMaxBlank);
    percent = std::clamp(percent, 1, 100);
    std::string file = "MThd";
    for (const int byte : {0, 0, 0, 6, 0, 1, 0, kTracks, timebase >> 8, timebase & 0xFF}) {
        file.push_back(static_cast<char>(byte));
    }
    file += ConductorTrack(doc, timebase, blank);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        file += VoiceTrackWriter(doc, v, timebase, blank, percent).Write();
    }
    return file;
}

bool WriteMidiFile(const CVarnelDoc& doc, const std::filesystem::path& path, int timebase, int blank,
                   int percent) {
    return platform::WriteFileAtomically(path, BuildMidiFile(doc, timebase, blank, percent));
}
