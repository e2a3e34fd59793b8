// SIGTERM as the main window's close box: the request to end reaches the window's normal close.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;
class QTimer;

/// Installs a SIGTERM handler whose only action is one byte written into a pipe (safe inside a signal
/// handler); a socket notifier on the user-interface thread reads it and closes the registered window
/// through its normal close handling, which may ask questions and may refuse. A box, dialog or menu that
/// is open when the request comes is answered as Cancel at once (and so is any that opens while the
/// request waits); the window closes once the code that opened them has gone on, from the outermost
/// event loop, so that no command still running loses its score. A SIGTERM that arrives while no window
/// is registered is kept and acted on when one is. One instance per process; destroying it puts the
/// default action back.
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
    /// Answers what is open, then closes the window, or looks again a little later.
    void Act();
    void CloseWindow();

    QSocketNotifier* notifier_ = nullptr;
    QTimer* retry_ = nullptr;
    QPointer<QWidget> window_;
    bool pending_ = false;
    bool closing_ = false;
};
