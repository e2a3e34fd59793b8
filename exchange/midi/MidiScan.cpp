// The first pass of the MIDI import: the file's metadata, its note-sounding tracks and the voice choices.
#include "exchange/midi/MidiScan.h"

#include "exchange/midi/MidiEventReader.h"
#include "exchange/midi/MidiImport.h"
#include "model/xml/TextEncoding.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Reads a MIDI file once to collect its metadata and one MidiTrack record for each channel that
// sounds notes in a chunk, then picks a default record and strategy for each voice. The file's
// bytes are kept, because ImportMidiFile reads them a second time with whatever choices the
// setters have stored by then. Metadata is gathered chunk by chunk in file order, mostly with the
// first value winning. Work that depends on the whole file, such as shifting times to the first
// note and recognising an upbeat, waits until the last chunk has been read.
constexpr int kChannelCount = 16;
constexpr int kNoProgram = -1;
constexpr int kProgramCount = 128;
constexpr std::uint16_t kScanNoteLimit = 100;
constexpr int kMaxKeySharps = 7;
constexpr int kMaxNumerator = 127;
constexpr int kMaxDenominatorPower = 6;
constexpr int kMaxAnacrusis = 63;
constexpr int kStrategyCount = 8 + 48;
// Times are held at this ceiling, so narrowing them to 32 bits for the track records loses
// nothing.
constexpr std::uint64_t kMaxTime = std::numeric_limits<std::uint32_t>::max();

constexpr int kMessageCannotOpen = 61227;
constexpr int kMessageHasError = 61228;
constexpr int kMessageSmpte = 61229;
constexpr int kMessageNoNotes = 61230;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [text](std::string_view part) { return Contains(text, part); });
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    // On a text shorter than the part, substr gives the whole text, which then compares unequal,
    // so short and empty texts need no test of their own.
    return std::any_of(parts.begin(), parts.end(),
                       [text](std::string_view part) { return text.substr(0, part.size()) == part; });
}

// Texts of MIDI files carry no encoding: UTF-8 is kept, anything else is read as Windows-1252.
std::string TextOf(std::span<const std::uint8_t> data) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // Without a NUL, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    return IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
}

/// Whether a time signature's bytes make a metre the score can hold with a bar of at least a sixteenth
/// and something to divide by.
bool IsUsableMetre(std::span<const std::uint8_t> data) {
    // The caller must have checked that at least four bytes are there.
    const int numerator = data[0];
    const int power = data[1];
    // The power is tested first because it may be as large as 255, too much for the shift. 2/32
    // passes with 32 >= 32, while 1/32 fails with 16 < 32.
    return power <= kMaxDenominatorPower && numerator != 0 && numerator <= kMaxNumerator &&
           numerator * 16 >= (1 << power) && data[3] != 0;
}

// The factor counts halves: 2 leaves the lengths as they are and 4 doubles them, which is why the
// import multiplies the tempo by 2 before dividing by the factor.
bool IsValidStretch(int factor) {
    return factor == 2 || factor == 3 || factor == 4 || factor == 6 || factor == 8;
}

} // namespace

/// What the scan remembers while it reads one track chunk.
struct MidiScan::ChunkState {
    // Per channel: -1 nothing yet, 128 + program after a program change, 0-127 a record exists.
    std::array<int, kChannelCount> program{};
    // Index in tracks_ of the channel's record, meaningful once program is within 0-127.
    std::array<int, kChannelCount> record{};
    int key = MidiTrack::kKeyUnset;
    bool keySeen = false;
    std::string name;
};

// Success and unknown codes give 0, which stands for no message.
int MidiScan::GetResultMessageId(int result) {
    switch (result) {
    case kMidiCannotOpen:
        return kMessageCannotOpen;
    case kMidiMalformed:
        return kMessageHasError;
    case kMidiSmpte:
        return kMessageSmpte;
    case kMidiNoNotes:
        return kMessageNoNotes;
    default:
        return 0;
    }
}

