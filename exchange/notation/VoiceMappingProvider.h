// The choice of which voices of a notation file become the score's soprano, alto, tenor and bass.
#pragma once

#include "exchange/notation/SourceVoices.h"

#include <map>
#include <string>

/// Asked by the notation-file reader which voice of the file goes to which voice of the score. The
/// key of voice k of staff i (staves counted within their system, from 0) is i × 100 + k, and
/// of the n-th notes (from 0) of its chords i × 100 + n × 10 + k (NotationSourceVoice::Key); the
/// targets are 0 soprano to 3 bass. The import sets the source name, the reader announces every voice
/// (AddVoice) and then asks once for the mapping (GetMapping).
class VoiceMappingProvider {
public:
    virtual ~VoiceMappingProvider() = default;

    /// The name of the file being imported, for the dialog's caption.
    virtual void SetSourceName(const std::string& name) = 0;
    /// One voice of the file (or one note of a voice's chords), in reading order.
    virtual void AddVoice(const NotationSourceVoice& voice) = 0;
    /// Fills `mapping` (key → target voice). False stops the import; true with an empty mapping imports
    /// nothing.
    virtual bool GetMapping(std::map<int, int>& mapping) = 0;

protected:
    VoiceMappingProvider() = default;
    VoiceMappingProvider(const VoiceMappingProvider&) = default;
    VoiceMappingProvider& operator=(const VoiceMappingProvider&) = default;
};

/// The provider of the batch requests: the first voice of the first staff becomes the melody voice;
/// the source name and the announced voices are ignored.
class MelodyVoiceMapper final : public VoiceMappingProvider {
public:
    explicit MelodyVoiceMapper(int melodyVoice) : melodyVoice_(melodyVoice) {}

    void SetSourceName(const std::string&) override {}
    void AddVoice(const NotationSourceVoice&) override {}
    /// Enters key 0 → the melody voice (other entries already there stay) and returns true.
    bool GetMapping(std::map<int, int>& mapping) override {
        mapping[0] = melodyVoice_;
        return true;
    }

private:
    int melodyVoice_;
};
