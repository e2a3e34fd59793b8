// The drawing items of the document's symbols: every stored kind drawn in all five display forms.
//
// The golden file is measured without a text measurer; set VARNEL_UPDATE_GOLDEN=1 to rewrite it.
#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FunctionSymbols.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class DocumentRenderingTest : public DocumentTest {
protected:
    static void SetUpTestSuite() { BuildChordNameTables(); }

    void AddBassNote(int pitch, int line, int x) {
        AddNote(3, pitch, line, 12);
        doc->SetNoteLayout(3, doc->GetNotePauseCount(3) - 1, 0, x);
    }

    // Symbol n drawn by each form in turn, with the width counter after each.
    std::string DrawAllForms(int n) const {
        std::string text;
        for (int form = 0; form < 5; ++form) {
            CFunktionRenderObjects objects;
            int width = 100;
            switch (form) {
            case 0:
                doc->RenderStandardFunktion(n, objects, width);
                break;
            case 1:
                doc->RenderRomanFunktion(n, objects, width);
                break;
            case 2:
                doc->RenderStufenFunktion(n, objects, width);
                break;
            case 3:
                doc->RenderJazzFunktion(nullptr, n, objects, width);
                break;
            default:
                doc->RenderGeneralbassFunktion(n, objects, width);
                break;
            }
            text += "form " + std::to_string(form) + "\n" + objects.Describe() + "width " +
                    std::to_string(width) + "\n";
        }
        return text;
    }
};

TEST_F(DocumentRenderingTest, EveryKindInEveryForm) {
    AddBassNote(7, 17, 100); // G
    AddBassNote(4, 15, 200); // E
    AddBassNote(3, 15, 300); // E flat
    StoreFunction(*doc, 0, Tonart(0, false),
                  {.function_type = CFunktionStandard::kDominant, .z2 = 7}); // D7 over G
    doc->SetFunktionLayout(0, 0, 100, 0);
    doc->SetFunktionJazz(1, Tonart(0, false), 1, 0, "", "", 3, 0); // C/E over E
    doc->SetFunktionLayout(1, 0, 200, 0);
    doc->SetFunktionGeneralbass(2, Tonart(-3, true), 1, 0, {}); // E flat major in C minor
    doc->SetFunktionLayout(2, 0, 300, 0);
    doc->SetFunktionGeneralbass(3, Tonart(0, false), 1, 0, {"6"}); // C minor over E flat in C major
    doc->SetFunktionLayout(3, 0, 300, 0);
    StoreFunction(*doc, 4, Tonart(0, false), {}); // empty
    doc->SetFunktionLayout(4, 0, 200, 0);
    doc->SetFunktionGeneralbass(5, Tonart(0, false), 1, 1, {"6"}); // anticipation
    doc->SetFunktionLayout(5, 0, 200, 0);

    std::string actual;
    for (int n = 0; n < doc->GetFunktionCount(); ++n) {
        actual += "symbol " + std::to_string(n) + "\n" + DrawAllForms(n);
    }
    const std::filesystem::path path =
        std::filesystem::path(VARNEL_TEST_DATA_DIR) / "rendering_data" / "every_kind.txt";
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str());
}

} // namespace
