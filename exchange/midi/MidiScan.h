// The first pass of the MIDI import: the file's metadata, its note-sounding tracks and the voice choices.
#pragma once

#include "exchange/midi/MidiTrack.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CVarnelDoc;

/// The scan results of one MIDI file and the choices made from them: metadata (format, division,
/// metre, key, an informative text), one MidiTrack record per pair of track chunk and channel that
/// sounds notes, and per voice the record it takes and the strategy by which it picks a note of a chord.
/// The track-selection dialog owns one object per import and edits the choices; the fast import uses
/// the defaults the scan sets. The object keeps the file's bytes, so the import reads exactly what the
/// scan checked. It owns its records and bytes, and observes the target document.
class MidiScan {
public:
    static constexpr int kVoiceCount = 4;
    /// Larger files are not read (result 1).
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
    static constexpr int kNoTrack = -1;
    /// Strategies: 0-3 the k-th highest note, 4-7 the k-th lowest, from 8 on a target pitch.
    static constexpr int kHighest = 0;
    static constexpr int kLowest = 4;
    static constexpr int kFirstPitchStrategy = 8;

    explicit MidiScan(CVarnelDoc& document) : document_(document) {}

    /// Reads the file and scans it: 0 success, 1 the file cannot be read, 2 not a well-formed file of
    /// the accepted kind, 3 SMPTE timing, 4 no note. The records made before a failure stay.
    int ScanMidiFile(const std::string& path);
    /// The same on bytes already in memory; `path` is only stored.
    int ScanMidiBytes(std::string bytes, const std::string& path = std::string());
    /// Writes the chosen tracks into the four voices of the document (see MidiImport): 0 done,
    /// 2 a damaged chunk. A failure leaves the document as it was.
    int ImportMidiFile();
    /// The first voice the last import stopped writing at its limit (MidiImport::kMaxVoiceElements);
    /// -1 when every voice fitted.
    int GetCutVoice() const { return cutVoice_; }
    /// Frees the records and the file's bytes.
    void ReleaseTracks();
    /// The string-table id of the message for a nonzero scan result; 0 for 0 or an unknown result.
    static int GetResultMessageId(int result);

    // ---- file fields ----
    CVarnelDoc& GetDocument() const { return document_; }
    const std::string& GetPath() const { return path_; }
    std::string_view GetBytes() const { return bytes_; }
    int GetFormat() const { return format_; }
    int GetDivision() const { return division_; }
    std::uint32_t GetFirstOnset() const { return firstOnset_; }
    const std::string& GetInfoText() const { return infoText_; }
    bool HasBarLineMarkers() const { return barLineMarker_ != 0; }
    bool HasFermataMarkers() const { return fermataMarker_ != 0; }
    int GetKey() const { return key_; }
    bool IsMinor() const { return minor_ != 0; }
    int GetNumerator() const { return numerator_; }
    int GetDenominator() const { return denominator_; }
    /// Microseconds per quarter note of the file's first tempo event; 0 when it has none.
    std::uint32_t GetMicrosecondsPerQuarter() const { return microsecondsPerQuarter_; }
    int GetThirtySecondsPerQuarter() const { return thirtySecondsPerQuarter_; }
    /// Bar length in sixteenths (at least 1 after a successful scan).
    int GetBarLength16() const { return denominator_ > 0 ? numerator_ * 16 / denominator_ : 0; }

    // ---- the dialog's choices ----
    /// Key -7..7 and mode; other keys are refused.
    bool SetKey(int sharps, bool minor);
    /// A metre the score can hold with a bar of at least a sixteenth (numerator 1-127, denominator a
    /// power of two up to 64); others are refused.
    bool SetTimeSignature(int numerator, int denominator);
    int GetAnacrusis() const { return anacrusis_; }
    /// Anacrusis in 32nd notes, 0-63. The scan sets it from a file that opens with a shorter bar of its
    /// own metre (as notation programs write an upbeat), and sets the metre of the bars after it.
    bool SetAnacrusis(int thirtySeconds);
    int GetStretch() const { return stretch_; }
    /// Stretch factor 2 (unstretched), 3, 4, 6 or 8.
    bool SetStretch(int factor);
    int GetVoiceTrack(int v) const;
    /// Voice v takes record `track` (kNoTrack: none).
    bool SetVoiceTrack(int v, int track);
    int GetStrategy(int v) const;
    /// 0-7 or a pitch entry 8-55 of the voice's strategy list.
    bool SetStrategy(int v, int strategy);
    /// Rebuilds every record's preview with the current metre, anacrusis and stretch.
    void QuantiseTracks();

    // ---- records ----
    int GetTrackCount() const { return static_cast<int>(tracks_.size()); }
    const MidiTrack& GetTrack(int i) const { return *tracks_[static_cast<std::size_t>(i)]; }

private:
    struct ChunkState;
    void ResetFields();
    int ScanChunk(int chunk, std::span<const std::uint8_t> events);
    int TakeMetaEvent(ChunkState& state, int chunk, std::uint64_t time, std::uint8_t type,
                      std::span<const std::uint8_t> data);
    int TakeTimeSignature(int chunk, std::uint64_t time, std::span<const std::uint8_t> data);
    /// An upbeat: a first time signature at the start whose bar ends where the chunk's next time
    /// signature, of a longer bar, begins. That next metre becomes the file's, the short bar the
    /// anacrusis.
    void TakeUpbeat();
    void ClassifyText(std::string_view text);
    void TakeChannelMessage(ChunkState& state, int chunk, int kind, int channel, std::uint8_t data1,
                            std::uint8_t data2, std::uint32_t time);
    void SetDefaultChoices();

    CVarnelDoc& document_;
    std::string path_;
    std::string bytes_;
    std::uint16_t format_ = 0;
    std::uint16_t chunkCount_ = 0;
    std::uint16_t division_ = 0;
    std::uint32_t firstOnset_ = 0;
    std::string infoText_;
    int textLevel_ = 0;
    std::uint8_t barLineMarker_ = 0;
    std::uint8_t fermataMarker_ = 0;
    int key_ = 0;
    std::uint8_t minor_ = 0;
    int numerator_ = 4;
    int denominator_ = 4;
    bool timeSignatureSeen_ = false;
    /// The first time signature's chunk and time, and the next one in that chunk (numerator 0: none).
    int timeSignatureChunk_ = -1;
    std::uint64_t timeSignatureTime_ = 0;
    struct NextMetre {
        std::uint64_t time = 0;
        int numerator = 0;
        int denominator = 0;
    } nextMetre_;
    std::uint32_t microsecondsPerQuarter_ = 0;
    bool keySeen_ = false;
    int anacrusis_ = 0;
    int stretch_ = 2;
    int cutVoice_ = -1;
    int thirtySecondsPerQuarter_ = 8;
    std::vector<std::unique_ptr<MidiTrack>> tracks_;
    int voiceTracks_[kVoiceCount] = {kNoTrack, kNoTrack, kNoTrack, kNoTrack};
    int strategies_[kVoiceCount] = {0, 0, 0, 0};
};
