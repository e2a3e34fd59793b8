// Example scores for the analysis tests: chorales of the corpus written as score files.
#pragma once

#include "document/CVarnelDoc.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace trainingtest {

/// Writes the corpus chorale `chorale` ("chor001") as a score file into `folder` and returns its path;
/// with `unison` every voice sings the soprano, so no chord sounds.
inline std::string WriteChoraleScore(const std::filesystem::path& folder, const std::string& chorale,
                                     bool unison = false) {
    ChoraleRecord record;
    std::string error;
    EXPECT_TRUE(LoadChorale(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales" / (chorale + ".json"),
                            record, error))
        << error;
    if (unison) {
        for (std::size_t v = 1; v < record.voices.size(); ++v) {
            record.voices[v] = record.voices[0];
        }
    }
    CVarnelDoc doc;
    EXPECT_TRUE(FillDocument(record, doc, ChoraleVoices::kAllFour, error)) << error;
    const std::filesystem::path path = folder / (chorale + (unison ? "-unison" : "") + ".vrn");
    std::ofstream(path, std::ios::binary) << doc.SaveToBytes();
    return path.string();
}

} // namespace trainingtest
