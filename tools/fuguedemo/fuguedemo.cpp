// fuguedemo: the fugue template editor over the shipped templates, and the schema window of a fugue
// composed with the fugue composer, for a look until the commands that open them exist.
// Usage: fuguedemo editor [--template N] [--bands] [--part SECTION PART]
//        fuguedemo fugue [--template N] [--bands] [--position T48] [--write OUT]
// "editor" opens the editor with template N (default 2, the standard fugue for four voices) selected and
// its chart beside it (--part: that part of it selected); "fugue" composes template N on a two-bar subject
// (the shipped "Pop style" sets the material) and shows the composed template with the score's voices and
// bars, the play cursor at T48 (1/48 whole notes) when given. --bands shows one band per section.
// --write OUT writes the composed fugue instead, laid out by the program, as MusicXML (.xml), a MIDI file
// (.mid) or a notation file (.brvx), for a look at its section labels in other programs.
#include "exchange/midi/MidiWriter.h"
#include "exchange/musicxml/MusicXmlExport.h"
#include "exchange/notation/NotationWriter.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/graphic/SchemaChart.h"
#include "forms/ui/CFugenSchemaGrafik.h"
#include "forms/ui/CFugenschemata.h"
#include "forms/ui/FugenschemataTreeCtrl.h"
#include "model/app/CVarnelApp.h"
#include "platform/Folders.h"
#include "shell/help/HelpSystem.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/QtMessagePresenter.h"
#include "tests/forms/FugueMaterial.h"
#include "tools/chorales/ChoraleDocument.h"
#include "view/layout/DrawScore.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Options {
    std::string mode = "editor";
    int templateIndex = 2;
    bool bands = false;
    int position = -2;
    int section = -1; ///< with --part: the part of the chosen template to select
    int part = -1;
    std::string write; ///< with --write: the file the fugue goes into
};

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--template" && valued) {
            options.templateIndex = std::atoi(argv[++i]);
        } else if (option == "--bands") {
            options.bands = true;
        } else if (option == "--part" && i + 2 < argc) {
            options.section = std::atoi(argv[++i]);
            options.part = std::atoi(argv[++i]);
        } else if (option == "--position" && valued) {
            options.position = std::atoi(argv[++i]);
        } else if (option == "--write" && valued) {
            options.write = argv[++i];
        } else {
            options.mode = option;
        }
    }
    return options;
}

int RunEditor(const Options& options, Formschemaliste& shipped) {
    CVarnelApp app;
    app.SetProgramDataFolder(platform::ProgramDataFolder().string());
    app.SetUserFolder(platform::DocumentsFolder().string());
    app.SetHelpFolder((platform::ProgramDataFolder() / "help").string());
    HelpWindow helpWindow;
    HelpSystem help(helpWindow, app);
    app.SetHelpHandler(&help);
    QtMessagePresenter presenter;
    app.SetMessagePresenter(&presenter);
    CFugenschemata editor;
    editor.schemaList = &shipped;
    const Formschema* chosen = shipped.GetAt(options.templateIndex);
    editor.schemaName = chosen != nullptr ? chosen->Bezeichnung : std::string();
    presenter.SetParentWindow(&editor);
    if (options.bands) {
        QTimer::singleShot(300, &editor, [&editor] { editor.GetGraphic().ToggleSectionBands(); });
    }
    if (options.part >= 0) {
        QTimer::singleShot(400, &editor, [&editor, &options] {
            FugenschemataTree& tree = editor.GetTreeCtrl().GetTree();
            const SchemaTreeNode* templateNode = tree.GetRoot()->GetChild(options.templateIndex);
            const SchemaTreeNode* section =
                templateNode != nullptr ? templateNode->GetChild(options.section) : nullptr;
            if (section != nullptr) {
                tree.Select(section->GetChild(options.part));
            }
        });
    }
    const int result = editor.exec();
    std::printf("%s, %d templates, name \"%s\"\n", result == QDialog::Accepted ? "OK" : "Cancel",
                shipped.GetSize(), editor.schemaName.c_str());
    return 0;
}

/// The composed fugue, titled after its template and laid out by the program, in the form the file's
/// extension names.
int WriteFugue(CVarnelDoc& doc, const std::string& title, const std::filesystem::path& out) {
    WindowlessScoreLayouter layouter;
    const ScopedScoreLayouter useLayouter(&layouter);
    doc.SetScoreTitle(title);
    layouter.LayoutScore(doc);
    const std::string extension = out.extension().string();
    const bool written = extension == ".xml"   ? ExportMusicXML(doc, out, true, true)
                         : extension == ".mid" ? WriteMidiFile(doc, out, 96, 0, 100)
                                               : ExportNotationFile(doc, out, false, true);
    std::printf("%s %s\n", written ? "written:" : "not written:", out.c_str());
    return written ? 0 : 1;
}

int RunFugue(const Options& options, const Formschemaliste& shipped) {
    const fuguematerial::BatchApp app("varnel-fuguedemo");
    composecorpus::ShippedCompose compose;
    std::string error;
    const Formschema* chosen = shipped.GetAt(options.templateIndex);
    if (chosen == nullptr || !compose.Load(VARNEL_SOURCE_DATA_DIR, error)) {
        std::fprintf(stderr, "no template %d or no style data: %s\n", options.templateIndex, error.c_str());
        return 1;
    }
    std::unique_ptr<Formschema> schema = chosen->Clone();
    CVarnelDoc doc;
    doc.OnNewDocument();
    if (!FillDocument(fuguematerial::HandWrittenSubject(), doc, ChoraleVoices::kMelody, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const FugenPar fugen;
    const fuguematerial::FugueOutcome fugue = fuguematerial::ComposeFugue(compose, doc, *schema, fugen);
    if (!fugue.error.empty()) {
        std::fprintf(stderr, "%s\n", fugue.error.c_str());
        return 1;
    }
    std::printf("composed \"%s\": %d units, %d entries\n", schema->Bezeichnung.c_str(), fugue.length,
                fugue.entries.GetSize());
    if (!options.write.empty()) {
        return WriteFugue(doc, schema->Bezeichnung, options.write);
    }
    // The rows as the fugue command gives them: template voices ordered by the score voice that sings them.
    const SchemaRowOrder order = OrderRowsByScoreVoice(fugen.voice_assignment, schema->AnzahlStimmen);
    ScoreSchemaOwner owner([](int voice) { std::printf("edited voice %d\n", voice); },
                           [](int time) { std::printf("caret to %d\n", time); });
    CFugenSchemaGrafik graphic(nullptr, &owner);
    graphic.SetFormschema(std::move(schema), 0, doc.GetBarLength16(), order.voiceRow.data(), order.rowVoices);
    graphic.resize(700, 560);
    if (options.bands) {
        graphic.ToggleSectionBands();
    }
    graphic.show();
    if (options.position >= -1) {
        QTimer::singleShot(300, &graphic,
                           [&graphic, &options] { graphic.SetPlayPosition(options.position); });
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const Options options = ReadOptions(argc, argv);
    Formschemaliste shipped;
    if (!shipped.LoadFromFile(platform::ProgramDataFolder() / "fugenschemata.xml")) {
        std::fprintf(stderr, "no templates in %s\n", platform::ProgramDataFolder().c_str());
        return 1;
    }
    if (options.mode == "fugue") {
        return RunFugue(options, shipped);
    }
    return RunEditor(options, shipped);
}
