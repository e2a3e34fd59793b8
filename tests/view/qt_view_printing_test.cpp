// Printing the score: pages per sheet, the cells of a sheet, the sheets counted, and PDF files.
#include "tests/view/ScoreViewFixture.h"
#include "tests/view/TripletScores.h"
#include "view/ui/PrintLayout.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>

namespace {

TEST(PrintLayoutTest, PagesPerSheetSideFollowThePrintSize) {
    const std::pair<int, int> cases[] = {{100, 1}, {51, 1}, {50, 2}, {34, 2}, {33, 3},  {26, 3},
                                         {25, 4},  {21, 4}, {20, 5}, {5, 5},  {250, 1}, {-7, 5}};
    for (const auto& [size, n] : cases) {
        EXPECT_EQ(printlayout::PagesPerSide(size), n) << size;
    }
}

TEST(PrintLayoutTest, SheetsAndPagesAreCountedFromTheLastSystem) {
    struct Case {
        int lastSystem;
        int n;
        int pages;
        int sheets;
    };
    const Case cases[] = {{0, 1, 1, 1}, {4, 1, 3, 3},   {8, 2, 5, 2},
                          {7, 2, 4, 1}, {49, 5, 25, 1}, {50, 5, 26, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(printlayout::PageCount(c.lastSystem), c.pages) << c.lastSystem;
        EXPECT_EQ(printlayout::SheetCount(c.lastSystem, c.n), c.sheets) << c.lastSystem << " " << c.n;
    }
    EXPECT_EQ(printlayout::PageOnSheet(2, 2, 0, 0), 5);
    EXPECT_EQ(printlayout::PageOnSheet(1, 2, 1, 0), 3);
    EXPECT_EQ(printlayout::PageOnSheet(3, 1, 0, 0), 3);
}

TEST(PrintLayoutTest, APageFitsTheLimitingSideOfTheSheet) {
    struct Case {
        const char* what;
        int width;
        int height;
        int size;
        printlayout::Cell cell;
    };
    const Case cases[] = {
        {"portrait: the width limits", 5290, 8000, 100, {5290, 6300}},
        {"landscape: the height limits", 8000, 5290, 100, {4441, 5290}},
        {"40 %: two fifths, rounded", 5290, 8000, 40, {2116, 2520}},
        {"half size", 1000, 2000, 50, {500, 595}},
        {"nothing to print on", 0, 0, 100, {0, 0}},
    };
    for (const Case& c : cases) {
        const printlayout::Cell cell = printlayout::FitCell(c.width, c.height, 630, c.size);
        EXPECT_EQ(cell.width, c.cell.width) << c.what;
        EXPECT_EQ(cell.height, c.cell.height) << c.what;
    }
}

/// At every print size, on sheets upright and across: each page's cell lies on the sheet (but for the
/// half pixel by which each cell's size is rounded) and meets no other cell, and what it shows of the
/// score is its own page inside its margin, which meets no other page (the layout pass for the page
/// draws nothing outside it).
TEST(PrintLayoutTest, EachCellShowsItsOwnPageAtEveryPrintSize) {
    const QSize sheets[] = {{4961, 7016}, {7016, 4961}, {5100, 6600}, {6600, 5100}, {850, 1100}, {1100, 850}};
    constexpr int kPageHeight = 630;
    for (const QSize sheet : sheets) {
        for (int size = 20; size <= 100; ++size) {
            const int n = printlayout::PagesPerSide(size);
            const printlayout::Cell cell =
                printlayout::FitCell(sheet.width(), sheet.height(), kPageHeight, size);
            std::vector<QRect> cells;
            std::vector<QRect> shown;
            for (int row = 0; row < n; ++row) {
                for (int column = 0; column < n; ++column) {
                    const printlayout::Rect c = printlayout::CellOnSheet(cell, row, column);
                    const QRect at(c.x, c.y, c.width, c.height);
                    const std::string what = std::to_string(sheet.width()) + "x" +
                                             std::to_string(sheet.height()) + " at " + std::to_string(size) +
                                             " %, row " + std::to_string(row) + " column " +
                                             std::to_string(column);
                    EXPECT_TRUE(QRect(QPoint(0, 0), sheet + QSize(n, n) / 2).contains(at)) << what;
                    for (const QRect& other : cells) {
                        EXPECT_FALSE(other.intersects(at)) << what;
                    }
                    cells.push_back(at);
                    // Page 17 and on stand in the page grid's second row.
                    const int page = printlayout::PageOnSheet(3, n, row, column);
                    const printlayout::Rect w = printlayout::PageInsideMargin(page, kPageHeight);
                    const QRect window(w.x, w.y, w.width, w.height);
                    const int index = page - 1;
                    const QRect whole(index % 8 * printlayout::kPageWidth, index / 8 * kPageHeight,
                                      printlayout::kPageWidth, kPageHeight);
                    EXPECT_TRUE(whole.adjusted(5, 5, -5, -5) == window) << what << ", page " << page;
                    for (const QRect& other : shown) {
                        EXPECT_FALSE(other.intersects(window)) << what;
                    }
                    shown.push_back(window);
                }
            }
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

class ScorePrintingTest : public ScoreViewTest {
protected:
    /// Quarters in the soprano until the pass places one on the system (from 0).
    void FillUpToSystem(int system) {
        while (view->GetLastFilledSystem() < system) {
            AddNotes(0, 1, kQuarter);
            view->RepaintScore();
        }
    }

    std::filesystem::path PdfPath(const std::string& name) const { return root_ / (name + ".pdf"); }

    /// The print dialog answers with a PDF file at `path` (or Cancel); it records the last sheet.
    void AnswerDialogWith(const std::filesystem::path& path, bool ok = true) {
        view->SetPrintDialogRunner([this, path, ok](QPrinter& printer, int lastSheet) {
            dialogLastSheet = lastSheet;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(path.string()));
            return ok;
        });
    }

    /// The page count pdfinfo reads from the file; -1 when it cannot.
    static int PdfPages(const std::filesystem::path& path) {
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path.string())});
        if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0) {
            ADD_FAILURE() << "pdfinfo failed (tools/install-deps installs poppler-utils)";
            return -1;
        }
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                                  .match(QString::fromLocal8Bit(pdfinfo.readAll()));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    /// Sheet `sheet` printed on a white image of the size.
    QImage PrintedSheet(QSize size, int sheet) {
        QPrinter printer;
        view->OnPreparePrinting(printer, true);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->OnPrint(painter, sheet);
        return image;
    }

    /// The smallest rectangle that holds every pixel that is not white.
    static QRect Ink(const QImage& image) {
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(line[x]) < 200) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        return ink;
    }

