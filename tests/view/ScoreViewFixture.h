// Test fixture for the score window: a score, the main frame's state and a view of the score.
#pragma once

#include "model/app/CMainFrame_t.h"
#include "tests/view/LayoutFixture.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/ScrollLockIndicator.h"

#include <QApplication>
#include <QScrollBar>
#include <memory>

/// A Scroll Lock key the test toggles.
class FakeScrollLock final : public ScrollLockIndicator {
public:
    bool IsScrollLockOn() const override { return on; }
    bool on = false;
};

/// A score in function-theory display with a main frame registered before the view (Scroll Lock
/// off) is made on it. The view is not shown until a test shows it.
class ScoreViewTest : public LayoutTest {
protected:
    ScoreViewTest() {
        app_.SetMainFrame(&frame);
        view.reset(CVarnelView::Create(*doc));
        view->SetScrollLockIndicator(&scrollLock);
    }
    ~ScoreViewTest() override {
        view.reset();
        app_.SetMainFrame(nullptr);
    }

    /// Shows the view at the size (scroll bars take their part of it: tests read the client size back
    /// where it matters).
    void ShowView(int width, int height) {
        view->resize(width, height);
        view->show();
        // The paint's scroll sizes come queued after it, and may show a scroll bar that paints again.
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
        }
    }
    /// The caret's position in client coordinates.
    QPoint Caret() const { return view->GetCaret().Position(); }

    CMainFrame_t frame;
    FakeScrollLock scrollLock;
    std::unique_ptr<CVarnelView> view;
};
