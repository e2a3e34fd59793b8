// Draws a page of a chorale through the layout pass and the Qt canvas, into a PNG or into a
// plain window whose picture is then taken from the screen: a look at what the score looks like.
//
// Usage: layoutdemo <out.png> [chorale.json] [--melody] [--score] [--beams] [--specimen]
//                   [--jazz | --figured] [--zoom <percent>] [--page <n>] [--parallels <level>]
//                   [--background] [--marking] [--window]
// The chorale (default: chorale 1 of the example material) is read in four voices (the soprano alone
// with --melody), harmonised with the shipped "Pop style", which writes the symbols (--score sets the
// lower voices under the melody as well), laid out, and its page (default 1) drawn at the zoom
// (default 200). --beams beams the eighths and sixteenths within each quarter beat. --specimen draws
// a score of the tool's own instead, with every sign, mark and bar line the pass draws. --window
// shows the page in a window and grabs it from the screen (run it under an X server, e.g.
// xvfb-run -a); otherwise the page is drawn into an image.
#include "compose/ComposeDriver.h"
#include "compose/ComposeServices.h"
#include "compose/ComposeUi.h"
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/styleprep/PrepareStil.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/app/CVarnelApp.h"
#include "model/ui/QtCanvas.h"
#include "styles/Stilliste.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "tools/layoutdemo/DemoApplication.h"
#include "view/layout/DrawScore.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPageWidth = 529;

struct Options {
    std::string output;
    fs::path chorale = fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json";
    bool melody = false;
    bool score = false;
    bool beams = false;
    bool specimen = false;
    bool jazz = false;
    bool figured = false;
    int zoom = 200;
    int parallels = 0;
    int page = 1;
    bool background = false;
    bool marking = false;
    bool window = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--jazz") {
            options.jazz = true;
        } else if (arg == "--figured") {
            options.figured = true;
        } else if (arg == "--melody") {
            options.melody = true;
        } else if (arg == "--score") {
            options.score = true;
            options.melody = true;
        } else if (arg == "--beams") {
            options.beams = true;
        } else if (arg == "--specimen") {
            options.specimen = true;
        } else if (arg == "--background") {
            options.background = true;
        } else if (arg == "--marking") {
            options.marking = true;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--zoom" && a + 1 < argc) {
            options.zoom = std::atoi(argv[++a]);
        } else if (arg == "--page" && a + 1 < argc) {
            options.page = std::atoi(argv[++a]);
        } else if (arg == "--parallels" && a + 1 < argc) {
            options.parallels = std::atoi(argv[++a]);
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            options.chorale = arg;
        }
    }
    return !options.output.empty() && options.zoom >= 30 && options.zoom <= 500 && options.page >= 1 &&
           options.page <= 100;
}

/// "Harmonize..." (or "Score", which also sets the voices) with the shipped "Pop style", as the batch
/// mode would run it.
bool Harmonise(CVarnelDoc& doc, bool score, std::string& error) {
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
    const int result = score ? driver.OnTonsatz() : driver.OnHarmonisieren();
    ForgetPreparedStil();
    if (result != kComposeDone) {
        error = (score ? "Score gave " : "Harmonize gave ") + std::to_string(result);
        return false;
    }
    return true;
}

/// Beams each eighth or sixteenth to the next when both lie in the same quarter beat.
void BeamWithinBeats(CVarnelDoc& doc) {
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int onset = 0;
        for (int i = 0; i + 1 < doc.GetNotePauseCount(v); ++i) {
            const int length = doc.GetNotePause(v, i).length;
            if ((onset + length) % 12 != 0 && doc.CanBeamToNext(v, i)) {
                doc.SetBeam(v, i, true);
            }
            onset += length;
        }
    }
}

/// One element of the specimen: staff line (-1 a rest), length, written accidental and marks.
struct Sign {
    int line;
    int length;
    int accidental = 0;
    bool beam = false;
    bool tie = false;
    bool fermata = false;
    int volta = 0;
};

void AddSigns(CVarnelDoc& doc, int v, std::initializer_list<Sign> signs) {
    const int first = doc.GetNotePauseCount(v);
    for (const Sign& sign : signs) {
        const int i = doc.GetNotePauseCount(v);
        if (sign.line < 0) {
            doc.InsertRest(v, i, sign.length);
            doc.GetNotePause(v, i).fermata = sign.fermata ? 1 : 0;
        } else {
            doc.InsertNote(v, i, 0, sign.accidental, sign.line, sign.length, sign.fermata, sign.volta);
        }
    }
    // Beams and ties are kept only towards a note that is already there.
    int i = first;
    for (const Sign& sign : signs) {
        doc.SetBeam(v, i, sign.beam);
        doc.SetTie(v, i, sign.tie);
        ++i;
    }
}

