// Test fixture for the score window's keys and pointer: a score view with helpers that type and click.
#pragma once

#include "model/app/CMainFrame_t.h"
#include "tests/view/ScoreViewFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest/QTest>

/// A hidden score view on a main frame with the soprano current and no value chosen; the keys and
/// clicks go to the view as the window system delivers them.
class ViewInputTest : public ScoreViewTest {
protected:
    ViewInputTest() {
        frame.SetInputVoice(0);
        frame.SetNoteValue(CMainFrame_t::kNoValue);
    }

    /// A key typed as a synthesized event (no scan code: read as the US layout).
    void Type(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view.get(), static_cast<Qt::Key>(qtKey), modifiers);
    }
    /// A key typed with its X keycode, as the X server delivers it.
    void TypeNative(int qtKey, int xKeycode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, modifiers, static_cast<quint32>(xKeycode), 0, 0);
            QApplication::sendEvent(view.get(), &event);
        }
    }
    /// A key held down while `typing` runs (O, P or Q with the arrows).
    template <typename F>
    void Holding(Qt::Key key, F typing) {
        QTest::keyPress(view.get(), key);
        typing();
        QTest::keyRelease(view.get(), key);
    }
    void Choose(int voice, int value) {
        frame.SetInputVoice(voice);
        frame.SetNoteValue(value);
    }
    /// The line and length of element i of voice v.
    std::pair<int, int> LineAndLength(int v, int i) const {
        const CNotePause& element = doc->GetNotePause(v, i);
        return {element.line, element.length};
    }
    int Count(int v) const { return doc->GetNotePauseCount(v); }

    /// A client point of the view for a layout position (system, x in the page, y in the system slot)
    /// at the view's zoom and scroll position.
    QPoint ClientOf(int system, int x, int y) const {
        const int s = doc->GetSystemDistance();
        const int d = doc->GetStaffDistance();
        const int h = s + 2 * d + 240;
        const int docX = (system % 16) / 2 * 529 + x;
        const int docY = system / 16 * h + (system % 2) * (s + d) + y;
        return QPoint(view->ToWindow(docX), view->ToWindow(docY)) - view->GetScrollPosition();
    }
    void Click(QPoint client, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, client);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        Move(to, Qt::LeftButton);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }
    /// A pointer move (the first move after entering only starts the leave watch, so two are sent).
    void Move(QPoint client, Qt::MouseButtons buttons = Qt::NoButton) {
        for (int k = 0; k < 2; ++k) {
            QMouseEvent event(QEvent::MouseMove, QPointF(client),
                              view->viewport()->mapToGlobal(QPointF(client)), Qt::NoButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &event);
        }
    }
};
