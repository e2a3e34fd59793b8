// The request's scores in the notation format: its reader and writer in the two-staff layout.
#pragma once

#include "exchange/requests/RequestScoreFiles.h"

/// The score files of the batch run: notation files ("score.xml" in a zip) and inline `score` trees,
/// read with the notation reader (the melody voice through a MelodyVoiceMapper) and written with the
/// notation writer in two staves.
class NotationRequestFiles final : public RequestScoreFiles {
public:
    bool ReadFile(CVarnelDoc& doc, const std::filesystem::path& path, int melodyVoice, std::string& problem,
                  NotationReadReport& report) override;
    void ReadTree(CVarnelDoc& doc, const XMLNode& score, int melodyVoice,
                  NotationReadReport& report) override;
    std::unique_ptr<XMLNode> BuildTree(const CVarnelDoc& doc, bool symbols, std::string& problem) override;
    bool WriteFile(const CVarnelDoc& doc, const std::filesystem::path& path, bool symbols,
                   std::string& problem) override;
};
