// Scripted answers to message boxes and dialogs: an action runs on the next box or dialog that opens,
// or every box is answered and counted.
#pragma once

#include "model/app/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace boxscript {

/// The visible message box, or null.
inline QMessageBox* VisibleBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

/// The visible message box whose text holds `text`, or null.
inline QMessageBox* VisibleBoxWith(const QString& text) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && box->text().contains(text)) {
            return box;
        }
    }
    return nullptr;
}

/// Runs `action` once `ready` holds, looked at every 10 ms from whichever event loop runs, while `scope`
/// lives.
inline void WhenReady(QObject& scope, std::function<bool()> ready, std::function<void()> action) {
    auto* timer = new QTimer(&scope);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, ready = std::move(ready), action = std::move(action)] {
                         if (ready()) {
                             timer->stop();
                             timer->deleteLater();
                             action();
                         }
                     });
    timer->start();
}

/// The button of a box that gives `answer`.
inline QAbstractButton* ButtonFor(QMessageBox& box, int answer) {
    struct Standard {
        int answer;
        QMessageBox::StandardButton button;
    };
    constexpr Standard kStandard[] = {{kIdOk, QMessageBox::Ok},         {kIdCancel, QMessageBox::Cancel},
                                      {kIdAbort, QMessageBox::Abort},   {kIdRetry, QMessageBox::Retry},
                                      {kIdIgnore, QMessageBox::Ignore}, {kIdYes, QMessageBox::Yes},
                                      {kIdNo, QMessageBox::No}};
    for (const Standard& standard : kStandard) {
        if (standard.answer == answer) {
            return box.button(standard.button);
        }
    }
    const QString text = answer == kIdTryAgain ? QStringLiteral("&Try Again") : QStringLiteral("&Continue");
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

/// Runs `action` on the next message box that becomes visible (looked for every 10 ms on the thread of
/// the event loop).
inline void WhenBoxOpens(std::function<void(QMessageBox&)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        if (QMessageBox* box = VisibleBox()) {
            timer->stop();
            timer->deleteLater();
            action(*box);
        }
    });
    timer->start();
}

/// Presses the button that gives `answer` on the next box.
inline void AnswerNextBox(int answer) {
    WhenBoxOpens([answer](QMessageBox& box) {
        if (QAbstractButton* button = ButtonFor(box, answer)) {
            button->click();
        }
    });
}

/// Answers every message box that opens while it lives with one answer (a box without that answer
/// with its default button), and counts the boxes and keeps their texts.
class BoxCounter {
public:
    explicit BoxCounter(int answer) {
        watcher_.setInterval(10);
        QObject::connect(&watcher_, &QTimer::timeout, [this, answer] {
            if (QMessageBox* box = VisibleBox()) {
                ++count;
                texts.push_back(box->text().toStdString());
                QAbstractButton* button = ButtonFor(*box, answer);
                if (button == nullptr) {
                    button = box->defaultButton();
                }
                button->click();
            }
        });
        watcher_.start();
    }
    int count = 0;
    std::vector<std::string> texts;

private:
    QTimer watcher_;
};

/// Runs `action` on the next modal dialog that opens (looked for every 10 ms in the event loop).
inline void WhenDialogOpens(std::function<void(QDialog&)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        }
    });
    timer->start();
}

} // namespace boxscript
