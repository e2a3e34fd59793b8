// The "Training record" window: the protocol, progress and remaining time of a style training, its
// stop button, and OK or Reject for the trained networks.
#pragma once

#include "compose/training/TrainingRecord.h"
#include "compose/training/TrainingThread.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Stilliste;

/// The training record (dialog 219): made hidden at start-up without a parent and kept for the
/// program's life. The training start resets and shows it; the worker fills it through the
/// TrainingWindow calls, each carried to the user-interface thread and waited for (the end of a run is
/// carried there without waiting). Stop!, Escape and the close box only set the stop request; OK puts
/// the trained nets in place, Reject throws them away after asking. Owns the record and the worker; the
/// catalogue is observed and must outlive the window.
class CTrainingStatus final : public QDialog, public TrainingWindow {
    Q_OBJECT

public:
    static constexpr int kDialogId = 219;

    explicit CTrainingStatus(Stilliste& catalogue, QWidget* parent = nullptr);
    ~CTrainingStatus() override;

    /// Whether a style management window exists (it then takes the end of a run and the training mark
    /// stays until the result is settled); without one the end clears the mark.
    void SetStyleWindowQuery(std::function<bool()> query) { styleWindowExists_ = std::move(query); }
    /// The window the user trains from (the style management window, observed): at the end of a run it
    /// comes forward beneath the record, and when the record goes (OK, Reject, a failed run) it is in
    /// front again, when it shows.
    void SetReturnWindow(QWidget* window) { returnWindow_ = window; }
    /// The program's main window (observed): the record stands over it when no dialog is open and the
    /// return window does not show.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    TrainingWorker& Worker() { return worker_; }
    /// The program's end (once; the destructor does it too): a run still going is stopped (the calls it
    /// already made are served meanwhile) and waited for, and every temporary net is deleted. The window
    /// is then only hidden.
    void Shutdown();

    // TrainingWindow
    TrainingRecord& Record() override { return record_; }
    bool IsShown() const override { return isVisible(); }
    void ResetAndShow(const std::string& caption) override;
    void AwaitSettled() override;
    void AppendProtocol(const std::string& text, bool showInProgress) override;
    void SetProgress(int percent) override;
    void SetRemainingTime(const std::string& text) override;
    void SetNetName(int index, const std::string& name) override;
    void ShowResults(const std::string& styleName) override;
    void EndFailedRun() override;
    void PostTrainingEnded(const TrainingOutcome& outcome) override;

    /// Hides OK and Reject, shows Stop!, empties the protocol and the progress, and resets the record.
    void Reset();

    // For tests and the demo.
    QPlainTextEdit* Protocol() const { return protocol_; }
    QLabel* ProgressLine() const { return progressLine_; }
    QLabel* RemainingLine() const { return remainingLine_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* RejectButton() const { return rejectButton_; }
    QPushButton* HelpButton() const { return help_; }

protected:
    /// Escape: the stop request, as Stop!.
    void reject() override;
    /// The close box: the stop request; the window stays.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnOk();
    void OnStop();
    void OnReject();
    void OnHelp();
    /// Runs `call` on the user-interface thread and returns when it ran.
    void OnUiThread(const std::function<void()>& call);
    /// Whether a message box of the program that is not the record's own waits for its answer.
    bool QuestionWaits() const;
    /// The record in front, the return window right beneath it; while a question waits, nothing moves.
    void ComeForward();
    /// The record goes and the return window is in front again.
    void HideAndReturn();
    /// Makes the record (and so the boxes over it) a window of the one the user works in: the open
    /// dialog, else the return window when it shows, else the main window. The window system keeps it
    /// in front of that window, also when the user clicks there. When `resultsWait` and a dialog is
    /// open, the record is modal to that dialog until it is answered; else modeless.
    void StandOverUsersWindow(bool resultsWait);

    TrainingRecord record_;
    TrainingWorker worker_;
    std::function<bool()> styleWindowExists_;
    QPointer<QWidget> returnWindow_;
    QPointer<QWidget> mainWindow_;
    bool shutDown_ = false;
    /// AwaitSettled waits, and neither OK, Reject nor the end of a failed run has ended the wait.
    bool awaiting_ = false;
    QPlainTextEdit* protocol_ = nullptr;
    QLabel* progressLine_ = nullptr;
    QLabel* remainingLine_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* rejectButton_ = nullptr;
    QPushButton* help_ = nullptr;
};
