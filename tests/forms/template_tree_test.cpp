// The fugue template editor's tree without window: its records, the new templates, sections and parts,
// copy and paste, delete, moves, drops, and the templates built back from it.
#include "forms/editor/FugenschemataTree.h"
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Every text shown is kept in shown, and the answers queue is used from the front, one per box. A
// test that expects a question sets answers first and can then compare shown with the texts it
// expects.
class ScriptedBoxes : public MessagePresenter {
public:
    int Show(const std::string& text, unsigned, int) override {
        shown.push_back(text);
        // An empty queue answers yes, so a test that scripts nothing is not held up by a question.
        // Tests that need a refusal must queue kIdNo themselves.
        if (answers.empty()) {
            return kIdYes;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> shown;
    std::deque<int> answers;
};

/// The editor as the tree sees it: records the selection and answers the commit before a new section.
class RecordingHost : public FugenschemataTreeHost {
public:
    bool OnSelectionChanging(SchemaTreeNode*) override { return allowSelection; }
    void OnSelectionChanged(SchemaTreeNode* node) override {
        // A null selection is recorded as 0. That cannot be confused with a node, because the tree
        // is expected to find nothing under id 0.
        shown.push_back(node != nullptr ? node->GetId() : 0);
    }
    bool CommitSchemaNode(SchemaTreeNode&) override {
        // The request is counted before the answer is given, so a refused commit counts too.
        ++commits;
        return allowCommit;
    }
    bool allowSelection = true;
    bool allowCommit = true;
    int commits = 0;
    std::vector<int> shown;
};

// Each test starts with a tree that holds just its root, a host that allows everything and boxes
// that answer yes. Members are destroyed in reverse order, so the tree goes before the host and
// the boxes it may call.
class TemplateTreeTest : public ::testing::Test {
protected:
    TemplateTreeTest() {
        app_.SetMessagePresenter(&boxes_);
        tree.SetHost(&host);
        // Filling from an empty list still has to create the root. Root() dereferences it without
        // a check, and NewTemplate selects it before anything else.
        Formschemaliste none;
        tree.FillTree(none, "");
    }
    // boxes_ is declared after app_ and is therefore destroyed first. Clearing the pointer here
    // keeps app_ from holding a presenter that no longer exists.
    ~TemplateTreeTest() override { app_.SetMessagePresenter(nullptr); }

    SchemaTreeNode& Root() { return *tree.GetRoot(); }

    /// A new template with `voices` voices in `metre` and an exposition; the template node.
    SchemaTreeNode& NewTemplate(int voices = 4, Taktart metre = Taktart{4, 4}) {
        // NewSchema works from the selected node, so the root is selected first whatever the test
        // did before. The new template becomes the selection, which is how the next line gets hold
        // of it.
        tree.Select(&Root());
        tree.NewSchema();
        SchemaTreeNode& node = *tree.GetSelected();
        // Voices and metre go straight into the record, past the editor and its commit. They have
        // to be set before a section is made, since the new sections take their number of entries,
        // their voice flags and their lengths from them.
        node.AsTemplate()->AnzahlStimmen = voices;
        node.AsTemplate()->TaktZaehler = metre.numerator;
        node.AsTemplate()->TaktNenner = metre.denominator;
        return node;
    }

    /// Labels of the children of `node`, or of a child path below the root.
    static std::vector<std::string> Labels(const SchemaTreeNode& node) {
        std::vector<std::string> labels;
        for (int i = 0; i < node.GetChildCount(); ++i) {
            labels.push_back(node.GetChild(i)->GetLabel());
        }
        return labels;
    }

    CVarnelApp app_;
    ScriptedBoxes boxes_;
    RecordingHost host;
    FugenschemataTree tree;
};

TEST_F(TemplateTreeTest, RecordsOfANewTemplateAndOfEachPartKind) {
    const FormschemaData head;
    EXPECT_EQ(head.Bezeichnung, "New fugue template");
    EXPECT_EQ(head.AnzahlStimmen, 4);
    EXPECT_EQ(head.GetTaktart(), (Taktart{4, 4}));
    EXPECT_EQ(head.Themadauer, 32);
    struct Case {
        int kind;
        std::string label;
        int orgelpunkt, anzahl, einsatz, startstufe, richtung;
        std::array<int, 4> active;
    };
    // The kinds are written as plain numbers, so the table pins the numbering as well as the
    // defaults: if two kinds changed places, the labels here would no longer match.
    const Case cases[] = {
        {0, "Subject", -1, 0, 0, 0, 0, {0, 0, 0, 0}},
        {1, "Interlude (Canon)", -1, 1, 5, 0, 0, {1, 1, 1, 1}},
        {2, "Interlude (Sequence)", -1, 1, 0, 1, 1, {1, 1, 1, 1}},
        {3, "Interlude (Fermata)", 0, 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FormteilData data(c.kind);
        EXPECT_EQ(data.GetLabel(), c.label);
        EXPECT_EQ(data.Orgelpunkt, c.orgelpunkt) << c.kind;
        EXPECT_EQ(data.AnzahlEinsaetze, c.anzahl) << c.kind;
        EXPECT_EQ(data.Einsatzintervall, c.einsatz) << c.kind;
        EXPECT_EQ(data.Startstufe, c.startstufe) << c.kind;
        EXPECT_EQ(data.Richtung, c.richtung) << c.kind;
        EXPECT_EQ(data.StimmeAktiv, c.active) << c.kind;
        // A part made from the record gives the record back.
        EXPECT_TRUE(FormteilData(*data.ToFormteil()).Equals(data)) << c.kind;
    }
}

// Voice numbers wrap around the voice count, while flags are cut off at it. With three voices, 3
// becomes 3 mod 3 = 0 and 5 becomes 5 mod 3 = 2, and the flag at index 3 is cleared because the
// valid indices are 0 to 2.
TEST_F(TemplateTreeTest, AdaptToVoicesWrapsVoicesAndClearsFlagsAboveTheCount) {
    FormteilData data(Formteil::kThema);
    data.Themastimme = 3;
    data.Startstimme = 5;
    data.StimmeAktiv = {1, 1, 1, 1};
    data.AdaptToVoices(3);
    EXPECT_EQ(data.Themastimme, 0);
    EXPECT_EQ(data.Startstimme, 2);
    EXPECT_EQ(data.StimmeAktiv, (std::array<int, 4>{1, 1, 1, 0}));
    // A negative voice has to wrap upwards: -1 with two voices becomes 1. The plain % operator
    // would leave -1, which is no valid index. The second call also works on flags already cut to
    // three voices and clears one more.
    data.Themastimme = -1;
    data.AdaptToVoices(2);
    EXPECT_EQ(data.Themastimme, 1);
    EXPECT_EQ(data.StimmeAktiv, (std::array<int, 4>{1, 1, 0, 0}));
}

TEST_F(TemplateTreeTest, NewExpositionForTwoThreeAndFourVoices) {
    struct Entry {
        int voice, comes, intervall;
        std::array<int, 4> active;
    };
    // The outer index is the voice count minus 2. Within an exposition the entries alternate
    // between Comes 0 with interval 0 and Comes 1 with interval 7. The flags add up: each entry
    // switches on its own voice and keeps those that entered before. With four voices the third
    // entry is voice 3, which gives {1, 1, 0, 1}, and voice 2 fills the gap last.
    const std::vector<std::vector<Entry>> expected = {
        {{1, 0, 0, {0, 1, 0, 0}}, {0, 1, 7, {1, 1, 0, 0}}},
        {{1, 0, 0, {0, 1, 0, 0}}, {0, 1, 7, {1, 1, 0, 0}}, {2, 0, 0, {1, 1, 1, 0}}},
        {{1, 0, 0, {0, 1, 0, 0}}, {0, 1, 7, {1, 1, 0, 0}}, {3, 0, 0, {1, 1, 0, 1}}, {2, 1, 7, {1, 1, 1, 1}}},
    };
    for (int voices = 2; voices <= 4; ++voices) {
        SchemaTreeNode& templateNode = NewTemplate(voices);
        // The host's counter runs on through all three rounds, so each round compares with the
        // value just before its own call.
        const int commits = host.commits;
        tree.NewExposition();
        EXPECT_EQ(host.commits, commits + 1);
        ASSERT_EQ(templateNode.GetChildCount(), 1);
        const SchemaTreeNode& section = *templateNode.GetChild(0);
        EXPECT_EQ(section.GetLabel(), "Exposition");
        EXPECT_EQ(section.GetImage(), 2);
        // The section is selected afterwards, not one of its entries. Commands that add a part can
        // therefore follow directly, while commands that add another section need the template
        // selected again.
        EXPECT_EQ(tree.GetSelected(), &section);
        const auto& entries = expected[static_cast<std::size_t>(voices - 2)];
        ASSERT_EQ(section.GetChildCount(), static_cast<int>(entries.size()));
        for (int i = 0; i < section.GetChildCount(); ++i) {
            const FormteilData& part = *section.GetChild(i)->AsPart();
            const Entry& entry = entries[static_cast<std::size_t>(i)];
            EXPECT_EQ(part.Themastimme, entry.voice) << voices << " voices, entry " << i;
            EXPECT_EQ(part.Comes, entry.comes) << voices << " voices, entry " << i;
            EXPECT_EQ(part.Intervall, entry.intervall) << voices << " voices, entry " << i;
            EXPECT_EQ(part.StimmeAktiv, entry.active) << voices << " voices, entry " << i;
            EXPECT_EQ(section.GetChild(i)->GetImage(), 5);
        }
    }
}

TEST_F(TemplateTreeTest, NewDevelopmentAndCodaFollowTheMetre) {
    struct Case {
        Taktart metre;
        int developmentDauer;
        int fermataDauer;
    };
    // Lengths count sixteenths. The fermata lasts one bar: 4/4 gives 16, 3/4 gives 12, 6/8 gives 6
    // * 16 / 8 = 12 and 2/2 gives 16. The sequence does not simply take half of that: in 3/4 half
    // a bar would be 6, but 8 is expected. Its sign is negative in every row.
    const Case cases[] = {{{4, 4}, -8, 16}, {{3, 4}, -8, 12}, {{6, 8}, -6, 12}, {{2, 2}, -8, 16}};
    for (const Case& c : cases) {
        SchemaTreeNode& templateNode = NewTemplate(3, c.metre);
        tree.NewDevelopment();
        // The template is selected again so that the coda becomes its second child, beside the
        // development and not dependent on what NewDevelopment left selected.
        tree.Select(&templateNode);
        tree.NewCoda();
        ASSERT_EQ(templateNode.GetChildCount(), 2);
        const FormteilData& sequence = *templateNode.GetChild(0)->GetChild(0)->AsPart();
        EXPECT_EQ(sequence.kind, Formteil::kSequenz);
        EXPECT_EQ(sequence.Dauer, c.developmentDauer) << c.metre.numerator << "/" << c.metre.denominator;
        EXPECT_EQ(sequence.Startstufe, 5);
        EXPECT_EQ(sequence.Richtung, 1);
        EXPECT_EQ(sequence.AnzahlEinsaetze, 4);
        EXPECT_EQ(sequence.StimmeAktiv, (std::array<int, 4>{1, 1, 1, 1})); // the sequence's own defaults
        const SchemaTreeNode& coda = *templateNode.GetChild(1);
        EXPECT_EQ(coda.GetImage(), 4);
        ASSERT_EQ(Labels(coda), (std::vector<std::string>{"Subject", "Interlude (Fermata)"}));
        // Unlike the sequence above, the coda's subject follows the template's voice count: three
        // voices leave the fourth flag off.
        EXPECT_EQ(coda.GetChild(0)->AsPart()->StimmeAktiv, (std::array<int, 4>{1, 1, 1, 0}));
        EXPECT_EQ(coda.GetChild(1)->AsPart()->Dauer, c.fermataDauer);
    }
}

TEST_F(TemplateTreeTest, NewInterludesLastOneBarAndNewPartsAreSelected) {
    SchemaTreeNode& templateNode = NewTemplate(4, Taktart{3, 4});
    tree.NewExposition();
    SchemaTreeNode& section = *templateNode.GetChild(0);
    // The exposition is still selected from the call before, so the canon goes into it. One bar of
    // 3/4 is 3 * 16 / 4 = 12 sixteenths.
    tree.NewCanonInterlude();
    EXPECT_EQ(tree.GetSelected()->AsPart()->Dauer, 12);
    // The canon is now the selected node, and a part cannot take another part. The section has to
    // be selected again before each further part.
    tree.Select(&section);
    tree.NewSequenceInterlude();
    EXPECT_EQ(tree.GetSelected()->AsPart()->kind, Formteil::kSequenz);
    tree.Select(&section);
    tree.NewSubject();
    EXPECT_EQ(tree.GetSelected()->GetLabel(), "Subject");
    // Four entries come from the exposition, then one canon, one sequence and one subject, seven
    // in all. The same count is checked again below after two commands that must have no effect.
    EXPECT_EQ(section.GetChildCount(), 4 + 3);
    // With a part selected none of them acts.
    tree.NewFermataInterlude();
    tree.NewSubject();
    EXPECT_EQ(section.GetChildCount(), 7);
}

TEST_F(TemplateTreeTest, CancelledCommitStopsANewSection) {
    SchemaTreeNode& templateNode = NewTemplate();
    // All three section commands have to ask the host first and give up when it refuses. Nothing
    // may be half done: the template stays without children and stays selected.
    host.allowCommit = false;
    tree.NewExposition();
    tree.NewDevelopment();
    tree.NewCoda();
    EXPECT_EQ(templateNode.GetChildCount(), 0);
    EXPECT_EQ(tree.GetSelected(), &templateNode);
}

TEST_F(TemplateTreeTest, PastedTemplateTakesTheNameOfThePasteTime) {
    SchemaTreeNode& original = NewTemplate();
    tree.NewExposition();
    tree.Select(&original);
    // The copy remembers the node and does not freeze its name. The template is renamed below, and
    // the pasted name must follow the new one.
    tree.OnCopy();
    // What was copied decides where it fits: a template goes under the root, so the root's menu
    // offers the paste and the template's menu does not.
    EXPECT_TRUE(tree.IsInsertEnabled(FugenschemataTree::kRootMenu));
    EXPECT_FALSE(tree.IsInsertEnabled(FugenschemataTree::kTemplateMenu));
    // The name is changed and accepted after the copy.
    original.AsTemplate()->Bezeichnung = "Renamed";
    // Record and label are separate, so a rename has to change both. This line brings the label in
    // step with the record.
    tree.SetLabel(original, "Renamed");
    tree.Select(&Root());
    tree.Paste();
    SchemaTreeNode& first = *tree.GetSelected();
    EXPECT_EQ(first.GetLabel(), "Copy from Renamed");
    EXPECT_EQ(first.AsTemplate()->Bezeichnung, "Copy from Renamed");
    // The copy takes the whole subtree: its sections carry the same labels, and the exposition
    // below still has its four entries.
    EXPECT_EQ(Labels(first), Labels(original));
    EXPECT_EQ(first.GetChild(0)->GetChildCount(), 4);
    // A second paste is a copy of its own: editing one leaves the other.
    tree.Select(&Root());
    // The first paste moved the selection to the new template, so the root was selected again.
    // PasteSchema is the command for templates, while Paste above chose the level from what was
    // copied; both must append a copy.
    tree.PasteSchema();
    SchemaTreeNode& second = *tree.GetSelected();
    ASSERT_NE(&second, &first);
    // The value 99 goes into the first copy alone. If two of the three templates shared a record,
    // one of the next two checks would see 99 where 0 is expected.
    first.GetChild(0)->GetChild(0)->AsPart()->Dauer = 99;
    EXPECT_EQ(second.GetChild(0)->GetChild(0)->AsPart()->Dauer, 0);
    EXPECT_EQ(original.GetChild(0)->GetChild(0)->AsPart()->Dauer, 0);
    EXPECT_NE(first.GetChild(0)->GetId(), second.GetChild(0)->GetId());
    // One original and two pasted copies.
    EXPECT_EQ(Root().GetChildCount(), 3);
}

TEST_F(TemplateTreeTest, PasteActsOnlyWhereTheCopiedLevelFits) {
    SchemaTreeNode& templateNode = NewTemplate();
    tree.NewExposition();
    SchemaTreeNode& section = *templateNode.GetChild(0);
    tree.Select(section.GetChild(0));
    tree.OnCopy();
    // A part fits into a section, so the section's menu offers the paste and the root's does not.
    EXPECT_TRUE(tree.IsInsertEnabled(FugenschemataTree::kSectionMenu));
    EXPECT_FALSE(tree.IsInsertEnabled(FugenschemataTree::kRootMenu));
    // A part copied, a template selected: Ctrl+V does nothing.
    tree.Select(&templateNode);
    tree.Paste();
    EXPECT_EQ(tree.GetSelected(), &templateNode);
    EXPECT_EQ(templateNode.GetChildCount(), 1);
    EXPECT_EQ(section.GetChildCount(), 4);
    tree.Select(&section);
    tree.Paste();
    // The pasted part is appended behind the four entries, at index 4, and becomes the selection.
    EXPECT_EQ(section.GetChildCount(), 5);
    EXPECT_EQ(tree.GetSelected(), section.GetChild(4));
    // Copy with the root selected keeps what was copied.
    tree.Select(&Root());
    // The root cannot be copied, and trying to must not empty the clipboard: the part copied
    // earlier can still be pasted into a section.
    tree.OnCopy();
    EXPECT_TRUE(tree.IsInsertEnabled(FugenschemataTree::kSectionMenu));
}

TEST_F(TemplateTreeTest, DeletingAsksAndForgetsTheCopiedNode) {
    SchemaTreeNode& templateNode = NewTemplate();
    tree.NewExposition();
    SchemaTreeNode& section = *templateNode.GetChild(0);
    tree.Select(section.GetChild(1));
    // The copied node is an entry inside the section that is deleted next. The clipboard must
    // therefore notice that a node above the copied one goes away, not just the copied node
    // itself.
    tree.OnCopy();
    boxes_.answers = {kIdNo};
    tree.Select(&section);
    tree.DeleteNode();
    // The refusal still showed the question once, and the section is kept.
    EXPECT_EQ(boxes_.shown, std::vector<std::string>{"Delete node?"});
    EXPECT_EQ(templateNode.GetChildCount(), 1);
    boxes_.answers = {kIdYes};
    tree.DeleteNode();
    EXPECT_EQ(templateNode.GetChildCount(), 0);
    // The copied entry was destroyed together with its section. A clipboard that kept pointing at
    // it would hand a dead node to the next paste.
    EXPECT_EQ(tree.GetClipboardNode(), nullptr);
    for (const auto menu :
         {FugenschemataTree::kRootMenu, FugenschemataTree::kTemplateMenu, FugenschemataTree::kSectionMenu}) {
        EXPECT_FALSE(tree.IsInsertEnabled(menu));
    }
    // The selection went to the parent, without a veto from the deleted node.
    EXPECT_EQ(tree.GetSelected(), &templateNode);
    // The root is never deleted.
    tree.Select(&Root());
    tree.DeleteNode();
    EXPECT_NE(tree.GetRoot(), nullptr);
    // The two questions are those answered no and yes above. Deleting the root did not even ask.
    EXPECT_EQ(boxes_.shown.size(), 2u);
}

TEST_F(TemplateTreeTest, MovesStayAmongTheSiblings) {
    SchemaTreeNode& templateNode = NewTemplate();
    tree.NewExposition();
    SchemaTreeNode& section = *templateNode.GetChild(0);
    // The subject voice serves as the name of an entry. The four voices of this exposition differ,
    // so the list of voices shows the order of the nodes without comparing pointers.
    const auto voices = [&section] {
        std::vector<int> v;
        for (int i = 0; i < section.GetChildCount(); ++i) {
            v.push_back(section.GetChild(i)->AsPart()->Themastimme);
        }
        return v;
    };
    ASSERT_EQ(voices(), (std::vector<int>{1, 0, 3, 2}));
    // The first entry has nothing before it and the last one nothing after it. Both moves must
    // leave the order alone and must not carry the entry into another section.
    tree.Select(section.GetChild(0));
    tree.MoveUp();
    EXPECT_EQ(voices(), (std::vector<int>{1, 0, 3, 2}));
    tree.Select(section.GetChild(3));
    tree.MoveDown();
    EXPECT_EQ(voices(), (std::vector<int>{1, 0, 3, 2}));
    // The entry with voice 3 moves from index 2 to index 1, which turns 1, 0, 3, 2 into 1, 3, 0,
    // 2.
    tree.Select(section.GetChild(2));
    tree.MoveUp();
    EXPECT_EQ(voices(), (std::vector<int>{1, 3, 0, 2}));
    // The selection goes along with the moved entry, so MoveDown can follow without a new Select
    // and brings back the first order. Nodes are looked up by index here, because a move
    // re-creates the sibling it passes and an older pointer to that one would be stale.
    EXPECT_EQ(tree.GetSelected(), section.GetChild(1));
    tree.MoveDown();
    EXPECT_EQ(voices(), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_EQ(tree.GetSelected(), section.GetChild(2));
    // The section is the only child of its template: it stays there.
    tree.Select(&section);
    tree.MoveUp();
    tree.MoveDown();
    EXPECT_EQ(templateNode.GetChildCount(), 1);
    // The root does not move.
    tree.Select(&Root());
    tree.MoveUp();
    EXPECT_EQ(tree.GetRoot(), &Root());
}

TEST_F(TemplateTreeTest, DropsByLevel) {
    // Two templates "A" and "B", each with an exposition of two entries (in voices 1 and 0) and a coda.
    const auto makeTemplate = [this](const char* name) -> SchemaTreeNode& {
        // Two voices give an exposition with voices 1 and 0, just enough entries to tell inserting
        // before a part from appending after it.
        SchemaTreeNode& node = NewTemplate(2);
        node.AsTemplate()->Bezeichnung = name;
        // The label is set apart from the record, because the checks below find the templates by
        // label.
        tree.SetLabel(node, name);
        tree.NewExposition();
        tree.Select(&node);
        tree.NewCoda();
        return node;
    };
    // A path lists child indices from the root down: {1, 0, 1} is template B, its exposition, its
    // second entry. An empty path is the root itself.
    struct Case {
        const char* what;
        std::vector<int> target; // child path below the root
        std::vector<int> dragged;
        std::vector<std::string> templates;
        std::vector<std::string> aSections, bSections;
        std::vector<int> aExposition, bExposition; // Themastimme of each exposition part
    };
    // Two rules explain the results. A node dropped on one of its own level goes in before it: A's
    // voice 1 on B's second entry turns {1, 0} into {1, 1, 0}. A node dropped on the level
    // directly above is appended there, so the same entry dropped on B's exposition gives {1, 0,
    // 1}. The remaining pairs, a part on a template and a section on the root, change nothing.
    const Case cases[] = {
        {"part on a part of another template",
         {1, 0, 1},
         {0, 0, 0},
         {"A", "B"},
         {"Exposition", "Coda"},
         {"Exposition", "Coda"},
         {0},
         {1, 1, 0}},
        {"part on a section",
         {1, 0},
         {0, 0, 0},
         {"A", "B"},
         {"Exposition", "Coda"},
         {"Exposition", "Coda"},
         {0},
         {1, 0, 1}},
        {"section on a section",
         {1, 0},
         {0, 1},
         {"A", "B"},
         {"Exposition"},
         {"Coda", "Exposition", "Coda"},
         {1, 0},
         {1, 0}},
        {"section on a template",
         {1},
         {0, 0},
         {"A", "B"},
         {"Coda"},
         {"Exposition", "Coda", "Exposition"},
         {},
         {1, 0}},
        {"template on a template",
         {0},
         {1},
         {"B", "A"},
         {"Exposition", "Coda"},
         {"Exposition", "Coda"},
         {1, 0},
         {1, 0}},
        {"template on the root",
         {},
         {0},
         {"B", "A"},
         {"Exposition", "Coda"},
         {"Exposition", "Coda"},
         {1, 0},
         {1, 0}},
        {"part on a template",
         {1},
         {0, 0, 0},
         {"A", "B"},
         {"Exposition", "Coda"},
         {"Exposition", "Coda"},
         {1, 0},
         {1, 0}},
        {"section on the root",
         {},
         {0, 0},
         {"A", "B"},
         {"Exposition", "Coda"},
         {"Exposition", "Coda"},
         {1, 0},
         {1, 0}},
        {"part on the part before it",
         {0, 0, 0},
         {0, 0, 1},
         {"A", "B"},
         {"Exposition", "Coda"},
         {"Exposition", "Coda"},
         {0, 1},
         {1, 0}},
    };
    for (const Case& c : cases) {
        // Each case needs an untouched pair of templates, since the drop before it may have moved
        // nodes. Pointers from an earlier round are invalid from here on.
        tree.DeleteAll();
        Formschemaliste none;
        tree.FillTree(none, "");
        makeTemplate("A");
        makeTemplate("B");
        const auto at = [this](const std::vector<int>& path) {
            SchemaTreeNode* node = tree.GetRoot();
            for (const int i : path) {
                node = node->GetChild(i);
            }
            return node;
        };
        SchemaTreeNode* dragged = at(c.dragged);
        tree.Select(dragged);
        tree.OnDrop(*at(c.target), *dragged);
        EXPECT_EQ(Labels(Root()), c.templates) << c.what;
        // Templates are found by label and not by index, because two of the cases change the order
        // of A and B.
        const auto templateNamed = [this](const std::string& name) -> const SchemaTreeNode& {
            for (int i = 0; i < Root().GetChildCount(); ++i) {
                if (Root().GetChild(i)->GetLabel() == name) {
                    return *Root().GetChild(i);
                }
            }
            return Root();
        };
        // Just the first exposition of a template is read. After a section is dropped on template
        // B it holds two, and its own comes first. A template whose exposition was moved away
        // gives an empty list.
        const auto exposition = [](const SchemaTreeNode& node) {
            std::vector<int> voices;
            for (int s = 0; s < node.GetChildCount(); ++s) {
                const SchemaTreeNode& section = *node.GetChild(s);
                if (section.AsSection()->kind != Formteil::kExposition) {
                    continue;
                }
                for (int p = 0; p < section.GetChildCount(); ++p) {
                    voices.push_back(section.GetChild(p)->AsPart()->Themastimme);
                }
                break;
            }
            return voices;
        };
        EXPECT_EQ(Labels(templateNamed("A")), c.aSections) << c.what;
        EXPECT_EQ(Labels(templateNamed("B")), c.bSections) << c.what;
        EXPECT_EQ(exposition(templateNamed("A")), c.aExposition) << c.what;
        EXPECT_EQ(exposition(templateNamed("B")), c.bExposition) << c.what;
    }
}

TEST_F(TemplateTreeTest, BuildSchemaNumbersSectionsAndLeavesEmptyOnesOut) {
    SchemaTreeNode& templateNode = NewTemplate(3);
    tree.NewExposition();
    tree.Select(&templateNode);
    tree.NewDevelopment();
    SchemaTreeNode& development = *templateNode.GetChild(1);
    // The development consists of a single sequence. Deleting that leaves a section without parts
    // at index 1.
    tree.Select(development.GetChild(0));
    boxes_.answers = {kIdYes};
    tree.DeleteNode(); // the development is empty now
    tree.Select(&templateNode);
    tree.NewCoda();
    // A part whose voice lies above the count, and a flag of a voice the template does not have.
    FormteilData& first = *templateNode.GetChild(0)->GetChild(0)->AsPart();
    first.Themastimme = 3;
    first.StimmeAktiv[3] = 1;
    const auto schema = tree.BuildSchema(templateNode);
    ASSERT_NE(schema, nullptr);
    // Three entries for three voices and the coda's two parts. The empty development adds none.
    EXPECT_EQ(schema->GetCount(), 3 + 2);
    std::vector<int> sections;
    std::vector<int> types;
    for (int i = 0; i < schema->GetCount(); ++i) {
        sections.push_back(schema->GetAt(i)->abschnitt);
        types.push_back(schema->GetAt(i)->abschnittstyp);
    }
    // The empty section still uses up its number: the exposition is 0, the development would have
    // been 1, and the coda stays 2.
    EXPECT_EQ(sections, (std::vector<int>{0, 0, 0, 2, 2}));
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0, 2, 2}));
    // Each built part carries the id of the node it was made from, so the editor can get from a
    // part back to the tree. Part 4 is the fifth one, the second child of the coda.
    EXPECT_EQ(schema->GetAt(0)->editorNode, templateNode.GetChild(0)->GetChild(0)->GetId());
    EXPECT_EQ(tree.FindNode(schema->GetAt(4)->editorNode), templateNode.GetChild(2)->GetChild(1));
    // Voice 3 does not exist with three voices and wraps to 0.
    EXPECT_EQ(static_cast<const Thema&>(*schema->GetAt(0)).Themastimme, 0);
    // The node's record itself was adapted.
    EXPECT_EQ(first.Themastimme, 0);
    EXPECT_EQ(first.StimmeAktiv[3], 0);
    // Typed numbers beyond anything a template holds are bounded in what is built.
    first.Dauer = 2000000000;
    // The bound matters for the layout, which can double a length for augmentation: twice
    // 2000000000 no longer fits into a 32-bit int.
    const auto bounded = tree.BuildSchema(templateNode);
    EXPECT_EQ(static_cast<const Thema&>(*bounded->GetAt(0)).Dauer, Formteil::kMaxLength16);
    // The layout returns the number of parts it placed, here all five.
    EXPECT_EQ(bounded->ComputePositions(), 5);
    // Built again after the section is gone and the tree read back.
    Formschemaliste list;
    tree.CollectSchemas(list);
    ASSERT_EQ(list.GetSize(), 1);
    tree.DeleteAll();
    tree.FillTree(list, "");
    // A template's parts carry their sections, so a section without parts leaves no trace in the
    // built template. Reading it back gives two sections where the tree had three.
    EXPECT_EQ(Labels(*Root().GetChild(0)), (std::vector<std::string>{"Exposition", "Coda"}));
}

TEST_F(TemplateTreeTest, ShippedTemplatesComeBackUnchanged) {
    Formschemaliste shipped;
    // The test needs at least three templates in this file: the third is selected by name, and the
    // first two are used for the move.
    ASSERT_TRUE(shipped.LoadFromFile(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml"));
    tree.DeleteAll();
    // The second argument names the template to be selected once the tree is filled. Here it is
    // the third, which the next line expects as the selection.
    tree.FillTree(shipped, shipped.GetAt(2)->Bezeichnung);
    EXPECT_EQ(tree.GetSelected(), Root().GetChild(2));
    EXPECT_TRUE(Root().IsExpanded());
    Formschemaliste back;
    tree.CollectSchemas(back);
    // The comparison uses the written text, so a value that the tree loses or changes shows up as
    // a difference in the file.
    EXPECT_EQ(back.WriteFile(), shipped.WriteFile());
    // Stale ids find nothing: a move re-creates the node it passes.
    const int oldId = Root().GetChild(0)->GetId();
    tree.Select(Root().GetChild(1));
    tree.MoveUp();
    EXPECT_EQ(tree.FindNode(oldId), nullptr);
    EXPECT_EQ(tree.FindNode(0), nullptr);
}

TEST_F(TemplateTreeTest, RefusedSelectionKeepsTheNode) {
    SchemaTreeNode& templateNode = NewTemplate();
    tree.NewExposition();
    // The refusal starts after NewExposition, which had to be able to select the new section. That
    // section must remain selected when the host says no.
    host.allowSelection = false;
    EXPECT_FALSE(tree.Select(&templateNode));
    EXPECT_EQ(tree.GetSelected(), templateNode.GetChild(0));
}

} // namespace
