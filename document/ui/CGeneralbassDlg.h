// The figured-bass dialog: up to three figures over the bass, each a number with an accidental chosen
// from a row of buttons drawn in the music font.
#pragma once

#include "document/ui/CAllgFunktionDlg.h"
#include "harmony/ui/FigureRows.h"

#include <string>
#include <vector>

class QButtonGroup;

/// Dialog 714 "Figured bass". The caller fills the chord flag, the anticipation flag and the figures
/// (from CVarnelDoc::GetFunktionAsGeneralbass) and after OK stores them
/// (CVarnelDoc::SetFunktionGeneralbass). The dialog records neither changes nor window moves and has
/// no Modulation button; "<=" stays enabled when inserting.
class CGeneralbassDlg : public CAllgFunktionDlg {
public:
    static constexpr int kDialogId = 714;
    /// The number edits from the bottom row up.
    static constexpr int kIdNumbers[figurerows::kRowCount] = {1046, 1047, 1048};
    /// The first suffix button of the bottom row; row r's button k has id kIdFirstButton + 7r + k.
    static constexpr int kIdFirstButton = 425;

    explicit CGeneralbassDlg(CVarnelDoc* document, QWidget* parent = nullptr);

    /// 0: the bass note carries no chord.
    int chordFlag = 0;
    /// 1: the symbol anticipates its bass note.
    int anticipation = 0;
    /// The figures, bottom first.
    std::vector<std::string> figures;

    /// The resource id of suffix button k (0-6) of row r (0 bottom).
    static int ButtonId(int row, int button) { return kIdFirstButton + 7 * row + button; }

    void LoadSymbol(int n) override;
    void LoadEmpty() override;
    void StoreSymbol(int n, const std::optional<Tonart>& symbolKey) override;

protected:
    /// Shows the rows; the bottom row has the focus with its text selected, so that a figure typed at
    /// once replaces the mark of a symbol without chord ("-") or of an anticipation ("/").
    void OnOpen() override;
    void OnClose() override;
    /// A row that holds no figure, mark or accidental is named in a message and keeps the dialog open
    /// with the row selected: it is never taken for another chord.
    bool MayClose() override;

private:
    FigureRows ReadRows() const;
    void ShowRows(const FigureRows& rows);
    void NormaliseRows();

    QLineEdit* numbers_[figurerows::kRowCount];
    QButtonGroup* buttons_[figurerows::kRowCount];
};
