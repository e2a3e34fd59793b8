// The rules of the voice-assignment dialog of a notation import.
#include "exchange/notation/ImportVoiceChoices.h"

#include "model/app/StringTable.h"

#include <utility>

namespace {

// Keeps a target-voice choice for each source voice and turns the choices into a map from source
// key to target. AddVoice grows two parallel vectors together, so one row number indexes both the
// entry and its choice. Preset fills in the defaults, Choose changes one row while keeping a voice
// from having two sources, and MakeMapping reads the result.
constexpr int kVoiceStringId = 33163;
// The order matters: the name at index i is offered as choice i + 1, because GetChoiceTexts puts
// "---" in front.
constexpr int kVoiceNameIds[] = {32884, 32888, 33247, 33041}; // soprano, alto, tenor, bass

} // namespace

CImportVoiceEntry::CImportVoiceEntry(NotationSourceVoice voice) : source(std::move(voice)) {
    label = (source.instrument.empty() ? source.layout : source.instrument) + ", " +
            std::to_string(source.voice + 1);
    if (source.notes > 1) {
        label += ", note " + std::to_string(source.note + 1);
    }
}

void ImportVoiceChoices::AddVoice(const NotationSourceVoice& voice) {
    entries_.emplace_back(voice);
    choices_.push_back(kNone);
}

void ImportVoiceChoices::Preset() {
    std::vector<NotationSourceVoice> voices;
    for (const CImportVoiceEntry& entry : entries_) {
        voices.push_back(entry.source);
    }
    const std::vector<int> targets = DefaultVoiceTargets(voices);
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        // Targets count from 0 and choices from 1: target 0 becomes choice 1, and a target of -1
        // becomes kNone.
        choices_[row] = targets[row] + 1;
    }
}

int ImportVoiceChoices::GetChoice(int row) const {
    return row >= 0 && row < GetRowCount() ? choices_[static_cast<std::size_t>(row)] : kNone;
}

void ImportVoiceChoices::SetChoice(int row, int choice) {
    if (row >= 0 && row < GetRowCount()) {
        // A choice outside 0..4 is stored as kNone. Other rows are not compared here; only Choose
        // resolves duplicates.
        choices_[static_cast<std::size_t>(row)] = choice >= 0 && choice < kChoiceCount ? choice : kNone;
    }
}

std::vector<int> ImportVoiceChoices::Choose(int row, int choice) {
    std::vector<int> cleared;
    SetChoice(row, choice);
    // Any number of rows may hold "---", so clearing a row takes nothing from the others.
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
            // Should two rows share a key, the later row's choice replaces the earlier one.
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
