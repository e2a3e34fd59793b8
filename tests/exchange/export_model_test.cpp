// Tests of the time-sliced export model: slices by systems and by bars, split notes and the invariants.
#include "exchange/notation/ExportModel.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

/// One node as the tests see it.
struct Node {
    int start;
    int length;
    int source; ///< -1 for a piece made by splitting
    int tie;
    int line;
    bool owned;
    bool operator==(const Node&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Node& n) {
    return out << "{" << n.start << " len " << n.length << " src " << n.source << " tie " << n.tie << " line "
               << n.line << (n.owned ? " owned" : "") << "}";
}

using Slices = std::vector<std::vector<Node>>;

Slices RowOf(const ExportModel& model, int v) {
    Slices slices;
    for (const auto& list : model.GetRow(v)) {
        std::vector<Node> nodes;
        for (const Notenereignis* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
            const CNotePause& note = *node->GetNote();
            nodes.push_back(
                {node->start, note.length, node->source, note.tie, note.systemLine, node->OwnsNote()});
        }
        slices.push_back(nodes);
    }
    return slices;
}

class ExportModelTest : public DocumentTest {
protected:
    /// Appends an element of voice v laid out on `line` (x grows by 10 per element).
    void Add(int v, int length, int line, bool rest = false) {
        doc->SetBusy(true);
        const int i = doc->GetNotePauseCount(v);
        if (rest) {
            doc->InsertRest(v, i, length);
        } else {
            doc->InsertNote(v, i, 0, 0, 8, length, false, 0);
        }
        doc->SetNoteLayout(v, i, line, 100 + 10 * i);
        doc->SetBusy(false);
    }
    /// The same quarter notes in all four voices, laid out on the given lines.
    void Quarters(const std::vector<int>& lines) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (const int line : lines) {
                Add(v, 12, line);
            }
        }
    }
    void Bar(unsigned time, int line, int x, int type = CTaktstrich::kPlain) {
        doc->SetBusy(true);
        doc->InsertTaktstrich(time, type, false);
        doc->SetTaktstrichLayout(doc->FindTaktstrichAt(time), line, x);
        doc->SetBusy(false);
    }

    /// Checks what every model must satisfy: every node starts where the lengths before it in its row
    /// end, the lists of a row after the first begin at the same times in every row that has them, the
    /// row sums to the voice's length, and no placeholder entered.
    void ExpectInvariants(const ExportModel& model) {
        std::vector<int> sliceStarts;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            int time = 0;
            for (std::size_t k = 0; k < model.GetRow(v).size(); ++k) {
                const Notenereignisliste& list = *model.GetRow(v)[k];
                if (k > 0) {
                    if (sliceStarts.size() < k) {
                        sliceStarts.push_back(time);
                    }
                    EXPECT_EQ(time, sliceStarts[k - 1])
                        << "voice " << v << " list " << k << " starts its slice";
                }
                for (const Notenereignis* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
                    EXPECT_EQ(node->start, time) << "voice " << v;
                    EXPECT_GT(node->GetNote()->length, 0) << "voice " << v;
                    time += node->GetNote()->length;
                }
            }
            EXPECT_EQ(time, doc->GetVoiceLength(v)) << "voice " << v;
        }
    }
};

TEST_F(ExportModelTest, BySystemsVoicesThatBreakTogetherAreNotSplit) {
    Quarters({0, 0, 1, 1});
    ExportModel model;
    model.BuildInternalExportFormat(*doc, true);
    ExpectInvariants(model);
    EXPECT_EQ(RowOf(model, 0), (Slices{{{0, 12, 0, 0, 0, false},
                                        {12, 12, 1, 0, 0, false},
                                        {24, 12, 2, 0, 1, false},
                                        {36, 12, 3, 0, 1, false}}}))
        << "a system starts on a bar line, not inside the bar the layout breaks";
    Bar(24, 0, 125);
    model.BuildInternalExportFormat(*doc, true);
    ExpectInvariants(model);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(RowOf(model, v), (Slices{{{0, 12, 0, 0, 0, false}, {12, 12, 1, 0, 0, false}},
                                           {{24, 12, 2, 0, 1, false}, {36, 12, 3, 0, 1, false}}}))
            << "voice " << v;
    }
}

TEST_F(ExportModelTest, BySystemsANoteAcrossTheBreakIsCutThere) {
    for (const int v : {0, 2, 3}) {
        for (const int line : {0, 0, 1, 1}) {
            Add(v, 12, line);
        }
    }
    Add(1, 12, 0);
    Add(1, 24, 0); // the alto's half crosses the break at the bar line at 24
    Add(1, 12, 1);
    Bar(24, 0, 125);
    ExportModel model;
    model.BuildInternalExportFormat(*doc, true);
    ExpectInvariants(model);
    EXPECT_EQ(RowOf(model, 1), (Slices{{{0, 12, 0, 0, 0, false}, {12, 12, 1, 1, 0, true}},
                                       {{24, 12, -1, 0, 1, true}, {36, 12, 2, 0, 1, false}}}));
    EXPECT_EQ(doc->GetNotePause(1, 1).length, 24) << "the document is not changed";
}

