// The style analysis's example scores in the windowed program: read without a window, under the wait
// cursor.
#include "shell/ui/AnalysisScoreHost.h"

#include <QApplication>
#include <QCursor>

AnalysisScoreHost::~AnalysisScoreHost() {
    SetWaitCursor(false);
}

void AnalysisScoreHost::SetWaitCursor(bool on) {
    if (on && !waitCursor_) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else if (!on && waitCursor_) {
        QApplication::restoreOverrideCursor();
    }
    waitCursor_ = on;
}
