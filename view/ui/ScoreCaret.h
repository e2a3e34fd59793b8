// The score view's caret: a solid bar over the painted score, blinking at the platform's rate.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <functional>

class QPainter;

/// Qt has no system caret, so the view keeps its own with the same rules: it is created hidden, shown
/// and hidden in pairs (hiding counts up: as many shows as hides bring it back), placed in client
/// coordinates and destroyed again. While shown it blinks at the platform's cursor-flash time (steady
/// when that is 0); every change of what it covers is reported through the repaint function, and the
/// owner draws it with Paint over its picture.
class ScoreCaret final : public QObject {
    Q_OBJECT
public:
    explicit ScoreCaret(std::function<void(const QRect&)> repaint, QObject* parent = nullptr);

    /// Makes a caret of the size (replacing one that is there), hidden, at the last position.
    void Create(QSize size);
    void Destroy();
    void Show();
    void Hide();
    void SetPosition(QPoint client);

    bool IsPresent() const { return present_; }
    /// Present and not hidden (it may be in the dark half of a blink).
    bool IsShown() const { return present_ && hideCount_ == 0; }
    QSize Size() const { return size_; }
    QPoint Position() const { return position_; }
    QRect Area() const { return {position_, size_}; }

    /// Inverts the caret's area when it is shown and in the light half of a blink.
    void Paint(QPainter& painter) const;

private:
    void Blink();
    /// Starts a blink cycle in its light half (after every show or move, as users expect).
    void Restart();

    std::function<void(const QRect&)> repaint_;
    QTimer blinkTimer_;
    bool present_ = false;
    int hideCount_ = 0;
    bool lit_ = true;
    QSize size_;
    QPoint position_;
};
