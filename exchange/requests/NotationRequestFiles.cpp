// The request's scores in the notation format: its reader and writer in the two-staff layout.
#include "exchange/requests/NotationRequestFiles.h"

#include "exchange/notation/NotationReader.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/notation/VoiceMappingProvider.h"
#include "model/xml/XMLNode.h"

#include <optional>

namespace {

/// Results are written in two staves, never three voices on one staff.
constexpr bool kTwoStaves = false;

/// The mapper of a melody voice 0-3; none for the reader's own order.
std::optional<MelodyVoiceMapper> MapperFor(int melodyVoice) {
    if (melodyVoice == RequestScoreFiles::kReaderOrder) {
        return std::nullopt;
    }
    return MelodyVoiceMapper(melodyVoice);
}

} // namespace

bool NotationRequestFiles::ReadFile(CVarnelDoc& doc, const std::filesystem::path& path, int melodyVoice,
                                    std::string& problem, NotationReadReport& report) {
    std::optional<MelodyVoiceMapper> mapper = MapperFor(melodyVoice);
    return ImportNotationFile(doc, path, mapper ? &*mapper : nullptr, &problem, &report) == kNotationImported;
}

void NotationRequestFiles::ReadTree(CVarnelDoc& doc, const XMLNode& score, int melodyVoice,
                                    NotationReadReport& report) {
    std::optional<MelodyVoiceMapper> mapper = MapperFor(melodyVoice);
    report = ReadNotationScore(doc, score, mapper ? &*mapper : nullptr);
}

std::unique_ptr<XMLNode> NotationRequestFiles::BuildTree(const CVarnelDoc& doc, bool symbols,
                                                         std::string& problem) {
    return BuildNotationTree(doc, kTwoStaves, symbols, &problem);
}

bool NotationRequestFiles::WriteFile(const CVarnelDoc& doc, const std::filesystem::path& path, bool symbols,
                                     std::string& problem) {
    return ExportNotationFile(doc, path, kTwoStaves, symbols, &problem);
}
