// The score document's symbol row: setters and limits, reading, insertion and deletion, keys and
// modulations, one symbol per onset, positions and search, annotations.
#include "document/DocumentView.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"
#include "tests/support/FunctionSymbols.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test builds a row in the fixture's document, makes one call or a short series of calls, and
// compares the whole row as text, so an unwanted change to a neighbouring symbol shows up too.
// SymbolRowTest supplies the building and printing helpers; OnsetTest adds notes that give the row
// its onsets, and PositionTest adds places on the page. Undo is checked through the snapshot
// count, the last action code and Undo itself. Where a count is compared, it is read after the
// setup, so that only the calls under test can move it.
constexpr int kQuarter = 12;
// The first argument is the number Row() prints after the slash, negative for flats: F major gives
// -1, D major 2. The four keys differ in it, so the printed number alone identifies the key.
const Tonart kC(0, false);
const Tonart kG(1, false);
const Tonart kF(-1, false);
const Tonart kD(2, false);

/// Records the tooltips the document removes.
class ToolView : public DocumentView {
public:
    int GetCursorIndex() const override { return 0; }
    void SetCursorIndex(int /*index*/) override {}
    void CloseFugenSchemaGrafik() override {}
    // Id and kind go into two parallel lists in call order, so entry i of removedTools belongs to
    // entry i of removedKinds.
    void DelTool(TooltipKind kind, int toolId) override {
        removedTools.push_back(toolId);
        removedKinds.push_back(kind);
    }
    void OnDocumentUpdate() override {}
    void Invalidate() override {}

    std::vector<int> removedTools;
    std::vector<TooltipKind> removedKinds;
};

class SymbolRowTest : public DocumentTest {
protected:
    /// The row in short: per symbol its kind (S, J, G), its main field and its key's accidentals.
    std::string Row() const {
        std::string text;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            const CAbstractFunktion& symbol = doc->GetFunktion(n);
            if (!text.empty()) {
                text += ' ';
            }
            // The casts below are unchecked, so GetKind() has to decide which class the reference
            // is read as.
            switch (symbol.GetKind()) {
            case FunktionKind::Standard:
                text += "S" + std::to_string(static_cast<const CFunktionStandard&>(symbol).function_type);
                break;
            case FunktionKind::Jazz:
                text += "J" + std::to_string(static_cast<const CFunktionJazz&>(symbol).jazz_base);
                break;
            case FunktionKind::Generalbass:
                text += "G" + std::to_string(static_cast<const CFunktionGeneralbass&>(symbol).bass_isakkord);
                break;
            }
            text += "/" + std::to_string(symbol.key.accidentals);
        }
        return text;
    }

    /// The row by columns: the symbols after a key change stand in the column of the one before.
    std::string Columns() const {
        // Cuts Row() back into one string per symbol, so that both printouts share one format and
        // entry n is symbol n.
        const std::vector<std::string> symbols = [this] {
            std::vector<std::string> each;
            // The added space ends the last symbol like the others; without it the loop would stop
            // before storing that one.
            const std::string row = Row() + " ";
            for (std::size_t at = 0, space = row.find(' '); space != std::string::npos;
                 at = space + 1, space = row.find(' ', at)) {
                each.push_back(row.substr(at, space - at));
            }
            return each;
        }();
        std::string text;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            // Symbol 0 opens the first bracket. A later symbol stays in the open bracket if its
            // key differs from the one before, otherwise it starts a new one: keys C, C, G give
            // "[S1/0] [S2/0 S3/1]".
            const bool joins = n > 0 && doc->IsModulationBefore(n);
            text += (n == 0 ? "[" : (joins ? " " : "] [")) + symbols[static_cast<std::size_t>(n)];
        }
        return text.empty() ? text : text + "]";
    }

    /// Sets symbols 0..count-1 to tonic, subdominant, dominant, ... in the given keys.
    void MakeRow(const std::vector<Tonart>& keys) {
        for (int n = 0; n < static_cast<int>(keys.size()); ++n) {
            // The type cycles 1, 2, 3, 1, ... with the index, so after an insertion or deletion
            // the digits still tell which original symbol is which, and 0 marks one that was
            // emptied or added.
            StoreFunction(*doc, n, keys[static_cast<std::size_t>(n)],
                          {.function_type = static_cast<uint8_t>(1 + n % 3)});
        }
    }

    // The cast is unchecked: n must lie in the row and name a function-theory symbol, not a jazz
    // or figured bass one.
    const CFunktionStandard& Standard(int n) const {
        return static_cast<const CFunktionStandard&>(doc->GetFunktion(n));
    }
};

// ---- Setters and limits ----

