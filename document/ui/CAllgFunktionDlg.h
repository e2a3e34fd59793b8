// The common base of the harmony-symbol dialogs: the caller's protocol, window placement, the
// previous and next buttons, the Modulation button, the changed flag and the reading of edits when
// they lose the focus.
#pragma once

#include "model/ui/DialogSupport.h"
#include "model/values/Tonart.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

class CVarnelDoc;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;

/// Asks the user for the key of a modulation: the chosen index 0-29 in the key dialog's order (the
/// major keys with 0 to 7 sharps, then those with 1 to 7 flats, then the minor keys likewise), or
/// nothing when the user cancelled. The score view passes one that runs the key dialog; tests pass a
/// scripted one.
using ModulationChooser = std::function<std::optional<int>(QWidget* parent)>;

/// A modal dialog that edits one harmony symbol in one display form. The caller sets the symbol
/// index, the key in force at the symbol, the insert flag, the position (x, y) with move tracking off,
/// and the fields of the form; runs the dialog; and after OK reads the fields, `direction`, `changed`
/// and the position back. The dialog only edits its own fields (and, through the Modulation button,
/// the document's modulations); the caller stores the symbol.
///
/// Every edit is read when it loses the focus (an event filter: a focus loss without a text change
/// counts too). OK, Enter, "<=", "=>" and the Modulation button first read the edit that has the
/// focus, then, unless the dialog refuses an entry (MayClose), run the closing step (OnClose) and
/// close with OK; nothing is read after Cancel.
/// The dialog may run more than once: each showing opens it afresh from the fields.
class CAllgFunktionDlg : public HelpDialog {
public:
    /// The buttons every symbol dialog shares.
    static constexpr int kIdPrevious = 141;
    static constexpr int kIdNext = 142;
    static constexpr int kIdModulation = 4;

    /// `document` is observed; it must outlive the dialog.
    CAllgFunktionDlg(int dialogId, CVarnelDoc* document, QWidget* parent);

    // ---- the caller's protocol ----
    int symbolIndex = 0;
    /// The key in force at the symbol.
    Tonart key;
    /// 1 while a new symbol is inserted.
    int insertFlag = 0;
    /// Set by the dialog: -1 continue with the previous symbol, +1 with the next, 0 stop.
    int direction = 0;
    /// The window position: the caller's on opening, the last recorded move after closing.
    int x = 0;
    int y = 0;
    /// While 1 moves of the window are not recorded; the caller sets it, opening clears it.
    int moveTrackingOff = 1;
    /// 1 once the user changed a field.
    int changed = 0;

    /// The chooser the Modulation button asks; by default the key dialog runs modally.
    void SetModulationChooser(ModulationChooser chooser) { chooser_ = std::move(chooser); }
    CVarnelDoc* GetDocument() const { return document_; }

    // ---- the fields and the document ----
    /// Fills the fields from symbol n as this dialog's form shows it and `key` with the symbol's key;
    /// a symbol the form cannot show opens with the empty fields.
    virtual void LoadSymbol(int n) = 0;
    /// The form's empty fields.
    virtual void LoadEmpty() = 0;
    /// Stores the fields as symbol n in `symbolKey`, or without a key in the key of the symbol before.
    virtual void StoreSymbol(int n, const std::optional<Tonart>& symbolKey) = 0;

    /// Reads the focused edit, runs the closing step and closes with OK.
    void accept() override;
    void reject() override;

protected:
    /// Shows the fields, titles and enabled states; called on every showing.
    virtual void OnOpen() = 0;
    /// The closing step after OK (the edits have been read).
    virtual void OnClose() = 0;
    /// Whether OK may close the dialog, once the focused edit has been read: a dialog refuses a field
    /// it cannot take (saying why) and stays open, its fields as they are.
    virtual bool MayClose() { return true; }

    /// The row of buttons: "<=", "=>", optionally "&Modulation ", then OK, Cancel and "&Help".
    QLayout* MakeSymbolButtons(bool withModulation);
    /// Reads `edit` through `read` whenever it loses the focus (and before closing when it has it).
    void ReadOnFocusOut(QWidget* edit, std::function<void()> read);
    /// Sets the changed flag whenever the user edits the text of `edit`.
    void CountAsChange(QLineEdit* edit);
    /// A narrow edit named by its resource id, holding at most `limit` characters, read through `read`
    /// (with its text) when it loses the focus; with `countsChanges` the user's edits set the changed
    /// flag.
    QLineEdit* MakeFieldEdit(int id, int limit, bool countsChanges,
                             std::function<void(std::string_view)> read);
    /// A label for a control (its mnemonic gives the control the focus).
    QLabel* MakeLabel(const char* text, QWidget* buddy);
    /// Moves of the window are recorded into x and y while move tracking is on.
    void RecordMoves() { recordsMoves_ = true; }
    /// The Modulation button's enabling rule: not while inserting, not after a modulation.
    bool MayModulate() const;
    /// Opening: the title `titleId` (`insertTitleId` while inserting) from the string table, "<="
    /// enabled only when not inserting and the Modulation button by its rule.
    void ShowTitleAndSteps(int titleId, int insertTitleId);

    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseWithDirection(int step);
    void OnModulation();
    void ReadFocusedEdit();

    CVarnelDoc* document_;
    ModulationChooser chooser_;
    std::map<QObject*, std::function<void()>> readers_;
    QPushButton* previous_ = nullptr;
    QPushButton* modulation_ = nullptr;
    bool recordsMoves_ = false;
    /// Set from the closing on: focus losses that hiding the dialog causes are not read.
    bool closing_ = false;
};

/// Shows the key dialog modally over `parent` and answers its choice.
std::optional<int> ChooseModulationKey(QWidget* parent);

/// The dialog of a display mode: 0 function theory, 1 roman numerals, 2 chord degrees, 3 jazz,
/// 4 figured bass (any other mode: function theory).
std::unique_ptr<CAllgFunktionDlg> MakeSymbolDialog(int displayMode, CVarnelDoc* document, QWidget* parent);
