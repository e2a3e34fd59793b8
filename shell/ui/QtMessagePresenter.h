// Message boxes of the program shown as Qt message boxes.
#pragma once

#include "model/app/MessageBox.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class QMessageBox;

/// Shows the core's message boxes with QMessageBox: the buttons and icon of the style, its default
/// button, the title "varnel", and the answer as the pressed button's id; Escape answers as
/// DefaultMessageBoxAnswer(style). F1 while a box is up opens the help of the box's prompt context.
///
/// A box stands over the window the command that asks it came from (UsersWindow; the parent window set
/// here when there is none) and is modal to that window only, so the help window stays usable while one
/// is up.
///
/// A call from another thread (the style training's worker) is carried to the thread this object lives on
/// (the user-interface thread) and waits there for the answer. Such a box stands over the worker's window
/// while that shows, and it never runs an event loop of its own: it opens once no box of the
/// user-interface thread is open, so that a question the program waits for there is answered first and
/// its answer counts at once. EndWorkerBoxes (the program's end) answers every waiting worker box with
/// its declining answer.
class QtMessagePresenter final : public QObject, public MessagePresenter {
public:
    explicit QtMessagePresenter(QObject* parent = nullptr);
    /// Answers the worker boxes that still wait.
    ~QtMessagePresenter() override;
    QtMessagePresenter(const QtMessagePresenter&) = delete;
    QtMessagePresenter& operator=(const QtMessagePresenter&) = delete;

    /// The window the boxes belong to when no window of the program is active (null: none).
    void SetParentWindow(QWidget* window) { parentWindow_ = window; }
    /// The window of the work that runs on another thread (null: none).
    void SetWorkerWindow(QWidget* window) { workerWindow_ = window; }
    /// The program is ending: the boxes other threads wait for are answered with their declining answer
    /// (an open one is closed), and later ones at once, without a box. On the user-interface thread.
    void EndWorkerBoxes();

    int Show(const std::string& text, unsigned style, int helpId) override;

private:
    /// A box another thread waits for.
    struct WorkerBox {
        std::string text;
        unsigned style = 0;
        bool answered = false;
        int answer = 0;
    };

    /// The window a box asked now stands over.
    QWidget* BoxParent() const;
    int ShowHere(const std::string& text, unsigned style, QWidget* parent);
    /// Opens the next waiting worker box unless a box is open.
    void OpenNextWorkerBox();
    /// Gives `box` its answer and wakes the thread that waits for it.
    void Answer(const std::shared_ptr<WorkerBox>& box, int answer);

    QPointer<QWidget> parentWindow_;
    QPointer<QWidget> workerWindow_;
    /// Boxes of the user-interface thread that are up.
    int boxesUp_ = 0;
    /// The worker box that is up.
    QPointer<QMessageBox> workerBoxUp_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<std::shared_ptr<WorkerBox>> waiting_;
    bool workersEnded_ = false;
};
