// The exports on the example chorales: every chorale written as MusicXML and as a MIDI file for the
// independent readers (tools/checkexports/check-exports), one chorale in any export form, and the
// export command with its real dialogs for a look at the windows.
//
//   exportdemo --corpus OUTDIR                   every chorale: NNN.xml, NNN.mid and NNN.notes (the
//                                                sounding notes of the score, for the comparison)
//   exportdemo --write OUT [chorale.json] [--figured | --jazz] [--three-on-one]
//                                                one chorale with its harmonic analysis as symbols
//                                                (function theory, figured bass or chord names); the
//                                                form follows OUT's extension (.xml, .mid, .brvx)
//   exportdemo --dialog SHOT.png [--types | --midi-options]
//                                                the export command's save dialog (with its list of
//                                                file types open) or the MIDI options, grabbed from
//                                                the screen (run under xvfb-run -a)
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "exchange/export/ExportCommand.h"
#include "exchange/midi/MidiWriter.h"
#include "exchange/musicxml/MusicXmlExport.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/ui/CMidiExport.h"
#include "exchange/ui/QtExportUi.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/app/CVarnelApp.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path FirstChorale() {
    const auto files = ListChoraleFiles(fs::path(VARNEL_CORPUS_DIR) / "chorales");
    return files.empty() ? fs::path() : files.front();
}

/// The chorale in four voices, with the harmonic analysis written as symbols, laid out.
bool LoadScore(const fs::path& chorale, CVarnelDoc& doc, int displayMode, std::string& error) {
    ChoraleRecord record;
    doc.OnNewDocument();
    if (!LoadChorale(chorale, record, error) || !FillDocument(record, doc, ChoraleVoices::kAllFour, error)) {
        return false;
    }
    doc.SetFunktionDisplayMode(displayMode);
    GetScoreLayouter()->LayoutScore(doc);
    int from = 0;
    Harmonieanalyse analysis(&doc, doc.GetKompPar(), from, doc.GetScoreLength(), Akkordschema::kClassical);
    analysis.WriteFunktionen();
    GetScoreLayouter()->LayoutScore(doc);
    return true;
}

/// The sounding notes of every voice, ties merged: "voice onset key" per line, onsets in 1/48 units.
std::string SoundingNotes(const CVarnelDoc& doc) {
    std::string text;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int time = 0;
        bool tiedIn = false;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            if (!e.IsRest() && e.length > 0 && !tiedIn) {
                text += std::to_string(v) + " " + std::to_string(time) + " " +
                        std::to_string(doc.ToAbsolutePitch(e.pitch) + 12) + "\n";
            }
            tiedIn = !e.IsRest() && e.length > 0 ? e.tie != 0 : tiedIn;
            time += std::max(e.length, 0);
        }
    }
    return text;
}

int Corpus(const fs::path& out) {
    fs::create_directories(out);
    int written = 0;
    int failed = 0;
    for (const fs::path& chorale : ListChoraleFiles(fs::path(VARNEL_CORPUS_DIR) / "chorales")) {
        CVarnelDoc doc;
        std::string error;
        const std::string name = chorale.stem().string();
        if (!LoadScore(chorale, doc, CVarnelDoc::kFunctionTheory, error)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            ++failed;
            continue;
        }
        std::ofstream(out / (name + ".notes")) << SoundingNotes(doc);
        const bool ok = ExportMusicXML(doc, out / (name + ".xml"), true, true) &&
                        WriteMidiFile(doc, out / (name + ".mid"), 96, 0, 100);
        ++(ok ? written : failed);
    }
    std::printf("%d chorales exported, %d failed\n", written, failed);
    return failed == 0 ? 0 : 1;
}

int WriteOne(const fs::path& out, fs::path chorale, int displayMode, bool threeOnOne) {
    if (chorale.empty()) {
        chorale = FirstChorale();
    }
    CVarnelDoc doc;
    std::string error;
    if (!LoadScore(chorale, doc, displayMode, error)) {
        std::fprintf(stderr, "%s: %s\n", chorale.string().c_str(), error.c_str());
        return 1;
    }
    const std::string extension = out.extension().string();
    if (extension == ".xml") {
        return ExportMusicXML(doc, out, true, true) ? 0 : 1;
    }
    if (extension == ".mid") {
        return WriteMidiFile(doc, out, 96, 0, 100) ? 0 : 1;
    }
    return ExportNotationFile(doc, out, threeOnOne, true) ? 0 : 1;
}

/// Shows the dialog, grabs the screen's picture of it after it has been painted, and cancels it.
int Dialog(const fs::path& shot, bool midiOptions, bool types) {
    QtExportUi ui;
    int result = 1;
    ui.SetBeforeRun([&result, shot, types](QDialog& dialog) {
        if (types) {
            QTimer::singleShot(400, &dialog, [&dialog] {
                if (auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo")) {
                    combo->showPopup();
                }
            });
        }
        QTimer::singleShot(800, &dialog, [&dialog, &result, shot] {
            QRect area = dialog.frameGeometry();
            if (auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
                combo && combo->view()->isVisible()) {
                area = area.united(combo->view()->window()->frameGeometry());
            }
            const QPixmap picture = dialog.screen()->grabWindow(0).copy(area);
            result = picture.save(QString::fromStdString(shot.string()), "PNG") ? 0 : 1;
            dialog.reject();
        });
    });
    if (midiOptions) {
        ui.RunMidiExportDialog(MidiExportOptions{});
        return result;
    }
    CVarnelDoc doc;
    std::string error;
    if (!LoadScore(FirstChorale(), doc, CVarnelDoc::kFunctionTheory, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    doc.SetPathName((fs::temp_directory_path() / "Choral.vrn").string(), false);
    OnExport(doc, ui);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const auto has = [&args](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    const fs::path root = fs::temp_directory_path() / "varnel-exportdemo";
    fs::create_directories(root);
    CVarnelApp app;
    app.SetUserFolder(root.string());
    app.SetProgramFolder(root.string());
    app.SetBatchMode(true);
    app.SetTestMode(true);
    WindowlessScoreLayouter layouter;
    const ScopedScoreLayouter useLayouter(&layouter);
    BuildChordNameTables();
    if (args.size() >= 3 && args[1] == "--corpus") {
        return Corpus(args[2]);
    }
    if (args.size() >= 3 && args[1] == "--write") {
        const bool chorale = args.size() >= 4 && args[3].rfind("--", 0) != 0;
        const int mode = has("--figured") ? CVarnelDoc::kFiguredBass
                         : has("--jazz")  ? CVarnelDoc::kJazz
                                          : CVarnelDoc::kFunctionTheory;
        return WriteOne(args[2], chorale ? args[3] : std::string(), mode, has("--three-on-one"));
    }
    if (args.size() >= 3 && args[1] == "--dialog") {
        // Only the dialogs need the window system.
        QApplication application(argc, argv);
        app.SetBatchMode(false);
        return Dialog(args[2], has("--midi-options"), has("--types"));
    }
    std::fprintf(stderr,
                 "usage: exportdemo --corpus OUTDIR | --write OUT [chorale.json] [--figured | --jazz] "
                 "[--three-on-one] | --dialog SHOT.png [--types | --midi-options]\n");
    return 2;
}
