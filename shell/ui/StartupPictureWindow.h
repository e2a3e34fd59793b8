// The start-up picture: the program's name and version over a staff, shown while the program starts.
#pragma once

#include <QWidget>

/// A frameless window of 625 x 410 pixels, centred on the screen and kept above other windows. A key
/// press or a click closes it at once, and so does any dialog that shows while it is up (a message box
/// at start-up): a question never waits hidden behind the picture. It does not keep the program running.
class StartupPictureWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 625;
    static constexpr int kHeight = 410;

    explicit StartupPictureWindow(QWidget* parent = nullptr);

    /// Shows the window centred on the primary screen and puts it in front.
    void ShowCentred();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

/// Draws the picture into a rectangle of the window's size.
void DrawStartupPicture(QPainter& painter, const QRect& area);
