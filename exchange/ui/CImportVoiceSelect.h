// The voice-assignment dialog of a notation import: which voice of the file becomes which score voice.
#pragma once

#include "exchange/notation/ImportVoiceChoices.h"
#include "exchange/notation/VoiceMappingProvider.h"
#include "exchange/ui/CListCtrlEx.h"

#include <QDialog>
#include <map>
#include <string>

class QLabel;

/// The dialog "Select voice": one row per voice the reader announces, labelled by instrument (or
/// layout key) and number, with a combo box in the second column offering "---" and the four score
/// voices. The rows start with the voices the reader gives them when nobody chooses (the treble-clef
/// voices from the soprano down, the bass-clef ones the lowest); choosing a voice in one row takes it
/// from any other. OK hands the chosen mapping to the reader; Cancel hands an empty one, so nothing is read.
class CImportVoiceSelect final : public QDialog, public VoiceMappingProvider {
public:
    explicit CImportVoiceSelect(QWidget* parent = nullptr);

    void SetSourceName(const std::string& name) override;
    void AddVoice(const NotationSourceVoice& voice) override;
    /// Shows the dialog modally. The mapping is what OK chose, empty after Cancel; true in both cases.
    bool GetMapping(std::map<int, int>& mapping) override;

    /// Fills the list from the announced voices, with the presets and the caption (done by GetMapping
    /// before the dialog is shown).
    void InitDialog();
    /// OK: the mapping of every row with a voice chosen.
    void accept() override;

    CListCtrlEx* GetList() const { return list_; }
    const std::map<int, int>& GetChosenMapping() const { return chosen_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int kScoreColumn = 1;
    void OnChoiceChanged(int row, int column, int index);
    /// Takes every row's choice from its combo box.
    void ReadChoices();

    CListCtrlEx* list_;
    ImportVoiceChoices choices_;
    std::map<int, int> chosen_;
};
