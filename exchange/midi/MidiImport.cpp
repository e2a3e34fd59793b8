// The second pass of the MIDI import: the chosen tracks written into the four voices of a score.
#include "exchange/midi/MidiImport.h"

#include "document/CVarnelDoc.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiTrack.h"
#include "model/app/CVarnelApp.h"
#include "model/score/CTaktstrich.h"
#include "model/score/NotePieces.h"
#include "model/sound/TuneRecords.h"
#include "platform/Assert.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kVoiceCount = 4;
constexpr int kUnitsPerStep = 3;
constexpr int kStepsPerGridUnit = 4;
constexpr std::uint64_t kMaxTime = std::numeric_limits<std::uint32_t>::max();
// The pitch list of voice v begins at this key less an octave per voice.
constexpr int kTopTargetKey = 95;
constexpr int kHighestLine = 28;
constexpr int kLowestLine = 1;
constexpr int kLowerStaffLines = 12;
/// The tempo range of the score (milliseconds per quarter), as the tempo dialog offers it.
constexpr std::uint64_t kFastestTempo = 200;
constexpr std::uint64_t kSlowestTempo = 2000;

// Scale steps of the twelve pitch classes, spelled with sharps and with flats.
constexpr int kSharpSteps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int kFlatSteps[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

bool IsBlackKey(int pitchClass) {
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

} // namespace

int MidiImport::Run() {
    // The import builds into a copy, so a damaged chunk found halfway leaves the score as it was.
    CVarnelDoc scratch;
    scratch.CopyFrom(document_);
    const int result = Import(scratch);
    if (result != kMidiOk) {
        return result;
    }
    document_.CopyFrom(scratch);
    document_.SetModifiedFlag(true);
    document_.UpdateAllViews();
    return kMidiOk;
}

std::int64_t MidiImport::GridStep(std::uint64_t time) const {
    if (time < scan_.GetFirstOnset()) {
        return 0;
    }
    const std::uint64_t ticks =
        (time - scan_.GetFirstOnset()) * static_cast<std::uint64_t>(scan_.GetStretch());
    const std::uint64_t units = ScaleTicks(ticks, static_cast<std::uint16_t>(scan_.GetDivision()),
                                           static_cast<std::uint8_t>(scan_.GetThirtySecondsPerQuarter()));
    return static_cast<std::int64_t>(units / kStepsPerGridUnit);
}

void MidiImport::SpellKey(int key, int v, int sharps, int& line, int& accidental) {
    const int pitchClass = key % 12;
    const int step = sharps >= 0 ? kSharpSteps[pitchClass] : kFlatSteps[pitchClass];
    accidental = IsBlackKey(pitchClass) ? (sharps >= 0 ? 1 : -1) : CNotePause::kNaturalSign;
    line = step + (key / 12) * 7 - 27 + (v >= 2 ? kLowerStaffLines : 0);
    while (line > kHighestLine) {
        line -= 7;
    }
    while (line < kLowestLine) {
        line += 7;
    }
}

int MidiImport::Import(CVarnelDoc& doc) {
    TuneRequest defaults;
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->GetBrvtune().GetTuneRequest(-1, defaults);
    }
    deviceName_ = defaults.settings.GetDeviceName();
    doc.SetBusy(true);
    std::fill(std::begin(done_), std::end(done_), false);
    cutVoice_ = -1;
    latestEnd_ = 0;
    barLineMarkers_.clear();
    doc.SetTimeSignature(scan_.GetNumerator(), scan_.GetDenominator());
    doc.ChangeKey(Tonart(scan_.GetKey(), scan_.IsMinor()), 1);
    if (const std::uint64_t microseconds = scan_.GetMicrosecondsPerQuarter(); microseconds > 0) {
        // A stretched import makes each quarter of the file longer in the score; the music keeps its pace.
        const std::uint64_t milliseconds =
            (microseconds * 2 / static_cast<std::uint64_t>(scan_.GetStretch()) + 500) / 1000;
        doc.SetTempo(static_cast<int>(std::clamp<std::uint64_t>(milliseconds, kFastestTempo, kSlowestTempo)));
    }
    doc.SetBusy(true);

    const std::string_view bytes = scan_.GetBytes();
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    MidiHeader header;
    if (ReadMidiHeader(file, header) != kMidiOk || scan_.GetBarLength16() < 1 || scan_.GetDivision() == 0) {
        return kMidiMalformed;
    }
    std::size_t offset = header.firstChunk;
    for (int chunk = 0; chunk < header.chunkCount; ++chunk) {
        std::span<const std::uint8_t> events;
        if (ReadTrackChunk(file, offset, events, offset) != kMidiOk) {
            return kMidiMalformed;
        }
        if (const int result = ReadChunk(doc, chunk, events); result != kMidiOk) {
            return result;
        }
    }
    InsertBarLines(doc);
    // The bar lines went in without their own refresh; one pass now spells and ties the whole score.
    doc.RefreshAccidentalsAndTies();
    doc.RemoveRedundantAccidentals();
    doc.SetBusy(false);
    return kMidiOk;
}