    int dialogLastSheet = 0;
};

/// A score of three pages of triplets (the brackets of a page's last column and the next page's first
/// are the marks that went astray), printed at print sizes from 20 to 100 on sheets upright and across:
/// each cell, printed alone on a sheet with room around it, inks only its own cell.
TEST_F(ScorePrintingTest, EachCellInksOnlyItself) {
    FillTriplets(*doc, 30);
    view->UpdateAfterEdit();
    const int pages = printlayout::PageCount(view->GetLastFilledSystem());
    ASSERT_EQ(pages, 3);
    for (const QSize sheet : {QSize(300, 420), QSize(420, 300)}) {
        for (const int size : {100, 75, 60, 51, 50, 40, 34, 33, 26, 25, 21, 20}) {
            frame.SetPrintSize(size);
            const int n = printlayout::PagesPerSide(size);
            const printlayout::Cell cell = printlayout::FitCell(sheet.width(), sheet.height(), 630, size);
            for (int page = 1; page <= pages; ++page) {
                const int row = (page - 1) / n % n;
                const int column = (page - 1) % n;
                const printlayout::Rect c = printlayout::CellOnSheet(cell, row, column);
                const QRect at(c.x, c.y, c.width, c.height);
                // Twice the sheet: what strays off the cell shows, on the sheet or off it.
                QImage image(sheet * 2, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    view->PrintPage(painter, page, at);
                }
                const QRect ink = Ink(image);
                EXPECT_FALSE(ink.isEmpty()) << size << " %, page " << page;
                EXPECT_TRUE(at.contains(ink))
                    << sheet.width() << "x" << sheet.height() << " at " << size << " %, page " << page
                    << ": cell (" << at.x() << ", " << at.y() << ") " << at.width() << "x" << at.height()
                    << ", ink (" << ink.x() << ", " << ink.y() << ") " << ink.width() << "x" << ink.height();
            }
        }
    }
}