TEST_F(SymbolRowTest, SettingPastTheEndFillsWithDefaultSymbolsOfTheSameKindAndKey) {
    MakeRow({kC, kC, kC, kG});
    StoreFunction(*doc, 10, std::nullopt, {.function_type = CFunktionStandard::kDominant, .z1 = 7});
    EXPECT_EQ(Row(), "S1/0 S2/0 S3/0 S1/1 S0/1 S0/1 S0/1 S0/1 S0/1 S0/1 S3/1");
    for (int n = 4; n < 10; ++n) {
        // A default-constructed symbol has alteration 0, which equals kLowered, whereas the empty
        // symbols made by insertion have 1. The two kinds of empty symbol are therefore not equal
        // field by field.
        EXPECT_EQ(Standard(n).alt1, 0) << "a filler is default-constructed";
        EXPECT_EQ(Standard(n).alt2, 0);
    }
    EXPECT_EQ(Standard(10).z1, 7);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescription);

    // The row ends at 10, so 11 and 12 are filled. They become jazz symbols in D major, the key
    // passed for 13, and not in the G major that precedes them.
    doc->SetFunktionJazz(13, kD, 5, 0, "7", "", 0, 0);
    // Index 14 is the only gap. With no key given, both it and 15 continue the D major of symbol
    // 13.
    doc->SetFunktionGeneralbass(15, std::nullopt, 1, 0, {"6"});
    EXPECT_THAT(Row(), ::testing::EndsWith("S3/1 J0/2 J0/2 J5/2 G0/2 G1/2"));
    EXPECT_TRUE(doc->IsFunktionJazz(12));
    EXPECT_TRUE(doc->IsFunktionGeneralbass(15));
    // The row now holds 16 symbols, so 16 is the first index outside it. The kind queries answer
    // false there and for a negative index.
    EXPECT_FALSE(doc->IsFunktionJazz(16));
    EXPECT_FALSE(doc->IsFunktionGeneralbass(-1));
}

TEST_F(SymbolRowTest, EmptySymbolsAndNegativeIndexes) {
    // The index is raised to 0. No function_type is given, so it is 0, and that makes the symbol
    // empty: the other fields passed here are dropped and both alterations become natural (1), but
    // the key is kept.
    StoreFunction(*doc, -3, kG,
                  {.parallel = 2,
                   .inter = 3,
                   .bass = 4,
                   .z1 = 5,
                   .alt1 = CFunktionStandard::kLowered,
                   .z2 = 6,
                   .alt2 = CFunktionStandard::kLowered,
                   .shortened = 1});
    ASSERT_EQ(doc->GetFunktionCount(), 1);
    const CFunktionStandard& empty = Standard(0);
    EXPECT_EQ(empty.function_type, 0);
    EXPECT_EQ(empty.parallel + empty.inter + empty.bass + empty.z1 + empty.z2 + empty.shortened, 0);
    EXPECT_EQ(empty.alt1, 1);
    EXPECT_EQ(empty.alt2, 1);
    EXPECT_EQ(empty.key, kG);

    // A base of 0 makes a jazz symbol empty in the same way, dropping texts and bass. The symbol
    // being replaced is in G major, which shows that a missing key comes from the place before the
    // index and not from the old symbol.
    doc->SetFunktionJazz(0, std::nullopt, 0, 1, "m7", "(b5)", 3, -1);
    const auto& jazz = static_cast<const CFunktionJazz&>(doc->GetFunktion(0));
    EXPECT_EQ(jazz.jazz_info1, "");
    EXPECT_EQ(jazz.jazz_info2, "");
    EXPECT_EQ(jazz.jazz_bass, 0);
    EXPECT_EQ(jazz.jazz_base_shift, 1) << "the shifts are stored unchanged";
    EXPECT_EQ(jazz.jazz_bass_shift, -1);
    EXPECT_EQ(jazz.key, Tonart()) << "without a key, the key before index 0 is the document key";
}

// kMaxFunktionen is the highest index, not the count, so a full row has kMaxFunktionen + 1
// symbols. Each of the three setters has to keep this limit.
TEST_F(SymbolRowTest, TheRowHoldsAtMost16301Symbols) {
    struct Case {
        const char* name;
        void (*set)(CVarnelDoc&, int);
    };
    const Case cases[] = {
        {"standard",
         [](CVarnelDoc& d, int n) {
             StoreFunction(d, n, std::nullopt, {.function_type = CFunktionStandard::kTonic});
         }},
        {"jazz", [](CVarnelDoc& d, int n) { d.SetFunktionJazz(n, std::nullopt, 1, 0, "", "", 0, 0); }},
        {"figured bass", [](CVarnelDoc& d, int n) { d.SetFunktionGeneralbass(n, std::nullopt, 1, 0, {}); }},
    };
    for (const Case& c : cases) {
        doc->DeleteAllFunktionen();
        // Read after the row is cleared, so that the clearing cannot be mistaken for a snapshot
        // taken by the refused setter.
        const int snapshots = doc->GetUndoSnapshotCount();
        c.set(*doc, CVarnelDoc::kMaxFunktionen + 1);
        EXPECT_EQ(doc->GetFunktionCount(), 0) << c.name;
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << c.name << ": no snapshot for a refused index";
        // One call on the empty row fills every index below the limit and so produces a full row.
        c.set(*doc, CVarnelDoc::kMaxFunktionen);
        EXPECT_EQ(doc->GetFunktionCount(), CVarnelDoc::kMaxFunktionen + 1) << c.name;
    }
    // The full row still lets its last symbol be set, but takes no insertion anywhere.
    StoreFunction(*doc, CVarnelDoc::kMaxFunktionen, std::nullopt,
                  {.function_type = CFunktionStandard::kDominant});
    EXPECT_EQ(Standard(CVarnelDoc::kMaxFunktionen).function_type, 3);
    for (const int n : {0, 100, CVarnelDoc::kMaxFunktionen}) {
        doc->InsertFunktion(n);
        EXPECT_EQ(doc->GetFunktionCount(), CVarnelDoc::kMaxFunktionen + 1) << n;
    }
    // Removing one symbol makes room for exactly one. The insertion index then equals the count,
    // so the new symbol is appended.
    doc->DeleteFunktion(0);
    doc->InsertFunktion(CVarnelDoc::kMaxFunktionen);
    EXPECT_EQ(doc->GetFunktionCount(), CVarnelDoc::kMaxFunktionen + 1);
}

