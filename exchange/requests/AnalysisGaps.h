// What a harmonic analysis of a score could not describe, said in the reply.
#pragma once

#include <string>

class CVarnelDoc;

/// What an analysis of [start, end) left without a description, once it has written its symbols.
struct AnalysisGaps {
    /// No harmony is described anywhere: the analysis is no answer.
    bool nothingDescribed = false;
    /// Why nothing is described, or which bars were left without a description (empty when none).
    std::string text;
};

AnalysisGaps FindAnalysisGaps(const CVarnelDoc& doc, int start, int end);
