// The program's main window until the full main frame with its score windows takes its place.
#pragma once

#include <QMainWindow>
#include <functional>

class VarnelApplication;

/// A main window with the Help menu and the application-wide logging switch (Ctrl+Alt+F9). Closing it
/// ends the program: it emits closed() once its close has been accepted. A close query, when set, is
/// asked first and may refuse (the window's owner puts its save question there).
class PlainMainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit PlainMainWindow(VarnelApplication& application);

    /// Asked on every close; false keeps the window open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> closeQuery_;
};
