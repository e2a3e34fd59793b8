// The rules of the voice-assignment dialog of a notation import.
#include "exchange/notation/ImportVoiceChoices.h"

#include "model/app/StringTable.h"

#include <utility>

namespace {

constexpr int kVoiceStringId = 33163;
constexpr int kVoiceNameIds[] = {32884, 32888, 33247, 33041}; // soprano, alto, tenor, bass
constexpr int kPresetRows = 4;

} // namespace

CImportVoiceEntry::CImportVoiceEntry(int staffIndex, std::string layoutKey, std::string instrumentName,
                                     int voiceIndex)
    : staff(staffIndex), layout(std::move(layoutKey)), instrument(std::move(instrumentName)),
      voice(voiceIndex) {
    label = (instrument.empty() ? layout : instrument) + ", " + std::to_string(voice + 1);
}

void ImportVoiceChoices::AddVoice(int staff, const std::string& layout, const std::string& instrument,
                                  int voice) {
    entries_.emplace_back(staff, layout, instrument, voice);
    choices_.push_back(kNone);
}

void ImportVoiceChoices::Preset() {
    for (int row = 0; row < GetRowCount(); ++row) {
        choices_[static_cast<std::size_t>(row)] = row < kPresetRows ? row + 1 : kNone;
    }
}

int ImportVoiceChoices::GetChoice(int row) const {
    return row >= 0 && row < GetRowCount() ? choices_[static_cast<std::size_t>(row)] : kNone;
}

void ImportVoiceChoices::SetChoice(int row, int choice) {
    if (row >= 0 && row < GetRowCount()) {
        choices_[static_cast<std::size_t>(row)] = choice >= 0 && choice < kChoiceCount ? choice : kNone;
    }
}

std::vector<int> ImportVoiceChoices::Choose(int row, int choice) {
    std::vector<int> cleared;
    SetChoice(row, choice);
    if (choice <= kNone || choice >= kChoiceCount) {
        return cleared;
    }
    for (int other = 0; other < GetRowCount(); ++other) {
        if (other != row && GetChoice(other) == choice) {
            SetChoice(other, kNone);
            cleared.push_back(other);
        }
    }
    return cleared;
}

std::map<int, int> ImportVoiceChoices::MakeMapping() const {
    std::map<int, int> mapping;
    for (int row = 0; row < GetRowCount(); ++row) {
        const int choice = GetChoice(row);
        if (choice > kNone) {
            mapping[GetEntry(row).GetKey()] = choice - 1;
        }
    }
    return mapping;
}

std::vector<std::string> ImportVoiceChoices::GetChoiceTexts() {
    std::vector<std::string> texts = {"---"};
    for (const int id : kVoiceNameIds) {
        texts.emplace_back(LoadStringText(id));
    }
    return texts;
}

std::string ImportVoiceChoices::GetColumnHeading(int column) {
    return std::string(column == 0 ? "brevant " : "varnel ") + LoadStringText(kVoiceStringId);
}

std::string ImportVoiceChoices::MakeCaption(const std::string& title) const {
    return sourceName_.empty() ? title : title + ": " + sourceName_;
}
