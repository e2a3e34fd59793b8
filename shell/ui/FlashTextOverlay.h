// A short warning text shown over the main window for a moment, without holding up the program.
#pragma once

#include <QTimer>
#include <QWidget>

/// Shows a text for 350 ms over the main window's client area: bold "Liberation Sans", 50 pixels,
/// colour alpha 200, red 180, green 50, blue 50, its top-left at the centre of the client area. A
/// timer hides it again; the user-interface thread never waits. Clicks pass through it.
class FlashTextOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownMs = 350;

    explicit FlashTextOverlay(QWidget* mainWindow);

    /// Shows the text (a new text replaces one still shown and starts the time again).
    void Flash(const QString& text);
    const QString& Text() const { return text_; }
    /// Where the text's top-left stands, in the main window's coordinates.
    QPoint TextOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitToClientArea();

    QString text_;
    QTimer timer_;
};
