// One `chord` or `rest` of a notation file read as an element of a voice.
#include "document/DocFileContents.h"
#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/NotationReader.h"
#include "model/score/CNotePause.h"
#include "model/values/KeyTables.h"
#include "model/values/Lengths.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr int kTrebleLineOffset = 27;
constexpr int kBassLineOffset = 15;
constexpr int kLowestOctave = 2;
/// Octaves above this give no staff line a voice holds; the bound keeps the arithmetic in range.
constexpr int kHighestOctave = 100;
/// The highest MIDI key (G10 here, where middle C is C5 and key 60).
constexpr int kHighestKey = 127;
constexpr long long kFineTimePerWhole = kUnitsPerWhole * kFineTimePerUnit;
/// Bounds of the values whose time is still worked out for an element that is not read.
constexpr int kMaxFractionNumerator = 64;
constexpr int kMaxDots = 6;

constexpr std::string_view kAboveHighestKey = "a note above the highest key";
constexpr std::string_view kTooLowForStaff = "a note too low for its staff";
constexpr std::string_view kUnreadablePitch = "a note without a readable pitch";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view AttributeOf(const XMLNode& node, std::string_view name) {
    const std::string* value = node.GetAttribute(name);
    return value != nullptr ? std::string_view(*value) : std::string_view();
}

/// The length of `base` and how many elements it stands for; false for a value not read.
bool ReadBase(std::string_view base, int barLength, int& length, long long& count) {
    struct Fraction {
        std::string_view text;
        int length;
        int count;
    };
    static constexpr std::array<Fraction, 6> kFractions = {
        {{"1/16", 3, 1}, {"1/8", 6, 1}, {"1/4", 12, 1}, {"1/2", 24, 1}, {"1/1", 48, 1}, {"2/1", 48, 2}}};
    for (const Fraction& fraction : kFractions) {
        if (base == fraction.text) {
            length = fraction.length;
            count = fraction.count;
            return true;
        }
    }
    if (base.find('/') != std::string_view::npos) {
        return false;
    }
    const int bars = ParseDecimal(base);
    if (bars < 1) {
        return false;
    }
    length = barLength;
    count = bars;
    return true;
}

/// The name of a plain note value of `base` ("sixteenth"); empty for any other.
std::string_view ValueName(std::string_view base) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNames = {
        {{"1/16", "sixteenth"},
         {"1/8", "eighth"},
         {"1/4", "quarter"},
         {"1/2", "half"},
         {"1/1", "whole"},
         {"2/1", "double whole"}}};
    for (const auto& [text, name] : kNames) {
        if (base == text) {
            return name;
        }
    }
    return {};
}

/// The time a `duration` writes, in fine time, also for a value the score has no place for; -1 when
/// it writes none plainly (no `base`, a value beyond the bounds, a tuplet other than a triplet).
long long WrittenFineTime(const XMLNode* duration, int barLength) {
    if (duration == nullptr || !duration->HasAttribute("base")) {
        return -1;
    }
    if (EqualsIgnoringCase(AttributeOf(*duration, "noDuration"), "true")) {
        return 0;
    }
    const std::string_view base = AttributeOf(*duration, "base");
    long long time = 0;
    if (const std::size_t slash = base.find('/'); slash != std::string_view::npos) {
        const long long numerator = ParseDecimal(base.substr(0, slash));
        const long long denominator = ParseDecimal(base.substr(slash + 1));
        if (numerator < 1 || numerator > kMaxFractionNumerator || denominator < 1 ||
            kFineTimePerWhole * numerator % denominator != 0) {
            return -1;
        }
        time = kFineTimePerWhole * numerator / denominator;
    } else {
        const long long bars = ParseDecimal(base);
        if (bars < 1) {
            return -1;
        }
        time = bars * barLength * kFineTimePerUnit;
    }
    if (duration->HasAttribute("dots")) {
        const int dots = ParseDecimal(AttributeOf(*duration, "dots"));
        if (dots < 0 || dots > kMaxDots) {
            return -1;
        }
        // Each dot adds half of what the one before added: (2^(d+1) - 1) / 2^d of the value.
        const long long part = 1LL << dots;
        if (time * (2 * part - 1) % part != 0) {
            return -1;
        }
        time = time * (2 * part - 1) / part;
    }
    if (const XMLNode* tuplet = duration->FindChild("tuplet")) {
        if (AttributeOf(*tuplet, "count") != "3" || time * 2 % 3 != 0) {
            return -1;
        }
        time = time * 2 / 3;
    }
    return time;
}