int MidiScan::ScanMidiFile(const std::string& path) {
    platform::FileReadResult read = platform::ReadWholeFile(path, kMaxFileBytes);
    if (read.status != platform::FileReadResult::Status::kOk) {
        ReleaseTracks();
        path_ = path;
        return kMidiCannotOpen;
    }
    return ScanMidiBytes(std::move(read.bytes), path);
}

// Makes the object ready for another scan. The 4/4 metre with eight 32nds per quarter holds for
// files without a time signature, and a tempo of 0 means none was found, in which case the import
// leaves the score's tempo alone.
void MidiScan::ResetFields() {
    ReleaseTracks();
    infoText_.clear();
    textLevel_ = 0;
    barLineMarker_ = 0;
    fermataMarker_ = 0;
    key_ = 0;
    minor_ = 0;
    keySeen_ = false;
    numerator_ = 4;
    denominator_ = 4;
    thirtySecondsPerQuarter_ = 8;
    timeSignatureSeen_ = false;
    timeSignatureChunk_ = -1;
    timeSignatureTime_ = 0;
    nextMetre_ = NextMetre{};
    microsecondsPerQuarter_ = 0;
    anacrusis_ = 0;
    firstOnset_ = 0;
    for (int v = 0; v < kVoiceCount; ++v) {
        voiceTracks_[v] = kNoTrack;
        strategies_[v] = kHighest;
    }
}

int MidiScan::ScanMidiBytes(std::string bytes, const std::string& path) {
    ResetFields();
    path_ = path;
    if (bytes.size() > kMaxFileBytes) {
        return kMidiCannotOpen;
    }
    // The bytes stay in the member for the import's second reading. The span below views them, so
    // it has to be made after this move, and bytes_ must not change while the scan runs.
    bytes_ = std::move(bytes);
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes_.data()),
                                             bytes_.size());
    MidiHeader header;
    if (const int result = ReadMidiHeader(file, header); result != kMidiOk) {
        return result;
    }
    format_ = header.format;
    chunkCount_ = header.chunkCount;
    division_ = header.division;
    // Nothing could be measured in ticks of zero length.
    if (division_ == 0) {
        return kMidiMalformed;
    }
    // A chunk adds at most one record per channel, so with the header's limit of 60 chunks this
    // reserves room for 960 at most.
    tracks_.reserve(std::size_t{chunkCount_} * kChannelCount);
    std::size_t offset = header.firstChunk;
    for (int chunk = 0; chunk < chunkCount_; ++chunk) {
        std::span<const std::uint8_t> events;
        if (ReadTrackChunk(file, offset, events, offset) != kMidiOk) {
            return kMidiMalformed;
        }
        if (const int result = ScanChunk(chunk, events); result != kMidiOk) {
            return result;
        }
    }
    if (infoText_.empty()) {
        infoText_ = "?";
    }
    if (tracks_.empty()) {
        return kMidiNoNotes;
    }
    SetDefaultChoices();
    // Records stand in chunk order, not in order of time, so the earliest onset has to be searched
    // for.
    firstOnset_ = tracks_.front()->GetFirstOnset();
    for (const auto& track : tracks_) {
        firstOnset_ = std::min(firstOnset_, track->GetFirstOnset());
    }
    // All records move by the same amount and so stay aligned with each other. This waits for the
    // last chunk because the 32nds per quarter may be set by any of them.
    for (const auto& track : tracks_) {
        track->ShiftTimes(firstOnset_);
        track->Finish(division_, static_cast<std::uint8_t>(thirtySecondsPerQuarter_));
    }
    TakeUpbeat();
    return kMidiOk;
}

