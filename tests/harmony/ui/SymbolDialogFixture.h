// Fixture of the harmony-symbol dialogs: the document dialogs' fixture with a score of symbols and
// helpers that enter a field as a user does (focus, typing, leaving).
#pragma once

#include "document/ui/CAllgFunktionDlg.h"
#include "tests/document/ui/DialogFixture.h"
#include "tests/support/FunctionSymbols.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <utility>
#include <vector>

/// One user step: type `text` into control `id` and leave it.
struct Entry {
    int id;
    const char* text;
};

class SymbolDialogTest : public DialogTest {
protected:
    /// Enters each entry in turn, then checks the text each listed edit shows.
    static void EnterAll(const QWidget& dialog, const std::vector<Entry>& entries,
                         const std::vector<std::pair<int, const char*>>& shown, const char* name) {
        for (const Entry& entry : entries) {
            Enter(dialog, entry.id, QString::fromLatin1(entry.text));
        }
        for (const auto& [id, text] : shown) {
            EXPECT_EQ(Shown(dialog, id), QString::fromLatin1(text)) << name << " @" << id;
        }
    }

    /// `count` empty function-theory symbols in C major.
    void AddSymbols(int count) {
        for (int n = 0; n < count; ++n) {
            StoreFunction(*doc, n, Tonart(), {.function_type = static_cast<uint8_t>(1 + n % 3)});
        }
    }

    /// Gives the edit the focus, types the text and leaves the edit.
    static void Enter(const QWidget& dialog, int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        Type(edit, text);
        Leave(edit);
    }

    /// The text an edit shows.
    static QString Shown(const QWidget& dialog, int id) {
        auto* edit = Control<QLineEdit>(dialog, id);
        return edit != nullptr ? edit->text() : QStringLiteral("<none>");
    }

    static bool Enabled(const QWidget& dialog, int id) {
        auto* control = Control<QWidget>(dialog, id);
        return control != nullptr && control->isEnabled();
    }

    /// Presses a push button of the dialog.
    static void Press(const QWidget& dialog, int id) {
        if (auto* button = Control<QPushButton>(dialog, id)) {
            button->click();
        }
    }

    /// Checks suffix button `button` of figure row `row` (0 bottom).
    static void Choose(const QWidget& dialog, int row, int button) {
        if (auto* tool = Control<QAbstractButton>(dialog, 425 + 7 * row + button)) {
            tool->click();
        }
    }

    /// The checked suffix button of figure row `row`; -1 none.
    static int Chosen(const QWidget& dialog, int row) {
        for (int button = 0; button < 7; ++button) {
            auto* tool = Control<QAbstractButton>(dialog, 425 + 7 * row + button);
            if (tool != nullptr && tool->isChecked()) {
                return button;
            }
        }
        return -1;
    }

    /// A chooser that answers `choice` and counts its calls.
    ModulationChooser Chooser(std::optional<int> choice) {
        return [this, choice](QWidget*) {
            ++chooserCalls_;
            return choice;
        };
    }

    int chooserCalls_ = 0;
};
