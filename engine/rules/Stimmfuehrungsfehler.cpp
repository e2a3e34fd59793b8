// One part-writing violation: its message text.
#include "engine/rules/Stimmfuehrungsfehler.h"

#include "model/app/StringTable.h"

#include <array>

namespace {

constexpr int kWarningText = 40000;
constexpr int kErrorText = 40001;
constexpr int kFirstChordText = 40023;
constexpr int kSecondChordText = 40024;

// String-table ids of the rule messages, by rule number.
constexpr std::array<int, Regel::kCount> kRuleTexts = {40002, 40003, 40004, 40005, 40006, 40022, 40007, 40008,
                                                       40009, 40010, 40025, 40011, 40012, 40013, 40014, 40015,
                                                       40016, 40017, 40018, 40019, 40020, 40021};

// Voice names, soprano to bass.
constexpr std::array<int, 4> kVoiceTexts = {32884, 32888, 33247, 33041};

} // namespace

void Stimmfuehrungsfehler::GetText(std::string& text, bool firstChordTag) const {
    text = LoadStringText(warnung != 0 ? kWarningText : kErrorText);
    text += ' ';
    if (regel >= 0 && regel < Regel::kCount) {
        text += LoadStringText(kRuleTexts[static_cast<std::size_t>(regel)]);
    }

    // Voices of the same chord are joined by commas, a change of chord by an arrow.
    bool listed = false;
    int previousChord = 0;
    for (const Stimmfuehrungsbezug& bezug : bezuege) {
        if (bezug.stimme < 0 || bezug.stimme >= Stimmfuehrungsbezug::kWholeChord) {
            continue;
        }
        if (!listed) {
            text += " (";
        } else {
            text += bezug.akkord == previousChord ? ", " : " -> ";
        }
        text += LoadStringText(kVoiceTexts[static_cast<std::size_t>(bezug.stimme)]);
        previousChord = bezug.akkord;
        listed = true;
    }
    if (!listed) {
        return;
    }
    text += ')';
    if (bezuege.GetAt(0).akkord != 0) {
        text += " [";
        text += LoadStringText(firstChordTag ? kFirstChordText : kSecondChordText);
        text += ']';
    }
}