int MidiImport::ReadChunk(CVarnelDoc& doc, int chunk, std::span<const std::uint8_t> events) {
    // Every voice whose record lies in this chunk reads it once; a chunk no voice takes is still read
    // once, for its bar-line markers.
    bool readOnce = false;
    for (;;) {
        int voice = -1;
        for (int v = 0; v < kVoiceCount && voice < 0; ++v) {
            const int track = scan_.GetVoiceTrack(v);
            if (!done_[v] && track >= 0 && track < scan_.GetTrackCount() &&
                scan_.GetTrack(track).GetChunk() == chunk) {
                voice = v;
            }
        }
        if (voice < 0 && readOnce) {
            return kMidiOk;
        }
        Pass pass;
        if (voice >= 0) {
            PreparePass(doc, voice, pass);
        }
        if (const int result = RunPass(doc, events, pass); result != kMidiOk) {
            return result;
        }
        readOnce = true;
        if (voice < 0) {
            return kMidiOk;
        }
    }
}

void MidiImport::PreparePass(CVarnelDoc& doc, int v, Pass& pass) {
    done_[v] = true;
    const int track = scan_.GetVoiceTrack(v);
    const MidiTrack& record = scan_.GetTrack(track);
    pass.voice = v;
    pass.channel = record.GetChannel();
    TuneVoiceSettings& settings = doc.GetVoiceSettings(v);
    settings.size = TuneVoiceSettings::kSize;
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->LookupInstrument(deviceName_, record.GetProgram(), settings);
    } else {
        settings.Init();
        settings.program = record.GetProgram();
        settings.SetDeviceName(deviceName_);
    }
    // Voices that share the record choose in the same pass, so that each takes a different note.
    for (int w = 0; w < kVoiceCount; ++w) {
        if (scan_.GetVoiceTrack(w) != track) {
            continue;
        }
        const int strategy = scan_.GetStrategy(w);
        pass.strategies[w] = strategy >= MidiScan::kFirstPitchStrategy
                                 ? kTopTargetKey - 12 * w - (strategy - MidiScan::kFirstPitchStrategy)
                                 : strategy;
    }
}

int MidiImport::RunPass(CVarnelDoc& doc, std::span<const std::uint8_t> events, Pass& pass) {
    MidiEventReader reader(events);
    MidiEvent event;
    std::uint64_t time = 0;
    for (;;) {
        const MidiEventReader::Step next = reader.Next(event);
        if (next == MidiEventReader::Step::kError) {
            return kMidiMalformed;
        }
        time = std::min(time + event.delta, kMaxTime);
        if (event.delta != 0) {
            pass.fermata = false;
        }
        const std::int64_t step = GridStep(time);
        if (step != pass.previousStep) {
            // Only notes that begin at the step being decided can start the voice's next note; with none
            // the choice is skipped, which keeps a pass over a long file of held notes linear.
            if (pass.voice >= 0 && pass.pending == 0 && pass.sounding.HasEntryFrom(pass.previousStep)) {
                pass.sounding.MarkBegunBefore(pass.previousStep);
                pass.pending = pass.sounding.ChooseChordNote(pass.voice, pass.strategies);
                if (pass.pending != 0) {
                    WriteNotes(doc, pass.voice, 0, pass.previousStep - pass.lastEnd, pass.lastEnd, pass.count,
                               false);
                    pass.lastEnd = pass.previousStep;
                }
            }
            pass.previousStep = step;
        }
        if (next == MidiEventReader::Step::kEnd) {
            // A note still sounding when the chunk ends lasts up to the end of the track.
            if (pass.voice >= 0 && pass.pending != 0) {
                EndNote(doc, step, pass);
            }
            return kMidiOk;
        }
        TakeEvent(doc, event, step, pass);
    }
}

