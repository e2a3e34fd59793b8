// The help window: a topic page at its anchor, back and forward, a missing page reported inside, and the
// window in front at every request, also from a modal dialog.
#include "shell/ui/HelpWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path kHelpFolder = fs::path(VARNEL_TEST_DATA_DIR) / ".." / ".." / ".." / "data" / "help";

TEST(HelpWindowTest, ShowsTopicsAndGoesBack) {
    HelpWindow window;
    window.ShowPage(kHelpFolder / "varnel-de.html", "ID_HARMONISIEREN");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.PageView()->source().fragment(), QStringLiteral("ID_HARMONISIEREN"));
    EXPECT_TRUE(window.PageView()->toPlainText().contains(QStringLiteral("Harmonize")));

    window.ShowPage(kHelpFolder / "index.html", "");
    EXPECT_TRUE(window.PageView()->isBackwardAvailable());
    window.PageView()->backward();
    EXPECT_EQ(window.PageView()->source().fragment(), QStringLiteral("ID_HARMONISIEREN"));
    window.CloseAll();
    EXPECT_FALSE(window.isVisible());
}

TEST(HelpWindowTest, MissingPageIsReportedInTheWindow) {
    HelpWindow window;
    const fs::path missing = kHelpFolder / "missing.html";
    window.ShowPage(missing, "ID_X");
    const QString text = window.PageView()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Help page not found:")));
    EXPECT_TRUE(text.contains(QString::fromStdString(missing.string())));
}

TEST(HelpWindowTest, EveryRequestBringsItToTheFrontAlsoFromAModalDialog) {
    HelpWindow window;
    QWidget main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // From the menu: a plain window in front.
    window.ShowPage(kHelpFolder / "index.html", "");
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // From a dialog's Help button: not blocked by the dialog, but the modal window on top of it.
    QDialog dialog(&main);
    bool active = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* topModal = nullptr;
    QWindow* transientParent = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        window.ShowPage(kHelpFolder / "varnel-de.html", "ID_HARMONISIEREN");
        active = QTest::qWaitForWindowActive(&window);
        modality = window.windowModality();
        topModal = QApplication::activeModalWidget();
        transientParent = window.windowHandle()->transientParent();
        window.close();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(active);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(topModal, &window);
    EXPECT_EQ(transientParent, dialog.windowHandle()) << "stacked over the dialog";

    // Asked again without a dialog it is a plain window once more.
    window.ShowPage(kHelpFolder / "index.html", "");
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(HelpWindowTest, OpensInsideTheAvailableScreenAreaWhereverItIsAskedFrom) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint asking; // the top left corner of the window that asks
    };
    const Case cases[] = {
        {"from the top left", available.topLeft()},
        {"from the bottom right", available.bottomRight() - QPoint(200, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget asking;
        asking.setGeometry(QRect(c.asking, QSize(300, 200)));
        asking.show();
        asking.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&asking));
        HelpWindow window;
        window.ShowPage(kHelpFolder / "index.html", "");
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Asked again after the user moved it partly off the screen, it comes back inside.
        window.hide();
        window.move(available.bottomRight() - QPoint(100, 100));
        window.ShowPage(kHelpFolder / "index.html", "");
        EXPECT_TRUE(available.contains(window.frameGeometry()));
    }
}

} // namespace
