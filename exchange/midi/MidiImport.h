// The second pass of the MIDI import: the chosen tracks written into the four voices of a score.
#pragma once

#include "exchange/midi/MidiEventReader.h"
#include "exchange/midi/MidiSoundingList.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CVarnelDoc;
class MidiScan;

/// Reads the scanned file again and writes one monophonic line into every voice that has a record:
/// each voice picks a note by its strategy whenever a chord of its record's channel begins; times are
/// rounded to a sixteenth grid, lengths split into tied notatable values, gaps filled with rests, bar
/// lines set from the metre, the anacrusis and the file's bar-line markers; the metre, key and each
/// voice's instrument are set. The work is done on a scratch copy of the document, which replaces the
/// document only on success. Observes the scan and the document for one Run.
class MidiImport {
public:
    /// Elements one voice receives from one import at most.
    static constexpr int kMaxVoiceElements = 15000;

    MidiImport(const MidiScan& scan, CVarnelDoc& document) : scan_(scan), document_(document) {}

    /// 0 when done, 2 when a chunk is damaged; on 2 the document is left as it was.
    int Run();
    /// The first voice the last Run stopped writing at kMaxVoiceElements; -1 when all fitted.
    int GetCutVoice() const { return cutVoice_; }

    /// The grid step (sixteenth of the score) of a time in ticks.
    std::int64_t GridStep(std::uint64_t time) const;

    /// The staff line and written accidental of a MIDI key in voice v under a key signature of
    /// `sharps` (the sign alone counts): every note gets an explicit sign, 3 a natural.
    static void SpellKey(int key, int v, int sharps, int& line, int& accidental);

private:
    /// The state of one voice reading one track chunk.
    struct Pass {
        int voice = -1; ///< -1: the chunk is read for its bar-line markers only
        int channel = 0;
        int strategies[4] = {-1, -1, -1, -1};
        MidiSoundingList sounding;
        std::uint16_t pending = 0;
        std::int64_t lastEnd = 0;
        std::int64_t previousStep = 0;
        int count = 0;
        bool fermata = false;
    };

    int Import(CVarnelDoc& doc);
    int ReadChunk(CVarnelDoc& doc, int chunk, std::span<const std::uint8_t> events);
    void PreparePass(CVarnelDoc& doc, int v, Pass& pass);
    int RunPass(CVarnelDoc& doc, std::span<const std::uint8_t> events, Pass& pass);
    void TakeEvent(CVarnelDoc& doc, const MidiEvent& event, std::int64_t step, Pass& pass);
    void EndNote(CVarnelDoc& doc, std::int64_t step, Pass& pass);
    void AddBarLineMarker(std::int64_t step);
    /// Writes a note (key above 0) or rest (key 0) of `length` steps from `start` as tied pieces.
    void WriteNotes(CVarnelDoc& doc, int v, int key, std::int64_t length, std::int64_t start, int& count,
                    bool fermata);
    void InsertBarLines(CVarnelDoc& doc) const;

    const MidiScan& scan_;
    CVarnelDoc& document_;
    std::string deviceName_;
    bool done_[4] = {false, false, false, false};
    int cutVoice_ = -1;
    std::int64_t latestEnd_ = 0;
    std::vector<std::int64_t> barLineMarkers_;
};