TEST_F(SymbolRowTest, InsertAndDeleteWithTheirUndoCodes) {
    MakeRow({kC, kG, kG});
    doc->InsertFunktion(2);
    EXPECT_EQ(Row(), "S1/0 S2/1 S0/1 S3/1");
    EXPECT_EQ(Standard(2).alt1, 1) << "an inserted empty symbol has natural alterations";
    EXPECT_EQ(Standard(2).alt2, 1);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescription);
    doc->InsertFunktion(99);
    EXPECT_EQ(Row(), "S1/0 S2/1 S0/1 S3/1 S0/1") << "clamped to the count";
    // A negative index is ignored here, while one beyond the end is clamped; the setters instead
    // treat a negative index as 0.
    doc->InsertFunktion(-1);
    EXPECT_EQ(doc->GetFunktionCount(), 5);

    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    doc->InsertFunktion(0);
    EXPECT_EQ(Row(), "S0/0 S1/0 S2/1 S0/1 S3/1 S0/1") << "function theory in every display mode";

    doc->DeleteFunktion(1);
    EXPECT_EQ(Row(), "S0/0 S2/1 S0/1 S3/1 S0/1");
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescriptionDelete);
    const int snapshots = doc->GetUndoSnapshotCount();
    // The row has five symbols, so 5 is just past its end. Neither call may take a snapshot,
    // otherwise the Undo below would restore the unchanged row instead of symbol 1.
    doc->DeleteFunktion(5);
    doc->DeleteFunktion(-1);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    doc->Undo();
    EXPECT_EQ(Row(), "S0/0 S1/0 S2/1 S0/1 S3/1 S0/1");
}

// ---- Reading ----

TEST_F(SymbolRowTest, ReadingAsEachKind) {
    StoreFunction(*doc, 0, kG,
                  {.function_type = CFunktionStandard::kDominant,
                   .parallel = 1,
                   .inter = 2,
                   .bass = 3,
                   .z1 = 7,
                   .alt1 = CFunktionStandard::kLowered,
                   .z2 = 9,
                   .alt2 = CFunktionStandard::kRaised,
                   .shortened = 1});
    doc->SetFunktionJazz(1, kF, 2, -1, "m7", "(b5)", 5, 1);
    doc->SetFunktionGeneralbass(2, kD, 1, 0, {"6", "4"});
    StoreFunction(*doc, 3, kC, {});
    doc->SetFunktionJazz(4, kC, 0, 0, "", "", 0, 0);

    // A key that none of the symbols uses, so a read that failed to write the key would be
    // noticed.
    Tonart key(-3, true);
    CFunktionStandard standard;
    doc->GetFunktionAsStandard(0, key, standard);
    EXPECT_EQ(key, kG);
    EXPECT_EQ(standard.function_type, 3);
    EXPECT_EQ(standard.parallel, 1);
    EXPECT_EQ(standard.inter, 2);
    EXPECT_EQ(standard.bass, 3);
    EXPECT_EQ(standard.z1, 7);
    EXPECT_EQ(standard.alt1, 0);
    EXPECT_EQ(standard.z2, 9);
    EXPECT_EQ(standard.alt2, 2);
    EXPECT_EQ(standard.shortened, 1);

    CFunktionJazz jazz;
    doc->GetFunktionAsJazz(1, key, jazz);
    EXPECT_EQ(key, kF);
    EXPECT_EQ(jazz.jazz_base, 2);
    EXPECT_EQ(jazz.jazz_base_shift, -1);
    EXPECT_EQ(jazz.jazz_info1, "m7");
    EXPECT_EQ(jazz.jazz_info2, "(b5)");
    EXPECT_EQ(jazz.jazz_bass, 5);
    EXPECT_EQ(jazz.jazz_bass_shift, 1);

    CFunktionGeneralbass figured;
    doc->GetFunktionAsGeneralbass(2, key, figured);
    EXPECT_EQ(key, kD);
    EXPECT_EQ(figured.bass_isakkord, 1);
    EXPECT_EQ(figured.figures, (std::vector<std::string>{"6", "4"}));

    // An empty symbol, and a figured bass without a bass note under it, read as the empty function-
    // theory symbol in their key; as jazz the figured bass is not convertible. (Conversions between
    // filled symbols: document_conversions_test.cpp.)
    for (const int n : {2, 3, 4}) {
        // Non-empty values go in before each read, since the reader must overwrite the caller's
        // object and not just leave it as it was.
        standard.function_type = 5;
        standard.alt1 = 0;
        doc->GetFunktionAsStandard(n, key, standard);
        EXPECT_EQ(standard.function_type, 0) << n;
        EXPECT_EQ(standard.alt1, 1) << n;
        EXPECT_EQ(key, doc->GetFunktion(n).key) << n;
    }
    for (const int n : {2, 3, 4}) {
        jazz.jazz_base = 3;
        jazz.jazz_info1 = "x";
        doc->GetFunktionAsJazz(n, key, jazz);
        EXPECT_EQ(jazz.jazz_base, n == 2 ? 66 : 0) << n;
        EXPECT_EQ(jazz.jazz_info1, "") << n;
    }
    // The document has no notes, so the dominant at 0 yields no figured bass. The object still
    // holds the chord flag and the figures 6 and 4 from the read of symbol 2, which shows that
    // both are cleared.
    doc->GetFunktionAsGeneralbass(0, key, figured);
    EXPECT_EQ(figured.bass_isakkord, 0);
    EXPECT_TRUE(figured.figures.empty());
}

