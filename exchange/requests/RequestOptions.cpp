// The option elements of a request read into the document's option records.
#include "exchange/requests/RequestOptions.h"

#include "exchange/requests/RequestWords.h"
#include "model/options/KompPar.h"
#include "model/ranges/Ambitus.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <cstddef>

namespace {

// Indexed by voice number, so the order has to match that of min_pitch and max_pitch: soprano
// first, bass last.
constexpr const char* kRangeNames[Ambitus::kVoiceCount] = {"soprano-range", "alto-range", "tenor-range",
                                                           "bass-range"};
constexpr int kJazzScheme = 3;

// Both ends count as pitches: 0 and 127 pass, -1 and 128 do not.
bool IsPitch(int pitch) {
    return pitch >= 0 && pitch <= kHighestRangePitch;
}

} // namespace

void ApplyComposeOptions(const XMLNode& options, KompPar& komp) {
    if (const std::string* style = options.GetAttribute("harmonization-style")) {
        komp.style = *style;
    }
    // A missing attribute and an unknown word differ here: without the attribute the distance
    // stays, while a word such as "whole" overwrites it with the fallback of 4 sixteenths.
    if (const std::string* rhythm = options.GetAttribute("harmonization-rhythm")) {
        komp.distance = NoteValueWord(*rhythm);
    }
    if (const std::string* strategy = options.GetAttribute("strategy")) {
        komp.choice = StrategyWord(*strategy);
    }
    if (const std::string* cadences = options.GetAttribute("insert-cadences")) {
        komp.cadence = CadenceWord(*cadences);
    }
    if (const std::string* voices = options.GetAttribute("no-voices")) {
        // The voicing search counts voices with it and bounds voice indexes by it.
        const int count = ParseDecimal(*voices);
        // A count out of range is ignored, not clamped: "9" keeps the old number instead of
        // becoming 4.
        if (count >= 1 && count <= kMostVoices) {
            komp.nr_of_voices = count;
        }
    }
    if (const std::string* narrow = options.GetAttribute("prefer-narrow-range")) {
        komp.narrow = NarrowRangeWord(*narrow);
    }
}

void ApplyVoiceRanges(const XMLNode& ranges, TonsatzAmbitus& ambitus) {
    for (std::size_t v = 0; v < Ambitus::kVoiceCount; ++v) {
        const XMLNode* range = ranges.FindChild(kRangeNames[v]);
        if (range == nullptr) {
            continue;
        }
        // Starting from the present bounds lets a request name just one of them, which is then
        // checked against the old other one. With a range of 40 to 60, a "lowest-note" of 65 alone
        // fails 65 <= 60, and the voice keeps 40 to 60.
        int lowest = ambitus.min_pitch[v];
        int highest = ambitus.max_pitch[v];
        ReadIntAttribute(*range, "lowest-note", lowest);
        ReadIntAttribute(*range, "highest-note", highest);
        // The bounds are stored as a pair or not at all, so a rejected request cannot leave a
        // voice half changed; the other voices are still handled.
        if (IsPitch(lowest) && IsPitch(highest) && lowest <= highest) {
            ambitus.min_pitch[v] = lowest;
            ambitus.max_pitch[v] = highest;
        }
    }
}

int ApplyAnalyzeOptions(const XMLNode* options, KompPar& komp) {
    if (options == nullptr) {
        return kJazzScheme;
    }
    if (const std::string* distance = options->GetAttribute("harmonic-analysis-distance")) {
        komp.ana_distance = NoteValueWord(*distance);
    }
    // The schema is returned rather than stored in komp; the caller hands it to the analysis and
    // picks the default display mode by it.
    const std::string* scheme = options->GetAttribute("chord-scheme");
    return scheme != nullptr ? ChordSchemeWord(*scheme) : kJazzScheme;
}