// Recognises an upbeat written as a short first bar with a metre of its own. With 96 ticks per
// quarter, a 1/4 metre at time 0 lasts 96 ticks; if 4/4, with 384 ticks, begins exactly at 96, it
// becomes the metre of the score and the short bar the anacrusis. It needs firstOnset_, so it runs
// after the onsets are known.
void MidiScan::TakeUpbeat() {
    if (timeSignatureTime_ != 0 || nextMetre_.numerator == 0) {
        return;
    }
    const auto barTicks = [this](int numerator, int denominator) {
        return std::uint64_t{division_} * 4 * static_cast<std::uint64_t>(numerator) /
               static_cast<std::uint64_t>(denominator);
    };
    const std::uint64_t pickup = barTicks(numerator_, denominator_);
    // The change must fall exactly on the end of the first bar and lead to a longer one; otherwise
    // it is an ordinary change of metre and the first metre stays.
    if (nextMetre_.time != pickup || pickup >= barTicks(nextMetre_.numerator, nextMetre_.denominator)) {
        return;
    }
    // The grid counts from the first note; the anacrusis is what of the short bar sounds.
    const std::uint64_t sounding = pickup > firstOnset_ ? pickup - firstOnset_ : 0;
    const std::uint64_t thirtySeconds =
        ScaleTicks(sounding * 2, division_, static_cast<std::uint8_t>(thirtySecondsPerQuarter_)) / 2;
    // Nothing has been assigned yet, so an upbeat too long to hold leaves both metre and anacrusis
    // as they were.
    if (thirtySeconds > kMaxAnacrusis) {
        return;
    }
    numerator_ = nextMetre_.numerator;
    denominator_ = nextMetre_.denominator;
    anacrusis_ = static_cast<int>(thirtySeconds);
}

int MidiScan::ScanChunk(int chunk, std::span<const std::uint8_t> events) {
    // The state is new for each chunk, so program changes, names and keys do not carry over into
    // the next.
    ChunkState state;
    state.program.fill(kNoProgram);
    state.record.fill(-1);
    const std::size_t firstRecord = tracks_.size();
    MidiEventReader reader(events);
    MidiEvent event;
    std::uint64_t time = 0;
    for (;;) {
        const MidiEventReader::Step step = reader.Next(event);
        if (step == MidiEventReader::Step::kError) {
            return kMidiMalformed;
        }
        if (step == MidiEventReader::Step::kEnd) {
            break;
        }
        time = std::min(time + event.delta, kMaxTime);
        if (event.IsMeta()) {
            if (const int result = TakeMetaEvent(state, chunk, time, event.data1, event.payload);
                result != kMidiOk) {
                return result;
            }
        } else if (event.IsChannelMessage()) {
            TakeChannelMessage(state, chunk, event.Kind(), event.Channel(), event.data1, event.data2,
                               static_cast<std::uint32_t>(time));
        }
    }
    // Name and key are given out at the end because their events may come after the chunk's first
    // note.
    for (std::size_t i = firstRecord; i < tracks_.size(); ++i) {
        tracks_[i]->SetName(state.name);
        tracks_[i]->SetKey(state.key);
    }
    return kMidiOk;
}

int MidiScan::TakeMetaEvent(ChunkState& state, int chunk, std::uint64_t time, std::uint8_t type,
                            std::span<const std::uint8_t> data) {
    switch (type) {
    case 0x01:
    case 0x06:
        ClassifyText(TextOf(data));
        break;
    case 0x03:
        if (state.name.empty()) {
            state.name = TextOf(data);
        }
        ClassifyText(TextOf(data));
        break;
    case 0x02:
        if (data.size() > 2 && textLevel_ <= 3) {
            infoText_ = TextOf(data);
            textLevel_ = 4;
        }
        break;
    case 0x30:
        // Just the presence is noted; the import collects the positions in its own pass.
        barLineMarker_ = 1;
        break;
    case 0x31:
        fermataMarker_ = 1;
        break;
    case 0x51:
        // The first tempo other than 0 wins. The bytes 07 A1 20 give 500,000 microseconds, half a
        // second per quarter.
        if (microsecondsPerQuarter_ == 0 && data.size() >= 3) {
            microsecondsPerQuarter_ = std::uint32_t{data[0]} << 16 | std::uint32_t{data[1]} << 8 | data[2];
        }
        break;
    case 0x58:
        return TakeTimeSignature(chunk, time, data);
    case 0x59:
        // A key signature too short to hold its two bytes is left aside.
        if (data.size() >= 2) {
            // The byte is signed: 0xFD is -3, three flats.
            const int sharps = static_cast<std::int8_t>(data[0]);
            if (!state.keySeen) {
                state.keySeen = true;
                state.key = sharps;
            }
            // The first key signature read becomes the key of the score, held within 7 sharps or
            // flats, while each chunk keeps its own first one unclamped.
            if (!keySeen_) {
                keySeen_ = true;
                key_ = std::clamp(sharps, -kMaxKeySharps, kMaxKeySharps);
                minor_ = data[1] != 0 ? 1 : 0;
            }
        }
        break;
    default:
        break;
    }
    return kMidiOk;
}

