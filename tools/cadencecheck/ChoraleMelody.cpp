// The melody of a chorale file: reading the soprano and sampling it into melody patterns.
#include "tools/cadencecheck/ChoraleMelody.h"

#include "model/values/KeyTables.h"
#include "model/values/Tonart.h"
#include "tools/chorales/ChoraleJson.h"

#include <algorithm>

namespace {

// The C++ remainder keeps the dividend's sign, so the modulus is added before a second reduction:
// Mod(-1, 12) goes from -1 to 11. The modulus must be positive.
int Mod(int value, int modulus) {
    return ((value % modulus) + modulus) % modulus;
}

} // namespace

std::optional<ChoraleMelody> ChoraleMelody::Read(const std::filesystem::path& file, std::string& error) {
    ChoraleRecord record;
    if (!LoadChorale(file, record, error)) {
        return std::nullopt;
    }
    std::vector<Element> elements;
    for (const ChoraleNote& n : record.voices[0]) {
        // Rests get pitch -1 whatever key the record holds; the phrase and pitch tests below rely
        // on that marker.
        elements.push_back(Element{n.t48, n.d48, n.IsRest() ? -1 : n.key, n.fermata});
    }
    if (elements.empty()) {
        error = file.string() + ": the soprano is empty";
        return std::nullopt;
    }
    const int firstBarLine = record.bars.empty() ? 0 : record.bars.front();
    return ChoraleMelody(std::move(elements), GetKeyTonicPitchClass(Tonart(record.keysig, record.minor)),
                         record.minor, firstBarLine);
}

ChoraleMelody::ChoraleMelody(std::vector<Element> elements, int tonic, bool minor, int firstBarLine)
    : elements_(std::move(elements)), tonic_(tonic), minor_(minor), firstBarLine_(firstBarLine) {
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        // Each element's index is repeated once per time unit: lengths 12 and 6 give twelve 0s,
        // then six 1s. A time indexes this grid directly, which holds only if the elements start
        // at 0 without gaps.
        grid_.insert(grid_.end(), static_cast<std::size_t>(std::max(0, elements_[k].length)),
                     static_cast<int>(k));
    }
    length_ = static_cast<int>(grid_.size());
    // A phrase starts after each fermata note; a rest right after it still belongs to the ending phrase.
    phraseStarts_.push_back(0);
    // With a fermata note at 36, a rest at 48 and a note at 60, the next phrase starts at 60. Just
    // one rest is absorbed; a second one in a row would start the phrase itself.
    bool afterFermata = false;
    bool restTaken = false;
    for (const Element& e : elements_) {
        if (afterFermata && !restTaken && e.pitch == -1) {
            restTaken = true;
            continue;
        }
        if (afterFermata && e.onset > phraseStarts_.back()) {
            phraseStarts_.push_back(e.onset);
        }
        afterFermata = e.fermata;
        restTaken = false;
    }
    phraseStarts_.push_back(length_);
}

std::vector<int> ChoraleMelody::FermataElements() const {
    std::vector<int> found;
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        if (elements_[k].fermata) {
            found.push_back(static_cast<int>(k));
        }
    }
    return found;
}

// The closing entry of phraseStarts_ is no phrase, so an onset at or past the end yields the last
// real start.
int ChoraleMelody::PhraseStartOf(int onset) const {
    int start = 0;
    for (const int s : phraseStarts_) {
        if (s <= onset && s < length_) {
            start = s;
        }
    }
    return start;
}

std::vector<int> ChoraleMelody::TimePoints(int distance) const {
    const int step = std::max(1, distance * kUnitsPerSixteenth);
    std::vector<int> points;
    // The bar line is reduced modulo the step so that points before it count too: with step 12, a
    // bar line at 15 gives 3, 15, 27.
    for (int t = Mod(firstBarLine_, step); t < length_; t += step) {
        points.push_back(t);
    }
    return points;
}

int ChoraleMelody::PitchClassAt(int time) const {
    if (time < 0 || time >= length_) {
        return -1;
    }
    const Element& e = elements_[static_cast<std::size_t>(grid_[static_cast<std::size_t>(time)])];
    return e.pitch < 0 ? -1 : Mod(e.pitch - tonic_, 12);
}

// True just at a note's onset; held time and rests give false.
bool ChoraleMelody::IsStruckAt(int time) const {
    if (time < 0 || time >= length_) {
        return false;
    }
    const Element& e = elements_[static_cast<std::size_t>(grid_[static_cast<std::size_t>(time)])];
    return e.pitch >= 0 && e.onset == time;
}

Tonmuster ChoraleMelody::BuildPattern(int t, int step, bool& lastPhrase) const {
    Tonmuster pattern;
    step = std::max(step, 1);
    // Only whole steps are sampled: 50 units at step 12 give four tones and end at 48. A start at
    // or past the end leaves the pattern empty.
    const int n = std::max(0, (length_ - t) / step);
    const int end = std::min(t + n * step, length_);
    for (int k = 0; k < end - t; k += step) {
        pattern.tones.push_back(PitchClassAt(t + k));
        pattern.marks.push_back(0);
    }
    if (pattern.tones.empty()) {
        pattern.fermata = 0;
        lastPhrase = true;
        return pattern;
    }
    const std::vector<int> fermatas = FermataElements();
    const bool windowHasFermata = std::any_of(fermatas.begin(), fermatas.end(), [&](int k) {
        const int onset = elements_[static_cast<std::size_t>(k)].onset;
        return onset >= t && onset < end;
    });
    int phraseEnd = length_;
    lastPhrase = true;
    // Without a fermata onset in the sampled window, the melody's end serves as the phrase end.
    if (windowHasFermata) {
        // The phrase containing t ends where the next phrase starts.
        std::size_t p = 0;
        while (p + 1 < phraseStarts_.size() && phraseStarts_[p + 1] <= t) {
            ++p;
        }
        phraseEnd = phraseStarts_[std::min(p + 1, phraseStarts_.size() - 1)];
        // Phrases are matched to fermatas by count: with four fermatas, the phrase at index 3 is
        // the last.
        lastPhrase = p + 1 == fermatas.size();
    }
    // Walks back from the phrase's last unit over rests and held time to its last struck note.
    // From t = 0 with phrase end 60 and that note at 36, the offset falls from 59 to 36, which is
    // index 6 at step 6.
    int offset = phraseEnd - 1 - t;
    while (offset >= 1 && !IsStruckAt(t + offset)) {
        --offset;
    }
    offset = std::max(offset, 0);
    pattern.fermata = offset / step > static_cast<int>(pattern.tones.size()) ? -1 : offset / step;
    return pattern;
}
