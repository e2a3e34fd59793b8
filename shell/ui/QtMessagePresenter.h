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
/// window stays usable while one is up.
class QtMessagePresenter final : public QObject, public MessagePresenter {
public:
    explicit QtMessagePresenter(QObject* parent = nullptr);

    /// The window the boxes belong to (null: none).
    void SetParentWindow(QWidget* window) { parentWindow_ = window; }

    int Show(const std::string& text, unsigned style, int helpId) override;

private:
    int ShowHere(const std::string& text, unsigned style);

    QPointer<QWidget> parentWindow_;
};
