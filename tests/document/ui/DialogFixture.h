// Fixture of the document's dialogs: a score, scripted message boxes, recorded help requests, and
// helpers that find controls by their ids and act as a user would.
#pragma once

#include "model/app/HelpHandler.h"
#include "tests/document/DocumentFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

/// Records every help request.
class RecordingHelp : public HelpHandler {
public:
    void WinHelp(std::uint32_t data, unsigned command) override { calls.emplace_back(data, command); }
    std::vector<std::pair<std::uint32_t, unsigned>> calls;
};

class DialogTest : public DocumentTest {
protected:
    DialogTest() { app_.SetHelpHandler(&help_); }
    ~DialogTest() override { app_.SetHelpHandler(nullptr); }

    /// The ids among `ids` whose radio button (or check box) is checked.
    static std::vector<int> Checked(const QWidget& dialog, const std::vector<int>& ids) {
        std::vector<int> checked;
        for (const int id : ids) {
            if (Control<QAbstractButton>(dialog, id)->isChecked()) {
                checked.push_back(id);
            }
        }
        return checked;
    }

    /// The control of `parent` with a resource id; fails the test when there is none.
    template <class Widget>
    static Widget* Control(const QWidget& parent, int id) {
        auto* widget = parent.findChild<Widget*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }

    /// A click near the left edge of a control, where a radio button's or check box's mark is.
    static void Click(const QWidget& parent, int id) {
        if (auto* widget = Control<QWidget>(parent, id)) {
            const QPoint at(std::min(8, widget->width() / 2), widget->height() / 2);
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        }
    }

    /// Replaces the text of an edit as typing does.
    static void Type(QLineEdit* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    /// The focus leaves a control.
    static void Leave(QWidget* widget) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &out);
    }

    /// Runs `script` on the modal dialog as soon as it is up, while `run` (which opens it) waits.
    template <class Result>
    static Result WithModal(const std::function<Result()>& run, const std::function<void(QWidget&)>& script) {
        QTimer::singleShot(0, [script] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                script(*modal);
            }
        });
        return run();
    }

    RecordingHelp help_;
};
