// The placed subject entries of a composed fugue and their description texts.
#include "forms/fugue/Themeneinsatz.h"

#include "model/app/StringTable.h"

#include <algorithm>

namespace {

// String-table ids of the description.
constexpr int kSubject = 33139;
constexpr int kComes = 33140;
constexpr int kDux = 33141;
constexpr int kLeading = 33142;
constexpr int kInverted = 33143;
constexpr int kAugmented = 33144;
constexpr int kShortened = 33145;
constexpr int kStretto = 33146;
constexpr int kTransposition = 33147;
constexpr int kPosition = 33148;
constexpr int kMajor = 33149;
constexpr int kMinor = 33150;
/// "Prime (0 half steps)" .. "Major Seventh (11 half tones)" for 0-11 semitones.
constexpr int kFirstInterval = 33045;
/// "Tonic", "Second" .. "Seventh" for positions 0-6.
constexpr int kFirstDegree = 32826;

// Checks the offset before adding it to the first id, so an out-of-range value yields empty text
// and not an unrelated string from the table.
const char* NameOf(int first, int value, int count) {
    return value >= 0 && value < count ? LoadStringText(first + value) : "";
}

} // namespace

std::string Themeneinsatz::GetDescription() const {
    std::string text = LoadStringText(kSubject);
    text += ' ';
    text += LoadStringText(key.minor != 0 ? kMinor : kMajor);
    text += " (";
    text += LoadStringText(Comes ? kComes : kDux);
    text += ')';
    // The array order is the order of the words in the text. Dauer and Engfuehrung count when they
    // differ from 0, whatever their sign.
    const struct {
        bool holds;
        int id;
    } flags[] = {{Fuehrend, kLeading},
                 {Umkehrung, kInverted},
                 {Notenwertaenderung != 0, kAugmented},
                 {Dauer != 0, kShortened},
                 {Engfuehrung != 0, kStretto}};
    for (const auto& flag : flags) {
        if (flag.holds) {
            text += ", ";
            text += LoadStringText(flag.id);
        }
    }
    // The names lie in consecutive table entries: an Intervall of 7 loads id 33045 + 7 = 33052. An
    // unnamed value still gets its label and colon.
    if (Intervall != 0) {
        text += "\r\n";
        text += LoadStringText(kTransposition);
        text += ": ";
        text += NameOf(kFirstInterval, Intervall, 12);
    }
    if (Lage != 0) {
        text += "\r\n";
        text += LoadStringText(kPosition);
        text += ": ";
        text += NameOf(kFirstDegree, Lage, 7);
    }
    return text;
}

// Searches backwards, so the entry placed latest wins even if another one ends later. A negative
// count means the whole list, and a larger one is cut to its size. Thema::Generate passes the
// count taken before its own entry is added, and uses the index to find what a voice is still busy
// with.
int Themeneinsatzliste::FindLastInVoice(int voice, int count) const {
    const int last = count < 0 ? GetSize() : std::min(count, GetSize());
    for (int i = last - 1; i >= 0; --i) {
        if (ElementAt(i).voice == voice) {
            return i;
        }
    }
    return -1;
}

// Marks keep the order of placement, and each holds its own description text, built here once.
std::vector<EntryMark> ToEntryMarks(const Themeneinsatzliste& entries) {
    std::vector<EntryMark> marks;
    for (const Themeneinsatz& entry : entries) {
        marks.push_back({entry.voice, entry.start, entry.end, entry.GetDescription()});
    }
    return marks;
}