/// A score in 12/8 and three flats with every sign the pass draws: notes of each length with and
/// without dots, rests, accidentals, ledger lines, beams with a secondary beam and a stub, a triplet,
/// ties (one across the system break), fermatas over notes and rests, voltas, a crossing alto whole note,
/// moved alto heads, coloured notes, place-holders and every bar-line type with a label.
void FillSpecimen(CVarnelDoc& doc) {
    doc.SetBusy(true);
    doc.SetScoreTitle("Specimen of signs: every note, rest, mark and bar line of the score");
    doc.ChangeKey(Tonart(-3, false), 0);
    doc.SetTimeSignature(12, 8);
    AddSigns(doc, 0,
             {{14, 6, 0, true},
              {15, 6, 0, true},
              {16, 6},
              {17, 6, 0, true},
              {16, 3, 0, true},
              {15, 3, 0, true},
              {14, 6},
              {18, 18, 0, false, false, true},
              {-1, 6},
              {-1, 12, 0, false, false, true},
              {13, 72, CNotePause::kNaturalSign},
              {-1, 24},
              {-1, 12},
              {-1, 9},
              {-1, 3},
              {20, 3, 1},
              {22, 9, -1},
              {7, 6, 2},
              {8, 6, -2},
              {14, 6, 0, true},
              {16, 6, 0, true},
              {18, 6},
              {15, 12, 0, false, true},
              {15, 24},
              {16, 18},
              {17, 6},
              {17, 36, 0, false, false, false, 1},
              {16, 36},
              {15, 36, 0, false, false, false, 2},
              {14, 24, 0, false, true},
              {14, 12},
              {13, 48},
              {12, 24, 0, false, true},
              {12, 24},
              {14, 48},
              {15, 6, 0, true},
              {16, 6, 0, true},
              {17, 6, 0, true},
              {18, 6, 0, true},
              {17, 6, 0, true},
              {16, 6},
              {15, 36}});
    doc.SetTriplet(0, 19, 21, true);
    AddSigns(doc, 1,
             {{13, 6},
              {12, 6},
              {11, 6},
              {14, 6},
              {13, 12},
              {11, 18},
              {-1, 18},
              {16, 48},
              {12, 24},
              {-1, 72, 0, false, false, true},
              {10, 36},
              {11, 36},
              {12, 72},
              {11, 72},
              {10, 48},
              {12, 24},
              {-1, 36},
              {11, 36},
              {10, 72}});
    doc.SetNoteColour(0, 2, 0xC00000);
    doc.SetNoteColour(1, 2, 0x0000C0);
    AddSigns(doc, 2,
             {{16, 24},
              {15, 12},
              {14, 36},
              {18, 72},
              {21, 36, 1},
              {-1, 36, 0, false, false, true},
              {16, 72},
              {15, 72},
              {14, 72},
              {13, 72},
              {15, 72},
              {14, 72}});
    AddSigns(doc, 3,
             {{10, 36, 0, false, false, true},
              {8, 36},
              {6, 72},
              {4, 36},
              {-1, 12},
              {-1, 24, 0, false, false, true},
              {9, 72},
              {10, 72},
              {11, 72},
              {8, 72},
              {6, 72},
              {5, 72}});
    for (int v = 2; v < 4; ++v) {
        doc.InsertPlaceholder(v, 2);
    }
    const int types[] = {CTaktstrich::kPlain,     CTaktstrich::kDouble,         CTaktstrich::kRepeatBegin,
                         CTaktstrich::kRepeatEnd, CTaktstrich::kRepeatEndBegin, CTaktstrich::kPlain,
                         CTaktstrich::kPlain,     CTaktstrich::kPlain,          CTaktstrich::kFinal};
    for (int b = 0; b < 9; ++b) {
        doc.InsertTaktstrich(static_cast<unsigned>(72 * (b + 1)), types[b], b == 8);
    }
    doc.GetTaktstrich(-1).label = "Exposition";
    doc.GetTaktstrich(2).label = "Episode";
    doc.SetBusy(false);
}

/// The top-left corner of a page (from 1) in document units.
QPoint PageCorner(const CVarnelDoc& doc, int page) {
    const int height = doc.GetSystemDistance() + 2 * doc.GetStaffDistance() + 240;
    return {(page - 1) % 8 * kPageWidth, (page - 1) / 8 * height};
}

