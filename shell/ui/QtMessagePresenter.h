// Message boxes of the program shown as Qt message boxes.
#pragma once

#include "model/app/MessageBox.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMessageBox;

/// Shows the core's message boxes with QMessageBox: the buttons and icon of the style, its default
/// button, the title "varnel", and the answer as the pressed button's id; Escape answers as
/// DefaultMessageBoxAnswer(style). F1 while a box is up opens the help of the box's prompt context.
/// A call from another thread is carried to the thread this object lives on (the user-interface
/// thread) and waits there for the answer. Boxes are modal to the parent window only, so the help
/// window stays usable while one is up. A box asked from a worker thread (the style training's) stands
/// over the worker's window while that shows, so that it comes to the front with the window the user
/// follows the work in, not with the parent window.
class QtMessagePresenter final : public QObject, public MessagePresenter {
public:
    explicit QtMessagePresenter(QObject* parent = nullptr);

    /// The window the boxes belong to (null: none).
    void SetParentWindow(QWidget* window) { parentWindow_ = window; }
    /// The window of the work that runs on another thread (null: none).
    void SetWorkerWindow(QWidget* window) { workerWindow_ = window; }

    int Show(const std::string& text, unsigned style, int helpId) override;

private:
    int ShowHere(const std::string& text, unsigned style, QWidget* parent);

    QPointer<QWidget> parentWindow_;
    QPointer<QWidget> workerWindow_;
};