/// Steps 1-3 of the reading: the length and count of `duration`; the reason when the score cannot
/// hold it.
std::string ReadLength(const XMLNode* duration, bool rest, int barLength, int& length, long long& count) {
    const std::string word = rest ? "rest" : "note";
    if (duration == nullptr || !duration->HasAttribute("base")) {
        return "a " + word + " without a length cannot be held";
    }
    if (EqualsIgnoringCase(AttributeOf(*duration, "noDuration"), "true")) {
        return "a " + word + " that takes no time cannot be held";
    }
    const std::string_view base = AttributeOf(*duration, "base");
    if (!ReadBase(base, barLength, length, count)) {
        return "a " + word + " value of " + std::string(base) + " cannot be held";
    }
    if (duration->HasAttribute("dots")) {
        const std::string_view dots = AttributeOf(*duration, "dots");
        if (dots != "1") {
            return "a " + word + " with " + std::string(dots) + " dots cannot be held";
        }
        // Half of an odd length falls between the units of the score.
        if (length % 2 != 0 || length < 4) {
            const std::string_view name = ValueName(base);
            return name.empty() ? "a dotted " + word + " of " + std::string(base) + " bars cannot be held"
                                : "a dotted " + std::string(name) + (rest ? " rest" : "") + " cannot be held";
        }
        length += length / 2;
    }
    if (const XMLNode* tuplet = duration->FindChild("tuplet"); tuplet != nullptr) {
        const std::string_view tupletCount = AttributeOf(*tuplet, "count");
        if (tupletCount != "3") {
            return "a tuplet of " + std::string(tupletCount) + " cannot be held";
        }
    }
    return {};
}

/// Fermata and volta from the element's free objects.
void ReadDrawObjects(const XMLNode& element, CNotePause& note) {
    const XMLNode* drawObjects = element.FindChild("drawObjects");
    if (drawObjects == nullptr) {
        return;
    }
    for (const XMLNode* object : drawObjects->FindChildren("drawObj")) {
        if (const XMLNode* text = object->FindChild("text")) {
            const XMLNode* font = text->FindChild("font");
            const XMLNode* content = text->FindChild("content");
            if (font != nullptr && font->HasAttribute("face") && content != nullptr) {
                const std::string value = content->GetText();
                if (((value == "u" || value == "k") && AttributeOf(*font, "face") == kNotationFermataFace) ||
                    value == ",") {
                    note.fermata = 1;
                }
            }
        }
        if (const XMLNode* volta = object->FindChild("volta")) {
            ReadIntAttribute(*volta, "firstNumber", note.volta);
        }
    }
}

/// The staff line and the key (the letter's semitone, 12 per octave, so that middle C, "C5", is 60) of a
/// `pitch` text; the reason for anything but a letter C to B with an octave from 2 that gives a line
/// inside the staff range.
std::string_view ReadPitch(std::string_view pitch, bool treble, int& line, int& key) {
    static constexpr std::string_view kLetters = "CDEFGAB";
    const std::size_t step = pitch.empty() ? std::string_view::npos : kLetters.find(pitch.front());
    if (step == std::string_view::npos) {
        return kUnreadablePitch;
    }
    const int octave = ParseDecimal(pitch.substr(1));
    if (octave > kHighestOctave) {
        return kAboveHighestKey;
    }
    if (octave < kLowestOctave) {
        return kTooLowForStaff;
    }
    line = static_cast<int>(step) + octave * 7 - (treble ? kTrebleLineOffset : kBassLineOffset);
    key = octave * 12 + kMajorScaleSemitones[step];
    if (line < 0) {
        return kTooLowForStaff;
    }
    return line > kMaxStaffLine ? kAboveHighestKey : std::string_view();
}