TEST_F(ExportModelTest, ByBarsNotesCrossingBarLinesAreSplit) {
    struct Case {
        const char* what;
        std::vector<int> lengths; ///< voice 0; the other voices stay empty
        std::vector<unsigned> bars;
        Slices expected;
    };
    const Case cases[] = {
        {"no bar lines: one list", {12, 24}, {}, {{{0, 12, 0, 0, 0, false}, {12, 24, 1, 0, 0, false}}}},
        {"a dotted half cut 12 in: a quarter tied to a half",
         {36},
         {12},
         {{{0, 12, 0, 1, 0, true}}, {{12, 24, -1, 0, 0, true}}}},
        {"a bar line between two notes",
         {12, 12},
         {12},
         {{{0, 12, 0, 0, 0, false}}, {{12, 12, 1, 0, 0, false}}}},
        {"a whole note over two bar lines of a half bar",
         {48},
         {12, 36},
         {{{0, 12, 0, 1, 0, true}}, {{12, 24, -1, 1, 0, true}}, {{36, 12, -1, 0, 0, true}}}},
        {"music behind the last bar line stays in the last list",
         {24, 12, 12},
         {24},
         {{{0, 24, 0, 0, 0, false}}, {{24, 12, 1, 0, 0, false}, {36, 12, 2, 0, 0, false}}}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        for (const int length : c.lengths) {
            Add(0, length, 0);
        }
        for (const unsigned bar : c.bars) {
            Bar(bar, 0, 200);
        }
        ExportModel model;
        model.BuildInternalExportFormat(*doc, false);
        ExpectInvariants(model);
        EXPECT_EQ(RowOf(model, 0), c.expected) << c.what;
    }
}

TEST_F(ExportModelTest, ByBarsPiecesTakeTheSystemOfTheirBar) {
    Add(0, 36, 0);
    Add(0, 24, 0); // crosses the bar line at 48, which closes system 0
    Add(0, 24, 1);
    Add(0, 12, 1);
    Bar(48, 0, 496);
    Bar(72, 1, 300);
    ExportModel model;
    model.BuildInternalExportFormat(*doc, false);
    ExpectInvariants(model);
    EXPECT_EQ(RowOf(model, 0), (Slices{{{0, 36, 0, 0, 0, false}, {36, 12, 1, 1, 0, true}},
                                       {{48, 12, -1, 0, 1, true}, {60, 12, 2, 1, 1, true}},
                                       {{72, 12, -1, 0, 1, true}, {84, 12, 3, 0, 1, false}}}));
}

TEST_F(ExportModelTest, AShortVoiceGetsNoFurtherLists) {
    for (int k = 0; k < 4; ++k) {
        Add(0, 12, 0);
    }
    Add(1, 12, 0);
    Add(2, 24, 0);
    Add(2, 12, 0); // ends with the bar line's bar plus one beat
    Bar(24, 0, 200);
    ExportModel model;
    model.BuildInternalExportFormat(*doc, false);
    ExpectInvariants(model);
    EXPECT_EQ(model.GetRowSize(0), 2);
    EXPECT_EQ(model.GetRowSize(1), 1);
    EXPECT_EQ(model.GetRowSize(2), 2);
    EXPECT_EQ(model.GetRowSize(3), 1) << "an empty voice keeps its one empty list";
    EXPECT_EQ(model.GetList(1, 1), nullptr);
    EXPECT_TRUE(model.GetList(3, 0)->IsEmpty());
}

TEST_F(ExportModelTest, PlaceholdersNeverEnter) {
    Add(0, 12, 0);
    doc->SetBusy(true);
    doc->InsertPlaceholder(0, 1);
    doc->SetBusy(false);
    Add(0, 12, 1);
    ASSERT_EQ(doc->GetNotePauseCount(0), 3);
    for (const bool bySystems : {true, false}) {
        ExportModel model;
        model.BuildInternalExportFormat(*doc, bySystems);
        ExpectInvariants(model);
        int sources = 0;
        for (const Slices::value_type& slice : RowOf(model, 0)) {
            for (const Node& node : slice) {
                EXPECT_NE(node.source, 1) << "the placeholder";
                ++sources;
            }
        }
        EXPECT_EQ(sources, 2);
    }
}

TEST_F(ExportModelTest, AOneUnitRemainderStillEndsTheSplit) {
    Add(0, 12, 0);
    Bar(1, 0, 110);
    ExportModel model;
    model.BuildInternalExportFormat(*doc, false);
    ExpectInvariants(model);
    ASSERT_EQ(model.GetRowSize(0), 2);
    EXPECT_EQ(RowOf(model, 0)[0], (std::vector<Node>{{0, 1, 0, 1, 0, true}}));
    // The remainder has no writable length; the writers that use the model say whether they can write
    // it, and the model shows no message of its own.
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(ExportModelTest, ALayoutWhoseLinesGoBackStillEnds) {
    Add(0, 12, 1);
    Add(0, 12, 0); // laid out before the element in front of it
    Add(0, 12, 2);
    ExportModel model;
    model.BuildInternalExportFormat(*doc, true);
    ExpectInvariants(model);
    EXPECT_GE(model.GetRowSize(0), 1);
}

TEST_F(ExportModelTest, FreeReleasesEverythingAndARebuildStartsAfresh) {
    Quarters({0, 1});
    Bar(12, 0, 115);
    ExportModel model;
    model.BuildInternalExportFormat(*doc, true);
    model.BuildInternalExportFormat(*doc, true);
    EXPECT_EQ(model.GetRowSize(0), 2) << "a second build replaces the first";
    model.FreeInternalExportFormat();
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(model.GetRowSize(v), 0);
    }
}

} // namespace