// With one symbol in the row, -1 and 1 are the nearest indexes outside it. These readers do not
// clamp to the closest symbol as GetFunktionKey does past the end; they reset the fields and leave
// the key to the caller.
TEST_F(SymbolRowTest, ReadingOutsideTheRowGivesEmptyFieldsAndKeepsTheKey) {
    MakeRow({kG});
    for (const int n : {-1, 1, 500}) {
        Tonart key(-4, true);
        CFunktionStandard standard;
        standard.function_type = 3;
        standard.z1 = 7;
        doc->GetFunktionAsStandard(n, key, standard);
        EXPECT_EQ(standard.function_type, 0);
        EXPECT_EQ(standard.z1, 0);
        EXPECT_EQ(standard.alt1, 1);
        CFunktionJazz jazz;
        jazz.jazz_base = 4;
        jazz.jazz_info1 = "7";
        jazz.jazz_bass = 2;
        doc->GetFunktionAsJazz(n, key, jazz);
        EXPECT_EQ(jazz.jazz_base, 0);
        EXPECT_EQ(jazz.jazz_info1, "");
        EXPECT_EQ(jazz.jazz_bass, 0);
        CFunktionGeneralbass figured;
        figured.bass_isakkord = 1;
        figured.figures = {"7"};
        doc->GetFunktionAsGeneralbass(n, key, figured);
        EXPECT_EQ(figured.bass_isakkord, 0);
        EXPECT_TRUE(figured.figures.empty());
        EXPECT_EQ(key, Tonart(-4, true)) << n;
    }
}

// ---- Keys and modulations ----

TEST_F(SymbolRowTest, KeyAtASymbol) {
    doc->SetKey(kF);
    EXPECT_EQ(doc->GetFunktionKey(0), kF) << "empty row: the document key";
    MakeRow({kC, kG, kD});
    EXPECT_EQ(doc->GetFunktionKey(-1), kF);
    EXPECT_EQ(doc->GetFunktionKey(1), kG);
    EXPECT_EQ(doc->GetFunktionKey(1000), kD);
    EXPECT_FALSE(doc->IsModulationAfter(2));
    EXPECT_TRUE(doc->IsModulationAfter(-5));
    // False although the document key F differs from symbol 0's C: the start of the row does not
    // count as a modulation.
    EXPECT_FALSE(doc->IsModulationBefore(0));
    EXPECT_TRUE(doc->IsModulationBefore(2));
    EXPECT_FALSE(doc->IsModulationBefore(3));

    const int snapshots = doc->GetUndoSnapshotCount();
    // The negative index sets symbol 0, and index 7 in a row of three is ignored. Neither call
    // takes a snapshot, so a key set this way is not an undo step of its own.
    doc->SetFunktionKey(-2, kD);
    doc->SetFunktionKey(7, kF);
    EXPECT_EQ(Row(), "S1/2 S2/1 S3/2");
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(SymbolRowTest, ANewModulationIsOneUndoStep) {
    MakeRow({kC, kC, kC, kC, kG, kG});
    const std::string before = Row();
    const int snapshots = doc->GetUndoSnapshotCount();
    // The dialog on symbol 1 chooses D major: the onset gets a second symbol in D, and the following
    // symbols of C major become empty symbols in D.
    doc->SetModulationAt(kD, doc->GetFunktionKey(1), 2);
    // The first S0/2 is the inserted symbol; the other two are the former S3/0 and S1/0. Emptying
    // stops at the next key, so the G major symbols stay as they were.
    EXPECT_EQ(Row(), "S1/0 S2/0 S0/2 S0/2 S0/2 S2/1 S3/1");
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescription);
    EXPECT_FALSE(doc->IsBusy());
    doc->Undo();
    EXPECT_EQ(Row(), before);
}

