// Draws the first page of a chorale through the layout pass and the Qt canvas into a PNG, for a look
// at what the pass draws and where its records put things.
//
// Usage: layoutdemo <out.png> [chorale.json] [--jazz] [--zoom <percent>]
// The chorale (default: chorale 1 of the example material) is read in four voices, harmonised with
// the shipped "Pop style", laid out and drawn at the zoom (default 200). Under the pass's own output
// the tool draws a pale guide from the layout records only: staff lines, a dot per note or rest, the
// bar lines. The guide is this tool's, not the pass's: the pass draws staves and notes only once the
// music font is there.
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/styleprep/PrepareStil.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/app/CVarnelApp.h"
#include "styles/Stilliste.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/compose/ComposeDriver.h"
#include "view/compose/ComposeServices.h"
#include "view/compose/ComposeUi.h"
#include "view/layout/DrawScore.h"
#include "view/ui/QtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPageWidth = 529;

struct Options {
    std::string output;
    fs::path chorale = fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json";
    bool jazz = false;
    int zoom = 200;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--jazz") {
            options.jazz = true;
        } else if (arg == "--zoom" && a + 1 < argc) {
            options.zoom = std::stoi(argv[++a]);
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            options.chorale = arg;
        }
    }
    return !options.output.empty() && options.zoom >= 30 && options.zoom <= 500;
}

/// "Harmonize..." with the shipped "Pop style", as the batch mode would run it.
bool Harmonise(CVarnelDoc& doc, std::string& error) {
    const fs::path data = VARNEL_SOURCE_DATA_DIR;
    Stilliste styles;
    Kadenzliste cadences;
    if (!styles.LoadFromFile((data / "networks" / "Stilliste.txt").string())) {
        error = "cannot read the style catalogue";
        return false;
    }
    styles.SetNetworksFolder((data / "networks").string() + "/");
    if (!cadences.Load(data / "cadences" / "Kadenz.txt", &error)) {
        return false;
    }
    ComposeServices services{styles, cadences};
    BatchComposeUi ui;
    ComposeDriver driver(doc, services, ui);
    const int result = driver.OnHarmonisieren();
    ForgetPreparedStil();
    if (result != kComposeDone) {
        error = "Harmonize gave " + std::to_string(result);
        return false;
    }
    return true;
}

/// The pale guide from the records of the first page: staff lines, a dot per element, bar lines.
void DrawGuide(QPainter& painter, const CVarnelDoc& doc) {
    const int staff = doc.GetStaffDistance();
    const int system = doc.GetSystemDistance();
    painter.setPen(QPen(QColor(200, 200, 215), 1.0));
    for (int m = 0; m < 2; ++m) {
        const int y = m * (system + staff) + 110;
        for (int line = 0; line < 5; ++line) {
            painter.drawLine(QPointF(26, y + 6 * line), QPointF(496, y + 6 * line));
            painter.drawLine(QPointF(26, y + staff + 6 * line), QPointF(496, y + staff + 6 * line));
        }
    }
    for (int b = 0; b < doc.GetTaktstrichCount(); ++b) {
        int m = 0;
        int x = 0;
        doc.GetTaktstrichLayout(b, m, x);
        if (m < 2) {
            const int y = m * (system + staff) + 110;
            painter.drawLine(QPointF(x, y), QPointF(x, y + staff + 24));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 170, 220));
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            int m = 0;
            int x = 0;
            doc.GetNoteLayout(v, i, m, x);
            const CNotePause& element = doc.GetNotePause(v, i);
            if (m >= 2 || element.length <= 0) {
                continue;
            }
            const int top = m * (system + staff) + 110 + (v >= 2 ? staff : 0);
            const int line = element.IsRest() ? (v % 2 == 0 ? 16 : 12) : element.line;
            painter.drawEllipse(QPointF(x + 4, top - 3 * line + 54), 3.0, 2.5);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: layoutdemo <out.png> [chorale.json] [--jazz] [--zoom <percent>]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QGuiApplication qt(argc, argv);

    const fs::path root = fs::temp_directory_path() / "varnel-layoutdemo";
    fs::create_directories(root);
    CVarnelApp app;
    app.SetUserFolder(root.string());
    app.SetProgramFolder(root.string());
    app.SetBatchMode(true);
    app.SetTestMode(true);
    WindowlessScoreLayouter layouter;
    const ScopedScoreLayouter scope(&layouter);
    // As at start-up: the conversions between jazz names and function theory need the name tables.
    BuildChordNameTables();

    CVarnelDoc doc;
    doc.OnNewDocument();
    ChoraleRecord record;
    std::string error;
    if (!LoadChorale(options.chorale, record, error) ||
        !FillDocument(record, doc, ChoraleVoices::kAllFour, error)) {
        std::cerr << "layoutdemo: " << error << "\n";
        return 1;
    }
    doc.SetFunktionDisplayMode(options.jazz ? CVarnelDoc::kJazz : CVarnelDoc::kFunctionTheory);
    LayoutScore(doc);
    if (!Harmonise(doc, error)) {
        std::cerr << "layoutdemo: " << error << "\n";
        return 1;
    }

    // The first page at the zoom, with a marking over the symbol row of the second system's start.
    const double scale = options.zoom / 100.0;
    QImage image(static_cast<int>(kPageWidth * scale), static_cast<int>(doc.GetPageHeight() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    LayoutSettings settings;
    settings.hasWindow = true;
    settings.zoom = options.zoom;
    settings.visibleWidth = kPageWidth;
    settings.visibleHeight = doc.GetPageHeight();
    settings.selectionMask = 16;
    settings.selectionStartSystem = 1;
    settings.selectionStartX = 100;
    settings.selectionEndSystem = 1;
    settings.selectionEndX = 220;
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing, true);
        DrawGuide(painter, doc);
        QtCanvas canvas(painter);
        DrawScore(doc, canvas, settings, nullptr);
    }
    if (!image.save(QString::fromStdString(options.output), "PNG")) {
        std::cerr << "layoutdemo: cannot write " << options.output << "\n";
        return 1;
    }
    std::cout << "systems " << doc.GetMaxLine() + 1 << ", symbols " << doc.GetFunktionCount()
              << ", modulations " << doc.GetModCount() << "\n";
    return 0;
}
