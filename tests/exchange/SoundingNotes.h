// The voices of a score as they sound, for comparing a score with what a file read back gives.
#pragma once

#include "document/CVarnelDoc.h"
#include "tests/document/FermataEnds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

/// A note as it sounds: ties merged into one event.
struct Sounding {
    int start;
    int length;
    int pitch; ///< absolute semitones; -1 a rest
    int line;
    bool fermata;
    int volta;
    int triplet; ///< the mark of the first element
    bool operator==(const Sounding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Sounding& s) {
    return out << "{t " << s.start << " len " << s.length << " pitch " << s.pitch << " line " << s.line
               << (s.fermata ? " fermata" : "") << " volta " << s.volta << " triplet " << s.triplet << "}";
}

/// The voice as sounding events: tied notes merged (a fermata on any of them counts), and rests that
/// follow each other.
inline std::vector<Sounding> SoundingOf(const CVarnelDoc& doc, int v) {
    std::vector<Sounding> out;
    int t = 0;
    bool tiedIn = false;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.length <= 0) {
            continue;
        }
        const int pitch = e.IsRest() ? -1 : doc.ToAbsolutePitch(e.pitch);
        const bool restAfterRest = e.IsRest() && !out.empty() && out.back().pitch == -1;
        if ((tiedIn && !out.empty() && !e.IsRest() && out.back().pitch == pitch) || restAfterRest) {
            out.back().length += e.length;
            out.back().fermata = out.back().fermata || e.fermata != 0;
        } else {
            out.push_back({t, e.length, pitch, e.line, e.fermata != 0, e.volta, e.triplet});
        }
        tiedIn = !e.IsRest() && e.tie != 0;
        t += e.length;
    }
    return out;
}

/// Where two lists first differ, in short ("" when they are equal): the index and both entries.
template <typename T>
std::string FirstDifference(const std::vector<T>& got, const std::vector<T>& want) {
    std::ostringstream out;
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        if (i >= got.size() || i >= want.size() || !(got[i] == want[i])) {
            out << "at " << i << " of " << got.size() << "/" << want.size() << ": ";
            out << (i < got.size() ? ::testing::PrintToString(got[i]) : "-") << " instead of "
                << (i < want.size() ? ::testing::PrintToString(want[i]) : "-");
            return out.str();
        }
    }
    return {};
}

/// Bar lines as (time, type).
inline std::vector<std::pair<unsigned, int>> BarLinesOf(const CVarnelDoc& doc) {
    std::vector<std::pair<unsigned, int>> out;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        out.emplace_back(doc.GetTaktstrichTime(i), doc.GetTaktstrichType(i));
    }
    return out;
}

/// The times of the bar lines.
inline std::vector<int> BarTimesOf(const CVarnelDoc& doc) {
    std::vector<int> times;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        times.push_back(static_cast<int>(doc.GetTaktstrichTime(i)));
    }
    return times;
}

/// The notes of a voice as a reading must keep them whichever way its triplet members are bracketed:
/// SoundingOf without the triplet marks.
inline std::vector<Sounding> HeldNotesOf(const CVarnelDoc& doc, int v) {
    std::vector<Sounding> notes = SoundingOf(doc, v);
    for (Sounding& note : notes) {
        note.triplet = 0;
    }
    return notes;
}
