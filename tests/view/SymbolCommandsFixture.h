// Fixture of the score view's context menus and symbol commands: a four-voice score with symbols, and
// a seam that runs the view's dialogs and menus from scripts instead of a person.
#pragma once

#include "harmony/symbols/CFunktionStandard.h"
#include "tests/support/FunctionSymbols.h"
#include "tests/view/ViewInputFixture.h"
#include "view/ui/ModalSeam.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <vector>

/// One item of a tracked menu as the user sees it.
struct MenuItem {
    int id;
    std::string text;
    bool enabled;
    bool operator==(const MenuItem&) const = default;
};

/// Runs each dialog through the next script (the dialog shown, not modal); a dialog the script leaves
/// open is cancelled. Menus are recorded and answered with the item of `menuChoice` (0: none).
class ScriptedSeam : public ModalSeam {
public:
    int RunDialog(QDialog& dialog) override {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        ++dialogRuns;
        if (!scripts.empty()) {
            const std::function<void(QDialog&)> script = scripts.front();
            scripts.pop_front();
            script(dialog);
        }
        if (dialog.isVisible()) {
            dialog.reject();
        }
        return dialog.result();
    }

    QAction* RunMenu(QMenu& menu, const QPoint& screenPosition) override {
        std::vector<MenuItem> items;
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            items.push_back({action->data().toInt(), action->text().toStdString(), action->isEnabled()});
            if (action->data().toInt() == menuChoice && action->isEnabled()) {
                chosen = action;
            }
        }
        menus.push_back(items);
        menuPositions.push_back(screenPosition);
        return chosen;
    }

    std::deque<std::function<void(QDialog&)>> scripts;
    int dialogRuns = 0;
    std::vector<std::vector<MenuItem>> menus;
    std::vector<QPoint> menuPositions;
    int menuChoice = 0;
};

/// Finds a control of a dialog by its id.
template <class Widget>
Widget* ControlOf(const QWidget& dialog, int id) {
    auto* widget = dialog.findChild<Widget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

/// Presses a button of a dialog by its id.
inline void PressButton(const QWidget& dialog, int id) {
    if (auto* button = ControlOf<QPushButton>(dialog, id)) {
        button->click();
    }
}

/// Types into an edit of a dialog (the edit has the focus) and leaves it.
inline void TypeInto(const QWidget& dialog, int id, const QString& text) {
    if (auto* edit = ControlOf<QLineEdit>(dialog, id)) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
}

class SymbolCommandsTest : public ViewInputTest {
protected:
    SymbolCommandsTest() { view->SetModalSeam(&seam); }
    ~SymbolCommandsTest() override {
        if (view) {
            view->SetModalSeam(nullptr);
        }
    }

    /// Four voices of `chords` quarter notes (a C major chord E5 G4 C4 C3 each) and one symbol per
    /// onset, the first ones set to T, S, D ... as given; laid out.
    void MakeScore(int chords, std::initializer_list<int> functions) {
        const bool wasBusy = doc->IsBusy();
        doc->SetBusy(true);
        for (int k = 0; k < chords; ++k) {
            AddNote(0, 64, 17, kQuarter);
            AddNote(1, 55, 12, kQuarter);
            AddNote(2, 48, 20, kQuarter);
            AddNote(3, 36, 13, kQuarter);
        }
        doc->AddFunktionenForOnsets();
        doc->FillFunktionenUpTo(chords - 1);
        int n = 0;
        for (const int type : functions) {
            StoreFunction(*doc, n++, std::nullopt, {.function_type = static_cast<uint8_t>(type)});
        }
        doc->SetBusy(wasBusy);
        view->UpdateAfterEdit();
    }

    /// The layout position of symbol n.
    std::pair<int, int> SymbolPlace(int n) const {
        int line = 0;
        int x = 0;
        int row = 0;
        doc->GetFunktionLayout(n, line, x, row);
        return {line, x};
    }

    /// A right click at a layout position (system, x in the page, y in the system slot).
    void RightClick(int system, int x, int y) {
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, ClientOf(system, x, y));
    }

    /// The function types of the symbols.
    std::vector<int> Functions() const {
        std::vector<int> types;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            CFunktionStandard fields;
            Tonart key;
            doc->GetFunktionAsStandard(n, key, fields);
            types.push_back(fields.function_type);
        }
        return types;
    }

    ScriptedSeam seam;
};