/// A score of three pages printed on one sheet at sizes that put two or three pages on a side, upright
/// and across: the sheet shows page 1, 2, 3 row by row, from the left, each in its own cell exactly as
/// that page alone prints there, and nothing in the cells past the last page.
TEST_F(ScorePrintingTest, ASheetShowsItsPagesRowByRow) {
    FillTriplets(*doc, 30);
    view->UpdateAfterEdit();
    const int pages = printlayout::PageCount(view->GetLastFilledSystem());
    ASSERT_EQ(pages, 3);
    for (const QSize sheet : {QSize(600, 840), QSize(840, 600)}) {
        for (const int size : {50, 33}) {
            frame.SetPrintSize(size);
            const int n = printlayout::PagesPerSide(size);
            const QImage printed = PrintedSheet(sheet, 1);
            const printlayout::Cell cell = printlayout::FitCell(sheet.width(), sheet.height(), 630, size);
            for (int row = 0; row < n; ++row) {
                for (int column = 0; column < n; ++column) {
                    const int page = row * n + column + 1;
                    const printlayout::Rect c = printlayout::CellOnSheet(cell, row, column);
                    const QRect at(c.x, c.y, c.width, c.height);
                    QImage alone(sheet, QImage::Format_ARGB32_Premultiplied);
                    alone.fill(Qt::white);
                    if (page <= pages) {
                        QPainter painter(&alone);
                        view->PrintPage(painter, page, at);
                    }
                    const std::string what = std::to_string(sheet.width()) + "x" +
                                             std::to_string(sheet.height()) + " at " + std::to_string(size) +
                                             " %, row " + std::to_string(row) + " column " +
                                             std::to_string(column);
                    EXPECT_EQ(Ink(alone).isEmpty(), page > pages) << what;
                    EXPECT_TRUE(printed.copy(at) == alone.copy(at)) << what << ": page " << page;
                }
            }
        }
    }
}

TEST_F(ScorePrintingTest, FiveSystemsPrintThreeSheets) {
    FillUpToSystem(4);
    AnswerDialogWith(PdfPath("five"));
    view->OnFilePrint();
    EXPECT_EQ(dialogLastSheet, 3);
    EXPECT_EQ(view->GetPagesPerSheetSide(), 1);
    EXPECT_EQ(PdfPages(PdfPath("five")), 3);
}

TEST_F(ScorePrintingTest, NineSystemsAtHalfSizePrintTwoSheetsOfFourCells) {
    FillUpToSystem(8);
    frame.SetPrintSize(50);
    AnswerDialogWith(PdfPath("nine"));
    view->OnFilePrint();
    EXPECT_EQ(dialogLastSheet, 2);
    EXPECT_EQ(PdfPages(PdfPath("nine")), 2);

    const QSize sheet(850, 1100);
    const printlayout::Cell cell = printlayout::FitCell(sheet.width(), sheet.height(), 630, 50);
    const QRect second = Ink(PrintedSheet(sheet, 2));
    EXPECT_EQ(view->GetPrintPage(), 5) << "page 5 alone";
    EXPECT_FALSE(second.isEmpty());
    EXPECT_TRUE(QRect(0, 0, cell.width, cell.height).contains(second)) << "in the top left cell";
    const QRect first = Ink(PrintedSheet(sheet, 1));
    EXPECT_GT(first.right(), cell.width) << "four pages on the first sheet";
    EXPECT_GT(first.bottom(), cell.height);
}

TEST_F(ScorePrintingTest, AtFortyPercentAFifthOfTheSheetStaysEmpty) {
    FillUpToSystem(8);
    frame.SetPrintSize(40);
    const QSize sheet(850, 1100);
    const QRect ink = Ink(PrintedSheet(sheet, 1));
    // The page fits the sheet's width: two cells of 340 pixels, 405 high.
    EXPECT_LT(ink.right(), 680);
    EXPECT_GT(ink.right(), 600) << "the second column is printed";
    EXPECT_LT(ink.bottom(), 810);
}

