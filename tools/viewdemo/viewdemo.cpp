// Opens a chorale in the score window inside a plain main window, as a user would see it, and takes
// pictures of the screen: the caret in the alto, a marking over two systems and a cadence tooltip, at
// zoom 100 and 150; then prints the score into a PDF file.
//
// Usage: viewdemo <out-folder> [chorale.json] [--score <file>] [--print-size <percent>]
// Run it under an X server (xvfb-run -a -s "-screen 0 1400x1000x24"). The chorale (default: chorale 1 of
// the example material) is read in four voices and harmonised with the shipped "Pop style"; with
// --score the score file is opened instead, as File > Open opens it. Writes view-zoom100.png,
// view-zoom150.png and view-print.pdf into the folder.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "tests/compose/ComposeCorpus.h"
#include "tools/layoutdemo/DemoApplication.h"
#include "view/layout/DrawScore.h"
#include "view/ui/CVarnelView.h"

#include <QApplication>
#include <QMainWindow>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
    fs::path output;
    fs::path chorale = fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json";
    fs::path score;
    int printSize = 100;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--print-size" && a + 1 < argc) {
            options.printSize = std::atoi(argv[++a]);
        } else if (arg == "--score" && a + 1 < argc) {
            options.score = argv[++a];
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            options.chorale = arg;
        }
    }
    return !options.output.empty();
}

/// The centre of the first symbol tool with a text that lies inside the client area.
bool FindCadenceTip(CVarnelView& view, QPoint& spot) {
    const QRect client(QPoint(0, 0), view.GetClientSize());
    for (const ToolRecord& tool : view.GetSymbolToolTip().GetTools()) {
        const QPoint centre((tool.windowRect.left + tool.windowRect.right) / 2,
                            (tool.windowRect.top + tool.windowRect.bottom) / 2);
        if (!tool.text.empty() && client.contains(centre)) {
            spot = centre;
            return true;
        }
    }
    return false;
}

/// One picture: the zoom, the caret on alto element 5, the marking, a cadence tip; then the screen.
void ShowState(CVarnelView& view, int zoom) {
    view.SetZoom(zoom);
    view.RepaintScore();
    int line = 0;
    int x = 0;
    view.GetDocument().GetNoteLayout(1, 5, line, x);
    view.MoveCursorToVoice(1, line, x);
    QPoint spot;
    if (FindCadenceTip(view, spot)) {
        view.ShowToolTipAt(spot, view.viewport()->mapToGlobal(spot));
    } else {
        std::cerr << "viewdemo: no cadence tooltip on the screen\n";
    }
}

bool GrabScreen(const fs::path& file) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    return shot.save(QString::fromStdString(file.string()), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr
            << "usage: viewdemo <out-folder> [chorale.json] [--score <file>] [--print-size <percent>]\n";
        return 2;
    }
    QApplication qt(argc, argv);
    // A steady caret, so that every picture shows it.
    QApplication::setCursorFlashTime(0);
    fs::create_directories(options.output);

    DemoApplication demo("viewdemo");
    CMainFrame_t frame;
    frame.SetPrintSize(options.printSize);
    demo.app.SetMainFrame(&frame);

    CVarnelDoc doc;
    doc.OnNewDocument();
    std::string error;
    if (!options.score.empty()) {
        if (!doc.OnOpenDocument(options.score.string())) {
            std::cerr << "viewdemo: cannot open " << options.score << "\n";
            return 1;
        }
    } else if (!composecorpus::HarmoniseChorale(VARNEL_SOURCE_DATA_DIR, options.chorale, demo.layouter, doc,
                                                error)) {
        std::cerr << "viewdemo: " << error << "\n";
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("varnel viewdemo"));
    CVarnelView* view = CVarnelView::Create(doc, &window);
    window.setCentralWidget(view);
    window.resize(1200, 800);
    window.move(0, 0);
    window.show();
    view->setFocus();
    view->CreateSolidCaret();
    view->GetCaret().Show();
    // A marking over the four voices from the middle of the first system into the second.
    view->SetMarking({15, 0, 300, 1, 200});

    int result = 0;
    const std::vector<std::pair<int, std::string>> shots = {{100, "view-zoom100.png"},
                                                            {150, "view-zoom150.png"}};
    std::function<void(std::size_t)> next = [&](std::size_t k) {
        if (k == shots.size()) {
            view->SetPrintDialogRunner([&](QPrinter& printer, int) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(
                    QString::fromStdString((options.output / "view-print.pdf").string()));
                return true;
            });
            view->OnFilePrint();
            qt.quit();
            return;
        }
        ShowState(*view, shots[k].first);
        QTimer::singleShot(1000, &window, [&, k] {
            if (!GrabScreen(options.output / shots[k].second)) {
                result = 1;
            }
            next(k + 1);
        });
    };
    QTimer::singleShot(1000, &window, [&] { next(0); });
    qt.exec();
    std::cout << "systems " << doc.GetMaxLine() + 1 << ", symbols " << doc.GetFunktionCount() << "\n";
    return result;
}
