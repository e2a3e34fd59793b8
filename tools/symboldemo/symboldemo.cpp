// Opens a harmonised chorale in the score window, as a user would see it, and takes pictures of the
// screen while the harmony-symbol commands run: the symbol menu open on a symbol with a cadence
// annotation, the function-theory dialog, the chord evaluation, and the figured-bass dialog with its
// accidental buttons.
//
// Usage: symboldemo <out-folder> [chorale.json]
// Run it under an X server (xvfb-run -a -s "-screen 0 1400x1000x24"). The chorale (default: chorale 1 of
// the example material) is read in four voices and harmonised with the shipped "Pop style". Writes
// symbol-menu.png, symbol-funktion.png, symbol-evaluation.png and symbol-figured-bass.png.
#include "document/CVarnelDoc.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "model/app/CMainFrame_t.h"
#include "tests/compose/ComposeCorpus.h"
#include "tools/layoutdemo/DemoApplication.h"
#include "view/ui/CVarnelView.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool GrabScreen(const fs::path& file) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    return shot.save(QString::fromStdString(file.string()), "PNG");
}

/// In a while: the screen is grabbed into the file, then the open menu or dialog is closed.
void GrabThenClose(const fs::path& file, int& result) {
    QTimer::singleShot(1200, [file, &result] {
        if (!GrabScreen(file)) {
            result = 1;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
}

/// The first symbol of system `system` or later whose annotation is a cadence.
int FindCadenceSymbol(const CVarnelDoc& doc, int system) {
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        std::string text;
        int kind = 0;
        doc.GetFunktionAnnotation(n, text, nullptr, &kind);
        int line = 0;
        int x = 0;
        int row = 0;
        doc.GetFunktionLayout(n, line, x, row);
        if (!text.empty() && kind == 1 && line >= system) {
            return n;
        }
    }
    return 0;
}

/// The first symbol that shows figures in figured-bass display (a symbol with an accidental if any).
int FindFiguredSymbol(const CVarnelDoc& doc) {
    int found = 0;
    for (int n = doc.GetFunktionCount() - 1; n >= 0; --n) {
        Tonart key;
        CFunktionGeneralbass fields;
        doc.GetFunktionAsGeneralbass(n, key, fields);
        if (fields.figures.empty() || fields.figures.front() == "!") {
            continue;
        }
        found = n;
        for (const std::string& figure : fields.figures) {
            if (figure.find_first_of("b#N") != std::string::npos) {
                return n;
            }
        }
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: symboldemo <out-folder> [chorale.json]\n";
        return 2;
    }
    const fs::path output = argv[1];
    const fs::path chorale =
        argc > 2 ? fs::path(argv[2]) : fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json";
    QApplication qt(argc, argv);
    fs::create_directories(output);

    DemoApplication demo("symboldemo");
    // Dialogs and menus run for real here, so the application is an interactive one.
    demo.app.SetBatchMode(false);
    CMainFrame_t frame;
    demo.app.SetMainFrame(&frame);
    frame.SetDialogPositions({700, 60, 700, 470});

    CVarnelDoc doc;
    doc.OnNewDocument();
    std::string error;
    if (!composecorpus::HarmoniseChorale(VARNEL_SOURCE_DATA_DIR, chorale, demo.layouter, doc, error)) {
        std::cerr << "symboldemo: " << error << "\n";
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("varnel symboldemo"));
    CVarnelView* view = CVarnelView::Create(doc, &window);
    window.setCentralWidget(view);
    window.resize(1200, 800);
    window.move(0, 0);
    window.show();

    int result = 0;
    QTimer::singleShot(1000, &window, [&] {
        const int symbol = FindCadenceSymbol(doc, 0);
        int line = 0;
        int x = 0;
        int row = 0;
        doc.GetFunktionLayout(symbol, line, x, row);
        // The symbol's place in the window: its page's column and row, the symbol row of its system.
        const int height = doc.GetSystemDistance() + 2 * doc.GetStaffDistance() + 240;
        const int y = doc.GetStaffDistance() + 175;
        const QPoint client(line / 2 % 8 * 529 + x + 4,
                            line / 16 * height +
                                line % 2 * (doc.GetSystemDistance() + doc.GetStaffDistance()) + y);
        GrabThenClose(output / "symbol-menu.png", result);
        view->OnRButtonUpAt(line, x + 4, y, client - view->GetScrollPosition());

        view->SetContextSymbol(symbol);
        GrabThenClose(output / "symbol-funktion.png", result);
        view->OnFunktionsbez();

        GrabThenClose(output / "symbol-evaluation.png", result);
        view->OnFunktauswerten();

        doc.SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
        view->SetContextSymbol(FindFiguredSymbol(doc));
        GrabThenClose(output / "symbol-figured-bass.png", result);
        view->OnFunktionsbez();
        qt.quit();
    });
    qt.exec();
    std::cout << "symbols " << doc.GetFunktionCount() << "\n";
    return result;
}
