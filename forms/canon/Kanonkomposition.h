// The canon composer: a harmonised section strung into one melody that the voices sing one after the
// other, a segment apart, as a perpetual canon.
#pragma once

#include "model/lists/Notenliste.h"

#include <array>
#include <vector>

class Ambitus;
class Satzkontext;
struct CanonPar;
struct KompPar;

/// Builds a canon on the working context of the canon command, whose voice grids hold the section
/// [sectionStart, sectionEnd) harmonised and set in four voices, and after it the repeated segments
/// the options' `theme` entries ask for. The constructor does all the work and replaces the context's
/// grids by the canon.
///
/// Values from the document are brought into range first: `nr_of_voices` into 1-4, each `voice_cue`
/// and `theme` entry into 0-3, the melody voice into 0-3. Observes the context only while it runs.
class Kanonkomposition {
public:
    static constexpr int kVoiceCount = 4;

    /// Composes. `totalLength` gets the length of voice 0 of the canon, `cycleLength` the length of one
    /// full cycle of entries (segment length x voices). Nothing happens, and neither output is written,
    /// when sectionStart is not below sectionEnd or below 0.
    Kanonkomposition(Satzkontext& context, const KompPar& komp, const Ambitus& ranges, const CanonPar& canon,
                     int sectionStart, int sectionEnd, int melodyVoice, int& totalLength, int& cycleLength);
    Kanonkomposition(const Kanonkomposition&) = delete;
    Kanonkomposition& operator=(const Kanonkomposition&) = delete;

    /// The number of passes written before the closing pass (0 when nothing was composed).
    int GetPassCount() const { return passes_; }

private:
    /// One pass (or the closing pass): segment `segment` of each voice's source appended to it.
    void WritePass(const std::array<int, kVoiceCount>& sources, int segment, int transposition);

    Satzkontext& context_;
    const Ambitus& ranges_;
    int start_ = 0;
    int length_ = 0;
    std::array<Notenliste, kVoiceCount> voices_;
    int passes_ = 0;
};
