// The chord-degree dialog: a harmony symbol as degree code, three figures and the third's alteration.
#pragma once

#include "document/ui/CAllgFunktionDlg.h"
#include "harmony/displaymodes/DisplayFields.h"

/// Dialog 174 "Chord theory". The caller fills `fields` (from CVarnelDoc::GetFunktionAsStufen) and
/// after OK stores them (CVarnelDoc::SetFunktionAsStufen); the rules read the mode of `key`.
class CStufenDlg : public CAllgFunktionDlg {
public:
    static constexpr int kDialogId = 174;
    static constexpr int kIdDegree = 173;
    /// The figure edits from top to bottom.
    static constexpr int kIdFigures[StufenFields::kFigureCount] = {137, 138, 140};
    static constexpr int kIdThirdAlteration = 145;

    explicit CStufenDlg(CVarnelDoc* document, QWidget* parent = nullptr);

    /// The chord-degree fields; the constructor's start has every alteration unaltered.
    StufenFields fields;

    void LoadSymbol(int n) override;
    void LoadEmpty() override;
    void StoreSymbol(int n, const std::optional<Tonart>& symbolKey) override;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    void Show(unsigned shown);

    QLineEdit* degree_;
    QLineEdit* figures_[StufenFields::kFigureCount];
    QLineEdit* thirdAlteration_;
};
