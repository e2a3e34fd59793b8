// vrn2brvx: writes a score document (".vrn") as a notation file (".brvx": "score.xml" in a zip, two
// staves, no harmony symbols), through the program's own document reader and notation writer.
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "exchange/notation/NotationWriter.h"
#include "model/app/CVarnelApp.h"
#include "view/layout/DrawScore.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vrn2brvx SCORE.vrn OUT.brvx\n", stderr);
        return 2;
    }
    CVarnelApp app;
    // Messages go nowhere; the writer's temporary "score.xml" goes into the system's temporary folder.
    app.SetBatchMode(true);
    app.SetUserFolder(std::filesystem::temp_directory_path().string());
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter registered(&layouter);
    CVarnelDoc doc;
    doc.OnNewDocument();
    if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "vrn2brvx: cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr bool kTwoStaves = false;
    constexpr bool kNoSymbols = false;
    if (!ExportNotationFile(doc, argv[2], kTwoStaves, kNoSymbols)) {
        std::fprintf(stderr, "vrn2brvx: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