/// What the view would tell the pass when it shows the page at the zoom.
LayoutSettings PageSettings(const CVarnelDoc& doc, const Options& options) {
    LayoutSettings settings;
    settings.hasWindow = true;
    settings.zoom = options.zoom;
    const QPoint corner = PageCorner(doc, options.page);
    settings.visibleX = corner.x();
    settings.visibleY = corner.y();
    settings.visibleWidth = kPageWidth;
    settings.visibleHeight = doc.GetSystemDistance() + 2 * doc.GetStaffDistance() + 240;
    settings.parallelsLevel = options.parallels;
    settings.background = options.background;
    if (options.marking) {
        // The symbol rows of the second system's start.
        settings.selectionMask = 16;
        settings.selectionStartSystem = 1;
        settings.selectionStartX = 100;
        settings.selectionEndSystem = 1;
        settings.selectionEndX = 220;
    }
    return settings;
}

/// The page on a painter whose device is the page at the zoom.
void DrawPage(QPainter& painter, CVarnelDoc& doc, const Options& options) {
    painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()), Qt::white);
    const QPoint corner = PageCorner(doc, options.page);
    // As a view scrolled to the page: the scroll offset in device pixels, then the zoom.
    painter.translate(-corner.x() * options.zoom / 100, -corner.y() * options.zoom / 100);
    painter.scale(options.zoom / 100.0, options.zoom / 100.0);
    QtCanvas canvas(painter);
    const LayoutResult result = DrawScore(doc, canvas, PageSettings(doc, options), nullptr);
    if (result.musicFontMessageDue) {
        std::cerr << "layoutdemo: the music font cannot be used (run tools/install-deps)\n";
    }
}

QSize PageSize(const CVarnelDoc& doc, int zoom) {
    const int height = doc.GetSystemDistance() + 2 * doc.GetStaffDistance() + 240;
    return {kPageWidth * zoom / 100, height * zoom / 100};
}

/// A plain window that shows the page.
class PageWindow final : public QWidget {
public:
    PageWindow(CVarnelDoc& doc, const Options& options) : doc_(doc), options_(options) {
        setFixedSize(PageSize(doc, options.zoom));
        setWindowTitle(QStringLiteral("varnel layoutdemo"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawPage(painter, doc_, options_);
    }

private:
    CVarnelDoc& doc_;
    const Options& options_;
};

/// Shows the window and grabs it from the X server once it has been painted.
int GrabWindow(QApplication& qt, CVarnelDoc& doc, const Options& options) {
    PageWindow window(doc, options);
    window.show();
    int result = 1;
    QTimer::singleShot(1500, &window, [&] {
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        result = shot.save(QString::fromStdString(options.output), "PNG") ? 0 : 1;
        qt.quit();
    });
    qt.exec();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr
            << "usage: layoutdemo <out.png> [chorale.json] [--melody] [--score] [--beams] [--specimen]\n"
               "                  [--jazz | --figured] [--zoom <percent>] [--page <n>] [--parallels "
               "<level>]\n"
               "                  [--background] [--marking] [--window]\n";
        return 2;
    }
    if (!options.window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QApplication qt(argc, argv);

    const DemoApplication demo("layoutdemo");

    CVarnelDoc doc;
    doc.OnNewDocument();
    const int displayMode = options.jazz
                                ? CVarnelDoc::kJazz
                                : (options.figured ? CVarnelDoc::kFiguredBass : CVarnelDoc::kFunctionTheory);
    doc.SetFunktionDisplayMode(displayMode);
    std::string error;
    if (options.specimen) {
        FillSpecimen(doc);
        LayoutScore(doc);
    } else {
        ChoraleRecord record;
        if (!LoadChorale(options.chorale, record, error) ||
            !FillDocument(record, doc, options.melody ? ChoraleVoices::kMelody : ChoraleVoices::kAllFour,
                          error)) {
            std::cerr << "layoutdemo: " << error << "\n";
            return 1;
        }
        doc.SetFunktionDisplayMode(displayMode);
        LayoutScore(doc);
        if (!Harmonise(doc, options.score, error)) {
            std::cerr << "layoutdemo: " << error << "\n";
            return 1;
        }
        if (options.beams) {
            BeamWithinBeats(doc);
        }
    }
    std::cout << "systems " << doc.GetMaxLine() + 1 << ", symbols " << doc.GetFunktionCount()
              << ", modulations " << doc.GetModCount() << "\n";
    if (options.window) {
        return GrabWindow(qt, doc, options);
    }
    QImage image(PageSize(doc, options.zoom), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        DrawPage(painter, doc, options);
    }
    if (!image.save(QString::fromStdString(options.output), "PNG")) {
        std::cerr << "layoutdemo: cannot write " << options.output << "\n";
        return 1;
    }
    return 0;
}