TEST_F(ScorePrintingTest, ALandscapeSheetFitsThePageToItsHeight) {
    FillUpToSystem(1);
    const QRect ink = Ink(PrintedSheet(QSize(1400, 800), 1));
    // 800 high gives 800 × 529 / 630 = 671 wide.
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.right(), 671);
    EXPECT_GT(ink.bottom(), 400);
}

TEST_F(ScorePrintingTest, APageIsPrintedInsideItsFiveUnitMargin) {
    FillUpToSystem(0);
    // A printable area of one page without its margin: 519 wide gives a scale of 1 across.
    const QImage sheet = PrintedSheet(QSize(519, 620), 1);
    // The longest dark run in rows 80-130 is the first staff's top line (document y 110, x 26-496).
    int bestRow = -1;
    int bestStart = 0;
    int bestLength = 0;
    for (int y = 80; y < 130; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        for (int x = 0, run = 0; x < sheet.width(); ++x) {
            run = qGray(line[x]) < 128 ? run + 1 : 0;
            if (run > bestLength) {
                bestLength = run;
                bestRow = y;
                bestStart = x - run + 1;
            }
        }
    }
    EXPECT_NEAR(bestRow, 105, 1);
    EXPECT_NEAR(bestStart, 21, 1);
    EXPECT_NEAR(bestStart + bestLength, 491, 1);
}

TEST_F(ScorePrintingTest, TheEmptySystemAfterAFullOneIsNotASheet) {
    // Seven bars of quarters, the last one without a bar line yet: the score is still open.
    AddNotes(0, 28, kQuarter);
    AddBarLines(48, 24 * kQuarter);
    view->UpdateAfterEdit();
    ASSERT_EQ(view->GetLastSystemIndex(), 2) << "the layout adds a system after the full one";
    ASSERT_EQ(view->GetLastFilledSystem(), 1);
    AnswerDialogWith(PdfPath("seven-bars"));
    view->OnFilePrint();
    EXPECT_EQ(dialogLastSheet, 1);
    EXPECT_EQ(PdfPages(PdfPath("seven-bars")), 1);
}

TEST_F(ScorePrintingTest, NoPageIsPrintedAfterTheFinalBarLine) {
    // Its final bar line stands at the staff's end of system 3, the second system of page 2.
    const std::filesystem::path example = std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "Example" /
                                          "Chorale 020 - Ein feste Burg ist unser Gott.vrn";
    ASSERT_TRUE(doc->OnOpenDocument(example.string()));
    view->UpdateAfterEdit();
    ASSERT_EQ(BarLineAt(doc->GetTaktstrichCount() - 1), Place(3, 496));
    AnswerDialogWith(PdfPath("chorale-020"));
    view->OnFilePrint();
    EXPECT_EQ(dialogLastSheet, 2);
    EXPECT_EQ(PdfPages(PdfPath("chorale-020")), 2);
}

TEST_F(ScorePrintingTest, CancellingThePrintDialogPrintsNothing) {
    FillUpToSystem(1);
    AnswerDialogWith(PdfPath("cancelled"), false);
    view->OnFilePrint();
    EXPECT_FALSE(std::filesystem::exists(PdfPath("cancelled")));
}

TEST_F(ScorePrintingTest, PrintingStraightAwayWithoutAPrinterAsksWhereTo) {
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        GTEST_SKIP() << "this machine has a printer";
    }
    FillUpToSystem(2);
    AnswerDialogWith(PdfPath("direct"));
    view->OnFilePrintDirect();
    EXPECT_EQ(dialogLastSheet, 2);
    EXPECT_EQ(PdfPages(PdfPath("direct")), 2);
}

TEST_F(ScorePrintingTest, ThePreviewShowsEverySheet) {
    FillUpToSystem(4);
    int shown = -1;
    QTimer::singleShot(200, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            return;
        }
        if (const auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
            shown = preview->pageCount();
        }
        dialog->close();
    });
    view->OnFilePrintPreview();
    EXPECT_EQ(shown, 3);
}

} // namespace