TEST_F(SymbolRowTest, ChangingAnExistingModulation) {
    MakeRow({kC, kC, kG, kG, kD});
    // Symbol 2 already starts G major: its stretch is emptied into F major, nothing is inserted.
    doc->SetModulationAt(kF, kC, 2);
    EXPECT_EQ(Row(), "S1/0 S2/0 S0/-1 S0/-1 S2/2");
    doc->Undo();
    EXPECT_EQ(Row(), "S1/0 S2/0 S3/1 S1/1 S2/2");
    // Choosing the key already in force changes nothing.
    const int snapshots = doc->GetUndoSnapshotCount();
    doc->SetModulationAt(kG, kC, 2);
    EXPECT_EQ(Row(), "S1/0 S2/0 S3/1 S1/1 S2/2");
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(SymbolRowTest, RemovingAModulationIsOneUndoStep) {
    MakeRow({kC, kC, kG, kG, kD});
    const std::string before = Row();
    doc->RemoveModulationAfter(1);
    // The first G major symbol shared a column with S2/0 and is deleted. The second has a column
    // of its own, so it stays as an empty symbol in C major. The step carries the deletion code
    // although it also rewrites a symbol.
    EXPECT_EQ(Row(), "S1/0 S2/0 S0/0 S2/2");
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescriptionDelete);
    EXPECT_FALSE(doc->IsBusy());
    doc->Undo();
    EXPECT_EQ(Row(), before);
    const int snapshots = doc->GetUndoSnapshotCount();
    doc->RemoveModulationAfter(2); // no modulation after symbol 2
    doc->RemoveModulationAfter(4); // the last symbol
    EXPECT_EQ(Row(), before);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

// A key change set or removed before a later key change into the key it now leads to: the later
// change's first symbol only held the key before it and goes, so that every symbol keeps its column (an
// onset each; the symbols after a key change join the column before).
TEST_F(SymbolRowTest, AKeyChangeBeforeALaterOneIntoTheSameKeyKeepsEveryColumn) {
    struct Case {
        const char* name;
        std::vector<Tonart> keys;
        std::function<void(CVarnelDoc&)> change;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"G major set on symbol 0, before the change to G major on symbol 2",
         {kC, kC, kC, kG, kG},
         [](CVarnelDoc& d) { d.SetModulationAt(kG, kC, 1); },
         "[S1/0] [S2/0] [S3/0 S1/1] [S2/1]",
         "[S1/0 S0/1] [S0/1] [S1/1] [S2/1]"},
        {"an existing change into D major turned into G major, before the change to G major",
         {kC, kD, kD, kG},
         [](CVarnelDoc& d) { d.SetModulationAt(kG, kC, 1); },
         "[S1/0 S2/2] [S3/2 S1/1]",
         "[S1/0 S0/1] [S1/1]"},
        {"the change to G major removed, before the change back to C major",
         {kC, kC, kG, kG, kG, kC, kC},
         [](CVarnelDoc& d) { d.RemoveModulationAfter(1); },
         "[S1/0] [S2/0 S3/1] [S1/1] [S2/1 S3/0] [S1/0]",
         "[S1/0] [S2/0] [S0/0] [S3/0] [S1/0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so that neither the row nor the undo history of the
        // previous one carries over.
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        MakeRow(c.keys);
        // Checks the starting columns first, since the comparison after the change means nothing
        // if they differ.
        ASSERT_EQ(Columns(), c.before);
        c.change(*doc);
        EXPECT_EQ(Columns(), c.after);
        doc->Undo();
        EXPECT_EQ(Columns(), c.before) << "undone";
    }
}

// Both operations must put back the busy state they found instead of clearing it. Otherwise the
// first of them would end the caller's compound operation early, and the second would take a
// snapshot in the middle of it.
TEST_F(SymbolRowTest, ModulationsKeepTheBusyStateTheyFound) {
    MakeRow({kC, kC, kG, kG});
    doc->SetBusy(true);
    const int snapshots = doc->GetUndoSnapshotCount();
    doc->SetModulationAt(kD, kC, 1);
    EXPECT_TRUE(doc->IsBusy());
    // The call before made symbol 1 start D major, so there is a modulation after symbol 0 and
    // this removal does real work.
    doc->RemoveModulationAfter(0);
    EXPECT_TRUE(doc->IsBusy());
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "no snapshot inside a compound operation";
    doc->SetBusy(false);
}

// ---- One symbol per onset ----

class OnsetTest : public SymbolRowTest {
protected:
    /// Soprano: four quarters; bass: a half and a quarter, with a placeholder before the quarter.
    /// Onsets 0, 12, 24, 36: four symbols, the last of which AddFunktionenForOnsets leaves out.
    void MakeScore() {
        for (int k = 0; k < 4; ++k) {
            AddNote(0, 7, 5, kQuarter);
        }
        AddNote(3, 0, 3, 2 * kQuarter);
        // The placeholder takes index 1 in the bass but no time: the quarter after it still starts
        // at 24, and the walk must not count an extra onset.
        doc->InsertPlaceholder(3, 1);
        AddNote(3, 0, 3, kQuarter);
    }
};

TEST_F(OnsetTest, AddFunktionenForOnsetsWalksTheOnsetsAndSkipsModulationPairs) {
    MakeScore();
    doc->AddFunktionenForOnsets();
    EXPECT_EQ(Row(), "S0/0 S0/0 S0/0") << "every onset but the last one";

    // A modulation pair at the second onset takes two symbols; the walk steps over it.
    doc->DeleteAllFunktionen();
    // Symbol 0 serves onset 0 and symbols 1 and 2 serve onset 12, so only onset 24 lacks a symbol.
    // Counting symbols instead of columns would find three already there and add nothing.
    MakeRow({kC, kC, kG});
    doc->AddFunktionenForOnsets();
    EXPECT_EQ(Row(), "S1/0 S2/0 S3/1 S0/1");

    doc->DeleteAllFunktionen();
    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    doc->AddFunktionenForOnsets();
    // Here the display mode decides the kind of the new symbols, unlike InsertFunktion, which adds
    // function-theory symbols in every mode.
    EXPECT_EQ(Row(), "G1/0 G1/0 G1/0");
}

TEST_F(OnsetTest, TrimFunktionenKeepsTheLastOnsetsSymbols) {
    MakeScore();
    MakeRow({kC, kC, kG, kG, kG, kG, kG});
    StoreFunction(*doc, 5, std::nullopt, {});
    // Onsets 0, 12 (pair 1|2), 24, 36: symbols 0..4 stay; 5 (empty) and 6 are surplus.
    doc->TrimFunktionen(true);
    EXPECT_EQ(Row(), "S1/0 S2/0 S3/1 S1/1 S2/1 S1/1") << "the non-empty surplus symbol stays";
    doc->TrimFunktionen(false);
    EXPECT_EQ(Row(), "S1/0 S2/0 S3/1 S1/1 S2/1");
}

// Two modulations in a row put three symbols in one column (a key pair, then a return to the row's
// key after a rewritten phrase): the walk takes them as that column's, as the layout pass places them.
TEST_F(OnsetTest, ThreeSymbolsOfOneColumnCountAsOneOnset) {
    MakeScore();
    // Symbols 0 to 2 form one column, so with 3, 4 and 5 there are four columns for four onsets
    // and nothing to trim. A walk that took two symbols at most would count five and cut the last.
    MakeRow({kC, kG, kD, kD, kD, kD});
    doc->TrimFunktionen(false);
    EXPECT_EQ(Row(), "S1/0 S2/1 S3/2 S1/2 S2/2 S3/2") << "the last onset's symbol stays";

    doc->DeleteAllFunktionen();
    MakeRow({kC, kG, kD});
    doc->AddFunktionenForOnsets();
    EXPECT_EQ(Row(), "S1/0 S2/1 S3/2 S0/2 S0/2") << "the second and third onsets get a symbol each";
}

// Without notes there is no onset to count, yet the first column survives whole: one symbol in the
// plain row, and both symbols of the pair when the key changes at index 1.
TEST_F(OnsetTest, AScoreWithoutNotesKeepsTheFirstSymbolOrPair) {
    MakeRow({kC, kC, kC});
    doc->TrimFunktionen(false);
    EXPECT_EQ(Row(), "S1/0");
    doc->DeleteAllFunktionen();
    MakeRow({kC, kG, kG});
    doc->TrimFunktionen(false);
    EXPECT_EQ(Row(), "S1/0 S2/1");
}

TEST_F(OnsetTest, FillFunktionenUpToAppendsEmptySymbols) {
    // The argument is the last index to fill, not a count, so 2 gives three symbols. These have
    // natural alterations, unlike the fillers of the setters.
    doc->FillFunktionenUpTo(2);
    EXPECT_EQ(Row(), "S0/0 S0/0 S0/0");
    EXPECT_EQ(Standard(2).alt1, 1);
    // An index already in the row changes nothing; the call does not shorten the row.
    doc->FillFunktionenUpTo(1);
    EXPECT_EQ(doc->GetFunktionCount(), 3);
}

// ---- Positions and search ----

class PositionTest : public SymbolRowTest {
protected:
    /// Symbols at (0, 100), (0, 130), (0, 160), (1, 100), (1, 130) (a modulation pair at one place).
    void MakePlacedRow() {
        MakeRow({kC, kC, kC, kC, kG});
        // Line and x for each symbol. Symbols 3 and 4 share one place, and only 4, which starts G
        // major, gets level 1.
        const int places[][2] = {{0, 100}, {0, 130}, {0, 160}, {1, 100}, {1, 100}};
        for (int n = 0; n < 5; ++n) {
            doc->SetFunktionLayout(n, places[n][0], places[n][1], n == 4 ? 1 : 0);
        }
    }
};

TEST_F(PositionTest, FunktionLayout) {
    int line = 9;
    int x = 9;
    int level = 7;
    doc->GetFunktionLayout(0, line, x, level);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(level, 7) << "an empty row leaves the level alone";
    MakePlacedRow();
    // The row has five symbols, so index 5 must not extend it. If it did, the read at index 10
    // below would no longer give the values of symbol 4.
    doc->SetFunktionLayout(5, 4, 4, 1); // outside: ignored
    doc->GetFunktionLayout(10, line, x, level);
    EXPECT_EQ(line, 1);
    // Past the end, line and level come from the last symbol, but x lies 27 to its right: 100
    // becomes 127.
    EXPECT_EQ(x, 127);
    EXPECT_EQ(level, 1);
    doc->GetFunktionLayout(-4, line, x, level);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(x, 100);
    // The row can also be addressed as a voice; index 1 then gives the place of symbol 1.
    doc->GetNoteLayout(CVarnelDoc::kSymbolRowVoice, 1, line, x);
    EXPECT_EQ(x, 130);
}

TEST_F(PositionTest, FindFunktionAtPosition) {
    EXPECT_EQ(doc->FindFunktionAtPosition(3, 3, 0), 0) << "empty row";
    MakePlacedRow();
    struct Case {
        int line;
        int x;
        int mode0;
        int mode1;
        int mode2;
    };
    // The columns are line, x and the results of modes 0, 1 and 2. Mode 0 gives a symbol at or
    // after the position, or the count, 5, past the end. Mode 1 gives the nearest symbol, but also
    // 5 past the end. Mode 2 is like mode 1 but stays in the row, giving 4. At x 140 the distances
    // are 10 and 20, so modes 1 and 2 choose symbol 1.
    const Case cases[] = {
        {1, 200, 5, 5, 4}, // past the end
        {2, 0, 5, 5, 4},   // a later line
        {0, 50, 0, 0, 0},  // before the first
        {-3, 50, 0, 0, 0}, // a negative line counts as 0
        {0, 130, 1, 1, 1}, // exactly on a symbol
        {0, 140, 2, 1, 1}, // between, nearer to the left
        {0, 150, 2, 2, 2}, // between, nearer to the right
        {0, 145, 2, 1, 1}, // a tie gives the left one
        {0, 400, 3, 2, 2}, // across the line break: the nearer line
        {1, 50, 3, 3, 3},  // start of the next line
        {1, 100, 4, 4, 4}, // the modulation pair's place: the guess (ten a line) reaches 4 first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc->FindFunktionAtPosition(c.line, c.x, 0), c.mode0) << c.line << "," << c.x;
        EXPECT_EQ(doc->FindFunktionAtPosition(c.line, c.x, 1), c.mode1) << c.line << "," << c.x;
        EXPECT_EQ(doc->FindFunktionAtPosition(c.line, c.x, 2), c.mode2) << c.line << "," << c.x;
        // Searching through the voice interface must agree with mode 0 at each position.
        EXPECT_EQ(doc->FindNoteAtLayout(CVarnelDoc::kSymbolRowSearchVoice, c.line, c.x, 0), c.mode0);
    }
}

TEST_F(PositionTest, AStaleLayoutDoesNotHangTheSearch) {
    MakeRow({kC, kC, kC, kC, kC, kC});
    // The x values jump back and forth within one line, so a search that walks left or right by
    // comparison could swing between neighbours for ever.
    const int places[][2] = {{0, 10}, {0, 90}, {0, 20}, {0, 80}, {0, 30}, {0, 100}};
    for (int n = 0; n < 6; ++n) {
        doc->SetFunktionLayout(n, places[n][0], places[n][1], 0);
    }
    for (int x = 0; x <= 110; x += 5) {
        // With such places no single answer is right, so only the range is checked; 6 is the count
        // and a valid result of mode 1.
        const int found = doc->FindFunktionAtPosition(0, x, 1);
        EXPECT_GE(found, 0);
        EXPECT_LE(found, 6);
    }
}

TEST_F(PositionTest, FilledSymbolsByTimeAndTheBassNote) {
    TestLayouter layouter;
    // Bass: C (quarter), rest (quarter), G (half); soprano in quarters.
    for (int k = 0; k < 4; ++k) {
        AddNote(0, 7, 5, kQuarter);
    }
    AddNote(3, 0, 3, kQuarter);
    AddRest(3, kQuarter);
    AddNote(3, 7, 7, 2 * kQuarter);
    MakeRow({kC, kC, kC, kC});
    // Symbol 1 belongs to the soprano's second quarter, at time 12. Emptying it makes both
    // searches from 12 step over it, back to symbol 0 and on to symbol 2.
    StoreFunction(*doc, 1, std::nullopt, {});
    layouter.LayoutScore(*doc);

    EXPECT_EQ(doc->FindFilledFunktionByTime(12, -1), 0);
    EXPECT_EQ(doc->FindFilledFunktionByTime(12, 1), 2);
    EXPECT_EQ(doc->FindFilledFunktionByTime(100, -1), 3);
    EXPECT_EQ(doc->FindFilledFunktionByTime(100, 1), 4) << "none: the count";
    StoreFunction(*doc, 0, std::nullopt, {});
    // The result 0 can mean symbol 0 or nothing found: here symbol 0 is itself empty. A caller has
    // to check the symbol it gets.
    EXPECT_EQ(doc->FindFilledFunktionByTime(0, -1), 0) << "none: 0";

    int line = 0;
    int x = 0;
    int step = 0;
    int pitch = 0;
    doc->GetNoteLayout(3, 2, line, x);
    // The place is taken from the layout of bass entry 2, the half note, so the exact search meets
    // its start; ten units further on only the inexact search still finds the note.
    doc->GetBassNoteAt(line, x, true, step, pitch);
    EXPECT_EQ(step, 8) << "line 7 of the lower staff";
    EXPECT_EQ(pitch, 7);
    doc->GetBassNoteAt(line, x + 10, false, step, pitch);
    EXPECT_EQ(pitch, 7) << "inside the note";
    doc->GetBassNoteAt(line, x + 10, true, step, pitch);
    EXPECT_EQ(pitch, -1) << "exact: only where the note starts";
    EXPECT_EQ(step, -1);
    doc->GetNoteLayout(3, 1, line, x);
    doc->GetBassNoteAt(line, x, true, step, pitch);
    EXPECT_EQ(pitch, -1) << "a rest";
}

// ---- Annotations ----

TEST_F(SymbolRowTest, AnnotationsAreSetReadAndClearedWithTheirTooltips) {
    ToolView view;
    doc->AddView(&view);
    MakeRow({kC, kC, kC, kC});
    // Marks the annotation as drawn first, so that the false below shows that a new annotation
    // resets the mark.
    doc->SetAnnotationDrawn();
    // The end, 7, is cut to the last symbol, so 1 to 3 are highlighted. This is why three tooltips
    // are removed later.
    doc->SetFunktionAnnotation(1, 7, "cadence", 0xFFFF40FF, CAbstractFunktion::kInfoCadence);
    EXPECT_FALSE(doc->IsAnnotationDrawn());
    EXPECT_EQ(doc->GetFunktionAnnotationKind(), CAbstractFunktion::kInfoCadence);

    std::string text = "x";
    uint32_t colour = 5;
    int kind = 0;
    doc->GetFunktionAnnotation(0, text, &colour, &kind);
    EXPECT_EQ(text, "");
    // The text is emptied for a symbol without a highlight, but the colour is not written, so a
    // caller must give it a starting value.
    EXPECT_EQ(colour, 5u) << "not highlighted: left alone";
    doc->GetFunktionAnnotation(2, text, &colour, &kind);
    EXPECT_EQ(text, "cadence");
    EXPECT_EQ(colour, 0xFFFF40FFu);
    EXPECT_EQ(kind, CAbstractFunktion::kInfoCadence);
    // Index 9 is outside the row and gives an empty text. The colour and kind pointers are
    // optional and may be null.
    doc->GetFunktionAnnotation(9, text, nullptr, nullptr);
    EXPECT_EQ(text, "");

    // Any change of the row removes every tooltip and highlight first.
    doc->SetFunktionJazz(0, std::nullopt, 1, 0, "", "", 0, 0);
    // A tooltip's id is the symbol's index plus one, so symbols 1 to 3 give 2, 3 and 4. The change
    // was made to symbol 0, which had no highlight, and still cleared the others.
    EXPECT_EQ(view.removedTools, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(view.removedKinds, std::vector<TooltipKind>(3, TooltipKind::kSymbol))
        << "a symbol's tip leaves the symbol list";
    EXPECT_EQ(doc->GetFunktionAnnotationKind(), 0);
    for (int n = 0; n < 4; ++n) {
        EXPECT_FALSE(doc->GetFunktion(n).HasHighlight()) << n;
        EXPECT_EQ(doc->GetFunktion(n).GetText(), "") << n;
    }
    // The view is a local object and the document belongs to the fixture and outlives it, so the
    // view has to be taken out before the test returns.
    doc->RemoveView(&view);
}

} // namespace
