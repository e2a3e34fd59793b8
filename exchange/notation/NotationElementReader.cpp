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
/// `pitch` text; false for anything but a letter C to B with an octave from 2 that gives a line inside
/// the staff range.
bool ReadPitch(std::string_view pitch, bool treble, int& line, int& key) {
    static constexpr std::string_view kLetters = "CDEFGAB";
    if (pitch.empty()) {
        return false;
    }
    const std::size_t step = kLetters.find(pitch.front());
    if (step == std::string_view::npos) {
        return false;
    }
    const int octave = ParseDecimal(pitch.substr(1));
    if (octave < kLowestOctave || octave > kHighestOctave) {
        return false;
    }
    line = static_cast<int>(step) + octave * 7 - (treble ? kTrebleLineOffset : kBassLineOffset);
    key = octave * 12 + kMajorScaleSemitones[step];
    return line >= 0 && line <= kMaxStaffLine;
}

/// Step 4 of the reading: a `tuplet` of 3 makes the note a member of a triplet group.
void ReadTriplet(const XMLNode& duration, CNotePause& note, int& tripletRemainder) {
    const XMLNode* tuplet = duration.FindChild("tuplet");
    if (tuplet == nullptr || AttributeOf(*tuplet, "count") != "3") {
        tripletRemainder = 0;
        return;
    }
    const int written = note.length;
    const bool starts = tripletRemainder <= 0;
    if (starts) {
        tripletRemainder = 3 * written;
    }
    tripletRemainder -= written;
    if (starts) {
        note.triplet = CNotePause::kTripletFirst;
    } else if (tripletRemainder > 0) {
        note.triplet = CNotePause::kTripletInner;
    } else {
        note.triplet = CNotePause::kTripletLast;
        tripletRemainder = 0;
    }
    note.length = written * 2 / 3;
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

/// Steps 7-10: beam, tie, pitch and written accidental of a chord's head.
bool ReadHead(const XMLNode& element, const XMLNode& head, bool treble, bool& tie, CNotePause& note) {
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
    if (!head.HasAttribute("pitch") || !ReadPitch(AttributeOf(head, "pitch"), treble, note.line, key)) {
        return false;
    }
    int step = 0;
    if (const XMLNode* alter = head.FindChild("alter")) {
        step = ParseDecimal(AttributeOf(*alter, "step"));
        if (step < -2 || step > 2) {
            return false;
        }
    }
    // A note above the MIDI keys can be neither played nor written again, and nothing is composed
    // around it: it is dropped as a note below the staff is.
    if (key + step > kHighestKey) {
        return false;
    }
    // Every note carries its sign until the redundant ones are taken away after reading.
    note.accidental = step != 0 ? step : CNotePause::kNaturalSign;
    return true;
}

} // namespace

bool ReadNotationElement(const XMLNode& element, int head, bool treble, int barLength, bool& tie,
                         int& tripletRemainder, CNotePause& note, long long& count, bool& headMissing) {
    count = 1;
    headMissing = false;
    note = CNotePause(element.GetName() == "rest" ? CNotePause::kRest : 0, 0, 0, 0, false, 0);
    const XMLNode* duration = element.FindChild("duration");
    if (duration == nullptr || !duration->HasAttribute("base") ||
        EqualsIgnoringCase(AttributeOf(*duration, "noDuration"), "true")) {
        return false;
    }
    if (!ReadBase(AttributeOf(*duration, "base"), barLength, note.length, count)) {
        return false;
    }
    if (duration->HasAttribute("dots")) {
        if (AttributeOf(*duration, "dots") != "1" || note.length % 2 != 0 || note.length < 4) {
            return false;
        }
        note.length += note.length / 2;
    }
    ReadTriplet(*duration, note, tripletRemainder);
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
    return read != nullptr && ReadHead(element, *read, treble, tie, note);
}