int MidiScan::TakeTimeSignature(int chunk, std::uint64_t time, std::span<const std::uint8_t> data) {
    // One too short to hold its four bytes is left aside.
    if (data.size() < 4) {
        return kMidiOk;
    }
    // First means first read, not earliest: a signature in a later chunk does not replace one from
    // an earlier chunk, whatever its time.
    if (timeSignatureSeen_) {
        // The next one in the same chunk may end an upbeat; later ones are not taken.
        if (chunk == timeSignatureChunk_ && nextMetre_.numerator == 0 && time > timeSignatureTime_ &&
            IsUsableMetre(data)) {
            nextMetre_ = {time, data[0], 1 << data[1]};
        }
        return kMidiOk;
    }
    timeSignatureSeen_ = true;
    // A bar shorter than a sixteenth, or a metre the score cannot hold, leaves no bar length to work
    // with; no 32nds per quarter leaves nothing to divide by.
    if (!IsUsableMetre(data)) {
        // An unusable first signature fails the whole scan, while an unusable later one is merely
        // passed over.
        return kMidiMalformed;
    }
    timeSignatureChunk_ = chunk;
    timeSignatureTime_ = time;
    numerator_ = data[0];
    denominator_ = 1 << data[1];
    thirtySecondsPerQuarter_ = data[3];
    return kMidiOk;
}

void MidiScan::ClassifyText(std::string_view text) {
    if (textLevel_ == 0 &&
        (ContainsAny(text, {" by ", " By ", " BY "}) || StartsWithAny(text, {"by ", "By ", "BY "}))) {
        infoText_ = text;
        textLevel_ = 1;
    } else if (textLevel_ <= 1 && ContainsAny(text, {"roduc", "RODUC"})) {
        infoText_ = text;
        textLevel_ = 2;
    } else if (textLevel_ <= 2 && ContainsAny(text, {"(c)", "(C)", "opyr", "OPYR"})) {
        infoText_ = text;
        textLevel_ = 3;
    }
}

void MidiScan::TakeChannelMessage(ChunkState& state, int chunk, int kind, int channel, std::uint8_t data1,
                                  std::uint8_t data2, std::uint32_t time) {
    const auto c = static_cast<std::size_t>(channel);
    // One number carries the channel's state. After a program change to 40 it holds 168; the first
    // note creates the record and turns it into 40, or into 0 when no program change came before.
    const bool hasRecord = state.program[c] >= 0 && state.program[c] < kProgramCount;
    // A note-on with velocity 0 counts as a note-off. One that comes before the channel's first
    // note has no record to go to and is dropped.
    if (kind == 0x80 || (kind == 0x90 && data2 == 0)) {
        if (hasRecord) {
            tracks_[static_cast<std::size_t>(state.record[c])]->NoteOff(data1, time);
        }
    } else if (kind == 0x90) {
        if (!hasRecord) {
            state.program[c] = state.program[c] == kNoProgram ? 0 : state.program[c] - kProgramCount;
            state.record[c] = static_cast<int>(tracks_.size());
            tracks_.push_back(std::make_unique<MidiTrack>(chunk, channel, kScanNoteLimit));
            tracks_.back()->SetProgram(state.program[c]);
        }
        tracks_[static_cast<std::size_t>(state.record[c])]->NoteOn(data1, time);
    } else if (kind == 0xC0) {
        // The last program change before the channel's first note is its program.
        if (!hasRecord) {
            // The mask keeps the sum within 128-255, so a pending program cannot be mistaken for
            // an existing record.
            state.program[c] = (data1 & 0x7F) + kProgramCount;
        }
    }
}

