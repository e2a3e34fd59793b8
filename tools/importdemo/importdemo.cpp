// A demo of the import with its real voice dialog: a chorale of the example corpus written as a
// notation file, or a notation or MIDI file imported into a new score through the windows a user sees.
//
//   importdemo --write out.brvx [chorale.json]   writes the chorale (default: the corpus's first)
//   importdemo file [--open-row N]               imports the file; the voice dialog comes up (with the
//                                                combo box of row N open), the score is summarised
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "exchange/import/ImportCommand.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/ui/CImportVoiceSelect.h"
#include "model/app/CVarnelApp.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

/// The windows of the demo: the real voice dialog (optionally with one combo box opened for a
/// screenshot), the MIDI track choice taken as the scan proposes it, no other open scores, no saving.
class DemoImportUi : public ImportUi {
public:
    explicit DemoImportUi(int openRow) : openRow_(openRow) {}

    std::unique_ptr<VoiceMappingProvider> CreateVoiceMappingProvider() override {
        auto dialog = std::make_unique<CImportVoiceSelect>();
        if (openRow_ >= 0) {
            CImportVoiceSelect* shown = dialog.get();
            const int row = openRow_;
            QTimer::singleShot(300, shown, [shown, row] { shown->GetList()->ShowCombo(row, 1); });
        }
        return dialog;
    }
    bool RunMidiTrackDialog(MidiScan& scan) override {
        std::printf("MIDI file with %d track records; the proposed choice is taken\n", scan.GetTrackCount());
        return true;
    }
    std::vector<std::string> GetOtherDocumentTitles(const CVarnelDoc&) const override { return {}; }
    bool SaveDocumentWithDialog(CVarnelDoc&) override { return false; }

private:
    int openRow_;
};

int WriteChorale(const std::filesystem::path& out, std::filesystem::path chorale) {
    if (chorale.empty()) {
        const auto files = ListChoraleFiles(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
        if (files.empty()) {
            std::fprintf(stderr, "no chorales in %s\n", VARNEL_CORPUS_DIR);
            return 1;
        }
        chorale = files.front();
    }
    ChoraleRecord record;
    std::string error;
    CVarnelDoc doc;
    doc.OnNewDocument();
    if (!LoadChorale(chorale, record, error) || !FillDocument(record, doc, ChoraleVoices::kAllFour, error)) {
        std::fprintf(stderr, "%s: %s\n", chorale.string().c_str(), error.c_str());
        return 1;
    }
    return ExportNotationFile(doc, out, false, true) ? 0 : 1;
}

int Import(const std::string& path, int openRow) {
    CVarnelDoc doc;
    doc.OnNewDocument();
    DemoImportUi ui(openRow);
    ImportFile(doc, path, ui);
    std::printf("%s\n", doc.GetPathName().c_str());
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        std::printf("voice %d: %d elements, %d units\n", v, doc.GetNotePauseCount(v), doc.GetVoiceLength(v));
    }
    std::printf("%d bar lines, key %d, tempo %d ms per quarter\n", doc.GetTaktstrichCount(),
                doc.GetKeyAccidentals(), doc.GetTempo());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CVarnelApp app;
    app.InitFolders();
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter useLayouter(&layouter);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 3 && args[1] == "--write") {
        return WriteChorale(args[2].toStdString(), args.size() >= 4 ? args[3].toStdString() : std::string());
    }
    if (args.size() >= 2) {
        const int open = args.indexOf("--open-row");
        return Import(args[1].toStdString(),
                      open > 0 && open + 1 < args.size() ? args[open + 1].toInt() : -1);
    }
    std::fprintf(stderr,
                 "usage: importdemo --write out.brvx [chorale.json] | importdemo file [--open-row N]\n");
    return 2;
}
