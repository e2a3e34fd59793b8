// The help window: a topic page at its anchor, back and forward, and a missing page reported inside.
#include "shell/ui/HelpWindow.h"

#include <gtest/gtest.h>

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

} // namespace
