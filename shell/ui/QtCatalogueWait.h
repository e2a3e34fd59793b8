// The box that says the window waits for another running copy of the program to finish its change of the
// style list.
#pragma once

#include "styles/CatalogueChange.h"

#include <QPointer>
#include <QProgressDialog>
#include <string>

/// Shows the wait for the style list's lock in a box modal to the program, with a busy bar, the text that
/// names the process holding the lock and a button that gives the wait up (the change is then not made).
/// The box appears only once the wait has lasted a moment and goes when it is over; meanwhile the
/// program's windows are painted. A wait on another thread than the window's is only logged.
class QtCatalogueWait final : public CatalogueWaitNotice {
public:
    QtCatalogueWait() = default;
    ~QtCatalogueWait() override;
    QtCatalogueWait(const QtCatalogueWait&) = delete;
    QtCatalogueWait& operator=(const QtCatalogueWait&) = delete;

    bool Waiting(const std::string& text) override;
    void WaitOver() override;

    /// The box while a wait is shown; null otherwise (for tests).
    QProgressDialog* Box() const { return box_; }

private:
    QPointer<QProgressDialog> box_;
    bool logged_ = false;
};
