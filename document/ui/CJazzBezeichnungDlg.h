// The jazz dialog: a harmony symbol as jazz chord name (root, suffix, alterations, bass).
#pragma once

#include "document/ui/CAllgFunktionDlg.h"
#include "harmony/chordnames/JazzValue.h"

class QComboBox;

/// Dialog 292 "Jazz designation". The caller fills `fields` (from CVarnelDoc::GetFunktionAsJazz) and
/// after OK stores them (CVarnelDoc::SetFunktionJazz). Root and bass are typed as letter names in
/// `key`; the suffixes are free text with the usual ones offered in lists.
class CJazzBezeichnungDlg : public CAllgFunktionDlg {
public:
    static constexpr int kDialogId = 292;
    static constexpr int kIdRoot = 293;
    static constexpr int kIdSuffix = 295;
    static constexpr int kIdAlteration = 296;
    static constexpr int kIdBass = 294;

    explicit CJazzBezeichnungDlg(CVarnelDoc* document, QWidget* parent = nullptr);

    /// Root and bass as scale degrees of `key` (0 none) with a semitone shift each, and the two
    /// suffix texts.
    JazzFields fields;

    void LoadSymbol(int n) override;
    void LoadEmpty() override;
    void StoreSymbol(int n, const std::optional<Tonart>& symbolKey) override;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    void ReadRoot();
    void ReadBass();

    QLineEdit* root_;
    QComboBox* suffix_;
    QComboBox* alteration_;
    QLineEdit* bass_;
};
