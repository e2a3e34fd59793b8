// The roman-numeral dialog: a harmony symbol as numeral, root and third alterations, inversion,
// added tones and the shortened flag.
#pragma once

#include "document/ui/CAllgFunktionDlg.h"
#include "harmony/displaymodes/DisplayFields.h"

class QCheckBox;

/// Dialog 159 "Roman Numeral". The caller fills `fields` (from CVarnelDoc::GetFunktionAsRoman) and
/// after OK stores them (CVarnelDoc::SetFunktionAsRoman); the rules read the mode of `key`.
class CRomanDlg : public CAllgFunktionDlg {
public:
    static constexpr int kDialogId = 159;
    static constexpr int kIdDegree = 173;
    static constexpr int kIdRootAlteration = 146;
    static constexpr int kIdThirdAlteration = 145;
    static constexpr int kIdInversion = 172;
    static constexpr int kIdAddedTone1 = 137;
    static constexpr int kIdAddedTone2 = 138;
    static constexpr int kIdShorten = 143;

    explicit CRomanDlg(CVarnelDoc* document, QWidget* parent = nullptr);

    /// The roman-numeral fields; the constructor's start has every alteration unaltered.
    RomanFields fields;

    void LoadSymbol(int n) override;
    void LoadEmpty() override;
    void StoreSymbol(int n, const std::optional<Tonart>& symbolKey) override;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    void Show(unsigned shown);

    QLineEdit* degree_;
    QLineEdit* rootAlteration_;
    QLineEdit* thirdAlteration_;
    QLineEdit* inversion_;
    QLineEdit* tones_[2];
    QCheckBox* shorten_;
};
