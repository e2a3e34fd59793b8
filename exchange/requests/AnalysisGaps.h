// What a harmonic analysis of a score could not describe, said in the reply.
#pragma once

#include <string>
#include <vector>

class CVarnelDoc;

/// The bars (from 1) of [start, end) in which fewer than three voices ever sound together. The analysis
/// names a harmony from three tones of a chord, or two with the root doubled, so it needs three voices.
std::vector<int> BarsWithFewerThanThreeVoices(const CVarnelDoc& doc, int start, int end);

/// Bar numbers as text, runs joined: "bar 2", "bars 1-24", "bars 3, 21-24".
std::string BarsText(const std::vector<int>& bars);

/// What an analysis of [start, end) left without a description, once it has written its symbols.
struct AnalysisGaps {
    /// No harmony is described anywhere: the analysis is no answer.
    bool nothingDescribed = false;
    /// Why nothing is described, or which bars were left without a description (empty when none).
    std::string text;
};

AnalysisGaps FindAnalysisGaps(const CVarnelDoc& doc, int start, int end);