void MidiImport::TakeEvent(CVarnelDoc& doc, const MidiEvent& event, std::int64_t step, Pass& pass) {
    if (event.IsMeta()) {
        if (event.data1 == 0x30) {
            AddBarLineMarker(step);
        } else if (event.data1 == 0x31) {
            pass.fermata = true;
        }
        return;
    }
    if (pass.voice < 0 || !event.IsChannelMessage() || event.Channel() != pass.channel) {
        return;
    }
    const int kind = event.Kind();
    if (kind == 0x90 && event.data2 > 0) {
        pass.sounding.AddSounding(event.data1, step, pass.fermata);
    } else if (kind == 0x80 || kind == 0x90) {
        pass.sounding.RemoveSounding(event.data1);
        if (pass.pending != 0 && (pass.pending & MidiSoundingList::kKeyMask) == event.data1) {
            EndNote(doc, step, pass);
        }
    }
}

void MidiImport::EndNote(CVarnelDoc& doc, std::int64_t step, Pass& pass) {
    latestEnd_ = std::max(latestEnd_, step);
    WriteNotes(doc, pass.voice, pass.pending & MidiSoundingList::kKeyMask, step - pass.lastEnd, pass.lastEnd,
               pass.count, (pass.pending & MidiSoundingList::kFermata) != 0);
    pass.pending = 0;
    pass.lastEnd = step;
}

void MidiImport::AddBarLineMarker(std::int64_t step) {
    const auto at = std::lower_bound(barLineMarkers_.begin(), barLineMarkers_.end(), step);
    if (at == barLineMarkers_.end() || *at != step) {
        barLineMarkers_.insert(at, step);
    }
}

void MidiImport::WriteNotes(CVarnelDoc& doc, int v, int key, std::int64_t length, std::int64_t start,
                            int& count, bool fermata) {
    const int bar = scan_.GetBarLength16();
    const int anacrusis = scan_.GetAnacrusis() / 2;
    while (length > 0 && count <= kMaxVoiceElements) {
        const int piece = MidiTrack::NextNoteValue(length, start, anacrusis, bar, false);
        if (key == 0) {
            doc.InsertRest(v, count, piece * kUnitsPerStep);
        } else {
            int line = 0;
            int accidental = 0;
            SpellKey(key, v, scan_.GetKey(), line, accidental);
            const int before = doc.GetNotePauseCount(v);
            // The fermata holds the note to its end: on its last piece only.
            doc.InsertNoteNoVolta(v, count, 0, accidental, line, piece * kUnitsPerStep,
                                  PieceKeepsFermata(fermata && v == 0, piece >= length));
            if (length > piece && doc.GetNotePauseCount(v) > before) {
                doc.GetNotePause(v, count).tie = 1;
            }
        }
        ++count;
        length -= piece;
        start += piece;
    }
    if (length > 0 && cutVoice_ < 0) {
        cutVoice_ = v;
    }
}

void MidiImport::InsertBarLines(CVarnelDoc& doc) const {
    const int bar = scan_.GetBarLength16();
    if (!VARNEL_ASSERT(bar >= 1)) {
        return;
    }
    std::int64_t p = scan_.GetAnacrusis() / 2;
    std::size_t marker = 0;
    if (!barLineMarkers_.empty() && barLineMarkers_.front() < p) {
        p = barLineMarkers_.front();
        marker = 1;
    }
    // The score holds a limited number of bar lines; the loop stops there even when the notes go on.
    const std::size_t maxRounds = barLineMarkers_.size() + CVarnelDoc::kMaxTaktstriche + 1;
    constexpr std::int64_t kLastTime = std::numeric_limits<unsigned int>::max() / kUnitsPerStep;
    for (std::size_t round = 0; round < maxRounds && p <= latestEnd_ && p <= kLastTime; ++round) {
        if (doc.GetTaktstrichCount() >= CVarnelDoc::kMaxTaktstriche) {
            break;
        }
        if (p != 0) {
            doc.InsertTaktstrich(static_cast<unsigned int>(p * kUnitsPerStep), CTaktstrich::kPlain, false);
        }
        std::int64_t next = p + bar;
        while (marker < barLineMarkers_.size() && barLineMarkers_[marker] <= p) {
            ++marker;
        }
        if (marker < barLineMarkers_.size() && barLineMarkers_[marker] <= next) {
            next = barLineMarkers_[marker++];
        }
        p = next;
    }
}