/// Step 4 of the reading: a `tuplet` (of 3, as ReadLength has seen) makes the note a triplet member
/// of two thirds of its written length. Which group it belongs to is decided by the run of members it
/// stands in, once the run ends (SplitTripletRun), so it is marked an inner member until then.
void ReadTriplet(const XMLNode& duration, CNotePause& note) {
    if (duration.FindChild("tuplet") == nullptr) {
        return;
    }
    note.triplet = CNotePause::kTripletInner;
    note.length = note.length * 2 / 3;
}

/// Head `index` of a chord; null when it has fewer.
const XMLNode* HeadOf(const XMLNode& element, int index) {
    const XMLNode* heads = element.FindChild("heads");
    if (heads == nullptr) {
        return nullptr;
    }
    for (int c = 0; c < heads->GetChildCount(); ++c) {
        const XMLNode* child = heads->GetChild(c)->AsElement();
        if (child != nullptr && child->GetName() == "head" && index-- == 0) {
            return child;
        }
    }
    return nullptr;
}

/// Steps 7-10: beam, tie, pitch and written accidental of a chord's head; the reason when it cannot be
/// read.
std::string_view ReadHead(const XMLNode& element, const XMLNode& head, bool treble, bool& tie,
                          CNotePause& note) {
    const XMLNode* beam = element.FindChild("beam");
    note.beam = beam != nullptr && AttributeOf(*beam, "group") == "force" ? 1 : 0;
    if (const XMLNode* tieNode = head.FindChild("tie")) {
        if (tieNode->HasAttribute("begin")) {
            if (AttributeOf(*tieNode, "begin") == "true") {
                tie = true;
            }
        } else if (AttributeOf(*tieNode, "end") == "true") {
            tie = false;
        }
    }
    note.tie = tie ? 1 : 0;
    int key = 0;
    if (!head.HasAttribute("pitch")) {
        return kUnreadablePitch;
    }
    if (const std::string_view problem = ReadPitch(AttributeOf(head, "pitch"), treble, note.line, key);
        !problem.empty()) {
        return problem;
    }
    int step = 0;
    if (const XMLNode* alter = head.FindChild("alter")) {
        step = ParseDecimal(AttributeOf(*alter, "step"));
        if (step < -2 || step > 2) {
            return "an accidental beyond a double flat or sharp";
        }
    }
    // A note above the MIDI keys can be neither played nor written again, and nothing is composed
    // around it: it is dropped as a note below the staff is.
    if (key + step > kHighestKey) {
        return kAboveHighestKey;
    }
    // Every note carries its sign until the redundant ones are taken away after reading.
    note.accidental = step != 0 ? step : CNotePause::kNaturalSign;
    return {};
}

} // namespace

bool ReadNotationElement(const XMLNode& element, int head, bool treble, int barLength, bool& tie,
                         CNotePause& note, long long& count, bool& headMissing, NotationElementFault& fault) {
    count = 1;
    headMissing = false;
    fault = NotationElementFault();
    note = CNotePause(element.GetName() == "rest" ? CNotePause::kRest : 0, 0, 0, 0, false, 0);
    const XMLNode* duration = element.FindChild("duration");
    fault.what = ReadLength(duration, note.IsRest(), barLength, note.length, count);
    if (!fault.what.empty()) {
        fault.fineTime = WrittenFineTime(duration, barLength);
        return false;
    }
    ReadTriplet(*duration, note);
    // A fermata over a chord holds every note of it.
    ReadDrawObjects(element, note);
    if (note.IsRest()) {
        return true;
    }
    const XMLNode* read = HeadOf(element, head);
    if (read == nullptr && head > 0 && HeadOf(element, 0) != nullptr) {
        // The chord has no note for this voice: it rests, and a tie into it ends.
        headMissing = true;
        tie = false;
        note.pitch = CNotePause::kRest;
        return true;
    }
    fault.lengthRead = true;
    fault.what = read == nullptr ? "a chord without a note" : ReadHead(element, *read, treble, tie, note);
    return fault.what.empty();
}
