// SIGTERM as the main window's close box: the request to end reaches the window's normal close.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

/// Installs a SIGTERM handler whose only action is one byte written into a pipe (safe inside a signal
/// handler); a socket notifier on the user-interface thread reads it and closes the registered window
/// through its normal close handling, which may ask questions and may refuse. A SIGTERM that arrives
/// while no window is registered is kept and acted on when one is. One instance per process;
/// destroying it puts the default action back.
class SigtermNotifier final : public QObject {
public:
    explicit SigtermNotifier(QObject* parent = nullptr);
    ~SigtermNotifier() override;
    SigtermNotifier(const SigtermNotifier&) = delete;
    SigtermNotifier& operator=(const SigtermNotifier&) = delete;

    /// False when the pipe or the handler could not be set up (SIGTERM then keeps its default action).
    bool IsInstalled() const { return notifier_ != nullptr; }

    /// The window SIGTERM closes (null: none, requests are kept). A kept request closes the window
    /// from the event loop.
    void SetWindow(QWidget* window);
    bool HasPendingRequest() const { return pending_; }

private:
    void OnSignalled();
    void CloseWindow();

    QSocketNotifier* notifier_ = nullptr;
    QPointer<QWidget> window_;
    bool pending_ = false;
    bool closing_ = false;
};