// Two records are shared out as the highest and lowest notes of each. With any other number voice
// v takes record v, so a single record fills one voice, and records after the fourth go unused
// until chosen.
void MidiScan::SetDefaultChoices() {
    if (GetTrackCount() == 2) {
        const int tracks[kVoiceCount] = {0, 0, 1, 1};
        const int strategies[kVoiceCount] = {kHighest, kLowest, kHighest, kLowest};
        for (int v = 0; v < kVoiceCount; ++v) {
            voiceTracks_[v] = tracks[v];
            strategies_[v] = strategies[v];
        }
        return;
    }
    for (int v = 0; v < kVoiceCount; ++v) {
        voiceTracks_[v] = v < GetTrackCount() ? v : kNoTrack;
        strategies_[v] = kHighest;
    }
}

void MidiScan::ReleaseTracks() {
    tracks_.clear();
    bytes_.clear();
    // Clearing alone would keep the buffer's capacity; this asks for the memory back.
    bytes_.shrink_to_fit();
}

int MidiScan::ImportMidiFile() {
    MidiImport import(*this, document_);
    const int result = import.Run();
    // A failed import leaves the document as it was, so no voice counts as cut.
    cutVoice_ = result == kMidiOk ? import.GetCutVoice() : -1;
    return result;
}

// Like the setters below, it refuses a bad value and keeps the former one. A setter just stores
// its value: the records are not quantised again until QuantiseTracks is called.
bool MidiScan::SetKey(int sharps, bool minor) {
    if (sharps < -kMaxKeySharps || sharps > kMaxKeySharps) {
        return false;
    }
    key_ = sharps;
    minor_ = minor ? 1 : 0;
    return true;
}

bool MidiScan::SetTimeSignature(int numerator, int denominator) {
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. The
    // limits match those for a signature read from the file.
    if (numerator < 1 || numerator > kMaxNumerator || denominator < 1 ||
        denominator > (1 << kMaxDenominatorPower) || (denominator & (denominator - 1)) != 0 ||
        numerator * 16 < denominator) {
        return false;
    }
    numerator_ = numerator;
    denominator_ = denominator;
    return true;
}

bool MidiScan::SetAnacrusis(int thirtySeconds) {
    if (thirtySeconds < 0 || thirtySeconds > kMaxAnacrusis) {
        return false;
    }
    // Counted in 32nds; the import halves it to sixteenth steps, so 8 becomes 4.
    anacrusis_ = thirtySeconds;
    return true;
}

bool MidiScan::SetStretch(int factor) {
    if (!IsValidStretch(factor)) {
        return false;
    }
    stretch_ = factor;
    return true;
}

int MidiScan::GetVoiceTrack(int v) const {
    return v >= 0 && v < kVoiceCount ? voiceTracks_[v] : kNoTrack;
}

bool MidiScan::SetVoiceTrack(int v, int track) {
    // kNoTrack itself is accepted and leaves the voice without a record.
    if (v < 0 || v >= kVoiceCount || track < kNoTrack || track >= GetTrackCount()) {
        return false;
    }
    voiceTracks_[v] = track;
    return true;
}

int MidiScan::GetStrategy(int v) const {
    return v >= 0 && v < kVoiceCount ? strategies_[v] : kHighest;
}

bool MidiScan::SetStrategy(int v, int strategy) {
    if (v < 0 || v >= kVoiceCount || strategy < 0 || strategy >= kStrategyCount) {
        return false;
    }
    strategies_[v] = strategy;
    return true;
}

void MidiScan::QuantiseTracks() {
    for (const auto& track : tracks_) {
        // The bar length goes in as 32nds, 24 for 3/4. Multiplying first keeps 3/8 exact at 12.
        track->Quantise(anacrusis_, numerator_ * 32 / denominator_, division_,
                        static_cast<std::uint8_t>(thirtySecondsPerQuarter_), stretch_);
    }
}
