// The function-theory dialog: a harmony symbol as function, secondary function, bass, added tones
// and the shortened flag.
#pragma once

#include "document/ui/CAllgFunktionDlg.h"
#include "harmony/ui/FunktDialogFields.h"

class QCheckBox;

/// Dialog 128 "Function name". The caller fills `fields` (from CVarnelDoc::GetFunktionAsStandard) and
/// after OK stores them (CVarnelDoc::SetFunktionStandard).
class CFunktDlg : public CAllgFunktionDlg {
public:
    static constexpr int kDialogId = 128;
    static constexpr int kIdFunction = 139;
    static constexpr int kIdInter = 144;
    static constexpr int kIdBass = 140;
    static constexpr int kIdAddedTone1 = 137;
    static constexpr int kIdAddedTone2 = 138;
    static constexpr int kIdShorten = 143;

    explicit CFunktDlg(CVarnelDoc* document, QWidget* parent = nullptr);

    FunktionFields fields;

    void LoadSymbol(int n) override;
    void LoadEmpty() override;
    void StoreSymbol(int n, const std::optional<Tonart>& symbolKey) override;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    void Show(unsigned shown);

    QLineEdit* function_;
    QLineEdit* inter_;
    QLineEdit* bass_;
    QLineEdit* tones_[2];
    QCheckBox* shorten_;
};
