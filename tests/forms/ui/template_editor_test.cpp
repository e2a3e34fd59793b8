// The fugue template editor under scripted input, message boxes and file dialogs: what it shows on
// opening, the graphic opening by itself, the questions when a node is left, OK, import, export, the
// restore of the standard templates, and the clicks of its graphic.
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CFormschema.h"
#include "forms/ui/CFugenSchemaScrollWnd.h"
#include "forms/ui/CFugenschemata.h"
#include "forms/ui/CSchemawahl.h"
#include "forms/ui/FormteilPages.h"
#include "forms/ui/FugenschemataTreeCtrl.h"
#include "tests/document/ui/DialogFixture.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <fstream>

namespace {

/// File dialogs that answer what the test set and remember where they started.
class ScriptedFiles : public TemplateFileDialogs {
public:
    std::optional<std::filesystem::path> ChooseImportFile(QWidget*, const QString& title,
                                                          const QString& filter,
                                                          const std::filesystem::path& start) override {
        titles.push_back(title);
        filters.push_back(filter);
        starts.push_back(start);
        return importFile;
    }
    // The filter is left unnamed and is not recorded, so `filters` holds import filters alone,
    // while `titles` and `starts` mix both kinds of call in the order they came.
    std::optional<std::filesystem::path> ChooseExportFile(QWidget*, const QString& title, const QString&,
                                                          const std::filesystem::path& start,
                                                          const QString& proposedName) override {
        titles.push_back(title);
        starts.push_back(start);
        proposed = proposedName;
        return exportFile;
    }
    // Without a value, as at the start of a test, the dialog answers as if the user had cancelled
    // it.
    std::optional<std::filesystem::path> importFile;
    std::optional<std::filesystem::path> exportFile;
    std::vector<QString> titles;
    std::vector<QString> filters;
    std::vector<std::filesystem::path> starts;
    QString proposed;
};

// Keeps two copies of the templates: `shipped` is the reference that the tests compare with,
// `list` is the one handed to the editor. Comparing their WriteFile() texts shows whether an edit
// reached the caller.
class TemplateEditorTest : public DialogTest {
protected:
    TemplateEditorTest() {
        // The last import and export paths belong to the class, not to one editor, and so outlive
        // it. They are reset before and after a test; otherwise the checks that the first file
        // dialog starts in the user folder would depend on the order of the tests.
        CFugenschemata::ResetRememberedPaths();
        shipped.LoadFromFile(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml");
        list = shipped.Clone();
    }
    ~TemplateEditorTest() override { CFugenschemata::ResetRememberedPaths(); }

    /// Makes and shows the editor on `list` with `name` preselected.
    CFugenschemata& Open(const std::string& name = {}) {
        editor = std::make_unique<CFugenschemata>();
        // List, name and file dialogs are set before show(), so the editor has them when it first
        // appears.
        editor->schemaList = list.get();
        editor->schemaName = name;
        editor->SetFileDialogs(&files);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }
    FugenschemataTree& Tree() { return editor->GetTreeCtrl().GetTree(); }
    SchemaTreeNode& Root() { return *Tree().GetRoot(); }
    /// The node at a child path below the root.
    SchemaTreeNode* At(std::initializer_list<int> path) {
        SchemaTreeNode* node = Tree().GetRoot();
        for (const int i : path) {
            node = node->GetChild(i);
        }
        return node;
    }
    /// The user clicks a node in the tree.
    void Pick(SchemaTreeNode* node) {
        FugenschemataTreeCtrl& tree = editor->GetTreeCtrl();
        QTreeWidgetItem* item = tree.ItemOf(node);
        ASSERT_NE(item, nullptr);
        // A row in a collapsed branch or outside the visible area has no place to click. Scrolling
        // opens the parents and brings it into view; the events are then processed so that its
        // rectangle is up to date.
        tree.scrollToItem(item);
        QApplication::processEvents();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }
    void Press(int id) { QTest::mouseClick(Control<QPushButton>(*editor, id), Qt::LeftButton); }
    // Compares whole texts, with everything shown since the list was last cleared. A test that
    // wants to prove that a message did not come, or came once, must clear `shown` first.
    bool Shown(const std::string& text) const {
        return std::find(presenter_.shown.begin(), presenter_.shown.end(), text) != presenter_.shown.end();
    }
    std::vector<std::string> Names(const Formschemaliste& templates) const {
        std::vector<std::string> names;
        for (int i = 0; i < templates.GetSize(); ++i) {
            names.push_back(templates.GetAt(i)->Bezeichnung);
        }
        return names;
    }
    /// Runs `action`, answering the template choice that it opens by deselecting `deselect` rows and
    /// pressing OK (or Cancel when `cancel`).
    void WithChoice(const std::function<void()>& action, std::vector<int> deselect, bool cancel = false) {
        // The action blocks inside the modal choice, so the answer has to come from the second
        // function, which runs while the dialog is open. Its button click closes the dialog and
        // lets the action go on.
        WithModal<int>(
            [&action] {
                action();
                // The action itself yields nothing; this value just fills the result type and is
                // not read.
                return 0;
            },
            [deselect, cancel](QWidget& modal) {
                auto* names = Control<QListWidget>(modal, CSchemawahl::kListBox);
                for (const int row : deselect) {
                    names->item(row)->setSelected(false);
                }
                QTest::mouseClick(Control<QPushButton>(modal, cancel ? kIdCancelButton : kIdOkButton),
                                  Qt::LeftButton);
            });
    }

    Formschemaliste shipped;
    std::unique_ptr<Formschemaliste> list;
    ScriptedFiles files;
    // Declared last and so destroyed first, while the list and the file dialogs it points to still
    // exist.
    std::unique_ptr<CFugenschemata> editor;
};

TEST_F(TemplateEditorTest, EmptyListShowsTheRootOnlyAndOkWantsATemplate) {
    // Must come before Open(), because the tree is filled from the list on opening.
    list->DeleteAll();
    Open();
    EXPECT_EQ(Root().GetLabel(), "Fugue template");
    EXPECT_EQ(Root().GetChildCount(), 0);
    EXPECT_EQ(editor->GetShownPage(), nullptr);
    EXPECT_FALSE(editor->GetGraphic().isVisible());
    Press(kIdOkButton);
    EXPECT_TRUE(Shown("Form schema list must contain at least one form schema!"));
    EXPECT_TRUE(editor->isVisible());
    // Ctrl+N makes a template just while the root is selected, and nothing is selected after
    // opening without a name.
    Pick(&Root());
    QTest::keyClick(&editor->GetTreeCtrl(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Root().GetChildCount(), 1);
    Press(kIdOkButton);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(Names(*list), std::vector<std::string>{"New fugue template"});
    // OK reports the template around the selection, so this also shows that the new template was
    // selected when it was made.
    EXPECT_EQ(editor->schemaName, "New fugue template");
}

TEST_F(TemplateEditorTest, RefusedOkLeavesTheCallersList) {
    Open();
    // The first child is removed until none is left, as the others move up after each removal.
    // This changes the editor's tree alone, not `list`.
    while (Root().GetChildCount() > 0) {
        Tree().RemoveNode(*Root().GetChild(0));
    }
    Press(kIdOkButton);
    EXPECT_TRUE(Shown("Form schema list must contain at least one form schema!"));
    EXPECT_EQ(list->GetSize(), shipped.GetSize());
    editor->reject();
    // The texts are compared after Cancel because an equal count would not reveal a changed
    // template.
    EXPECT_EQ(list->WriteFile(), shipped.WriteFile());
}

TEST_F(TemplateEditorTest, NamePreselectsItsTemplateAndOpensTheGraphic) {
    const std::string name = shipped.GetAt(2)->Bezeichnung;
    Open(name);
    // The tree has the templates in the order of the list, so list index 2 is child 2 of the root.
    EXPECT_EQ(Tree().GetSelected(), At({2}));
    EXPECT_EQ(editor->GetShownPage(), &editor->GetTemplatePage());
    EXPECT_TRUE(editor->GetGraphic().isVisible());
    EXPECT_TRUE(editor->GetGraphicToggle().isChecked());
    EXPECT_EQ(editor->GetGraphic().windowTitle().toStdString(), name);
    EXPECT_EQ(editor->GetGraphic().GetChart().GetBlocks().empty(), false);
    EXPECT_TRUE(Control<QPushButton>(*editor, CFugenschemata::kIdAccept)->isVisible());
}

TEST_F(TemplateEditorTest, GraphicOpensByItselfOnlyOnce) {
    Open();
    // Without a name nothing is selected, and neither this state nor the root has a template to
    // draw. The first template picked opens the graphic.
    EXPECT_EQ(Tree().GetSelected(), nullptr);
    EXPECT_FALSE(editor->GetGraphic().isVisible());
    Pick(&Root());
    EXPECT_FALSE(editor->GetGraphic().isVisible());
    Pick(At({0}));
    EXPECT_TRUE(editor->GetGraphic().isVisible());
    EXPECT_TRUE(editor->GetGraphicToggle().isChecked());
    editor->GetGraphic().close();
    EXPECT_FALSE(editor->GetGraphic().isVisible());
    EXPECT_FALSE(editor->GetGraphicToggle().isChecked());
    // Once the user has closed the graphic, picking another template no longer opens it; from here
    // on it takes the button.
    Pick(At({1}));
    EXPECT_FALSE(editor->GetGraphic().isVisible());
    Press(CFugenschemata::kIdGraphic);
    EXPECT_TRUE(editor->GetGraphic().isVisible());
    // The graphic was closed when template 1 was picked, yet it opens with that template's name
    // and not with that of template 0, which it showed last.
    EXPECT_EQ(editor->GetGraphic().windowTitle().toStdString(), shipped.GetAt(1)->Bezeichnung);
}

TEST_F(TemplateEditorTest, FewerVoicesAskedAlsoOnAccept) {
    Open(shipped.GetAt(2)->Bezeichnung); // four voices, with sections
    SchemaTreeNode* templateNode = At({2});
    auto& voices = *Control<QComboBox>(editor->GetTemplatePage(), CFormschema::kIdVoices);
    struct Case {
        int answer;
        int voicesAfter;
    };
    // Yes comes last because it alone changes the template. After No and Cancel the page is back
    // at four voices, so the next round can reduce them again.
    for (const Case c : {Case{kIdNo, 4}, Case{kIdCancel, 4}, Case{kIdYes, 3}}) {
        // Entry 1 stands for three voices, as the result after Yes shows.
        voices.setCurrentIndex(1);
        // Cleared in each round, so that the count of one belongs to this round's answer.
        presenter_.shown.clear();
        presenter_.answers = {c.answer};
        Press(CFugenschemata::kIdAccept);
        EXPECT_EQ(presenter_.shown.size(), 1u);
        EXPECT_TRUE(
            Shown("You reduced the number of voices. Parts of the scheme must possibly be adapted.\nThese "
                  "changes cannot be reversed. Apply change anyway?"));
        EXPECT_EQ(templateNode->AsTemplate()->AnzahlStimmen, c.voicesAfter);
        // The page must follow the template: after No and Cancel it shows 4 again instead of the
        // rejected 3.
        EXPECT_EQ(voices.currentText(), QString::number(c.voicesAfter));
    }
    // Three voices now: the parts' voices were brought below three when the template was shown again.
    for (int s = 0; s < templateNode->GetChildCount(); ++s) {
        for (int p = 0; p < templateNode->GetChild(s)->GetChildCount(); ++p) {
            // Voices count from 0, so a template with three voices allows 0, 1 and 2.
            EXPECT_LT(templateNode->GetChild(s)->GetChild(p)->AsPart()->Themastimme, 3);
        }
    }
}

TEST_F(TemplateEditorTest, CancelOnLeavingKeepsTheSelection) {
    Open(shipped.GetAt(3)->Bezeichnung);
    SchemaTreeNode* templateNode = At({3});
    Control<QComboBox>(editor->GetTemplatePage(), CFormschema::kIdVoices)->setCurrentIndex(0);
    presenter_.answers = {kIdCancel};
    Pick(At({3, 0}));
    EXPECT_EQ(Tree().GetSelected(), templateNode);
    // The click has already moved the widget's own current item to the section, so after Cancel
    // both the tree's selection and the widget must be back on the template.
    EXPECT_EQ(editor->GetTreeCtrl().currentItem(), editor->GetTreeCtrl().ItemOf(templateNode));
    EXPECT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(templateNode->AsTemplate()->AnzahlStimmen, 4);
}

TEST_F(TemplateEditorTest, ChangedPartAsksWhenLeft) {
    Open();
    SchemaTreeNode* part = At({0, 0, 0});
    Pick(part);
    // A copy by value, so that later edits of the part do not change what it is compared with.
    const FormteilData before = *part->AsPart();
    auto& field = *Control<QLineEdit>(editor->GetPartPage(Formteil::kThema), CFormteilThema::kIdDuration);
    // No drops the edits.
    Type(&field, QStringLiteral("7"));
    presenter_.answers = {kIdNo};
    Pick(At({0, 0, 1}));
    EXPECT_TRUE(Shown("Accept changes?"));
    EXPECT_EQ(Tree().GetSelected(), At({0, 0, 1}));
    EXPECT_TRUE(part->AsPart()->Equals(before));
    // Cancel keeps the part selected.
    Pick(part);
    Type(&field, QStringLiteral("7"));
    presenter_.shown.clear();
    presenter_.answers = {kIdCancel};
    Pick(At({0, 0, 1}));
    // Cancel leaves the typed 7 in the page. The next click therefore asks again without new
    // typing, and Yes takes that 7.
    EXPECT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(Tree().GetSelected(), part);
    // Yes takes them; an unchanged part asks nothing.
    presenter_.answers = {kIdYes};
    Pick(At({0, 0, 1}));
    // The field sets the size of Dauer, and the sign comes from the old value: 4 becomes 7 and -4
    // becomes -7. An old value of 0 gives -7.
    EXPECT_EQ(part->AsPart()->Dauer, 7 * (before.Dauer > 0 ? 1 : -1));
    presenter_.shown.clear();
    // The part now holds what its page shows, so picking it and leaving it again must bring no
    // question.
    Pick(part);
    Pick(At({0, 0, 1}));
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(TemplateEditorTest, FourthVoiceOfAThreeVoiceTemplateShowsAsTheFirst) {
    const int three = 1; // "Standard fugue for three voices"
    ASSERT_EQ(shipped.GetAt(three)->AnzahlStimmen, 3);
    Open();
    SchemaTreeNode* part = At({three, 0, 0});
    Pick(part);
    // Index 3 is the fourth voice, while this template has voices 0 to 2. Accepting must store
    // voice 0 and show it in the page, so that the two agree.
    Control<QComboBox>(editor->GetPartPage(Formteil::kThema), CFormteilThema::kIdVoice)->setCurrentIndex(3);
    Press(CFugenschemata::kIdAccept);
    EXPECT_EQ(part->AsPart()->Themastimme, 0);
    EXPECT_EQ(
        Control<QComboBox>(editor->GetPartPage(Formteil::kThema), CFormteilThema::kIdVoice)->currentIndex(),
        0);
}

TEST_F(TemplateEditorTest, EmptySectionIsGoneAfterOk) {
    Open();
    Pick(At({0}));
    Tree().NewDevelopment();
    // A new development goes to the end of the template's sections, hence the index of the last
    // child.
    SchemaTreeNode* development = At({0, Root().GetChild(0)->GetChildCount() - 1});
    // The new section comes with a part of its own; removing that part leaves the section empty.
    Tree().RemoveNode(*development->GetChild(0));
    // Counted with the empty section still in the tree, so one fewer is expected once OK has
    // dropped it.
    const int sections = At({0})->GetChildCount();
    Press(kIdOkButton);
    ASSERT_EQ(editor->result(), QDialog::Accepted);
    // Opened again on the same list, because what counts is what OK wrote and not what the old
    // tree showed.
    Open();
    EXPECT_EQ(At({0})->GetChildCount(), sections - 1);
}

TEST_F(TemplateEditorTest, OkNamesTheTemplateAroundTheSelection) {
    Open(shipped.GetAt(1)->Bezeichnung);
    // A part inside template 4, while the editor was opened on template 1: the name must come from
    // the selection at OK, not from the one passed in.
    Pick(At({4, 0, 1}));
    Press(kIdOkButton);
    EXPECT_EQ(editor->schemaName, shipped.GetAt(4)->Bezeichnung);
    Open(shipped.GetAt(1)->Bezeichnung);
    // The root lies in no template, so the name comes back empty.
    Pick(&Root());
    Press(kIdOkButton);
    EXPECT_EQ(editor->schemaName, "");
    // Two OKs without an edit must write the list back unchanged, down to its text.
    EXPECT_EQ(list->WriteFile(), shipped.WriteFile());
}

TEST_F(TemplateEditorTest, ImportChoosesTemplatesAndReports) {
    Formschemaliste two;
    // Clones, so that the new names do not end up in `shipped`, which serves as the reference
    // below.
    two.Add(shipped.GetAt(0)->Clone());
    two.Add(shipped.GetAt(5)->Clone());
    two.GetAt(0)->Bezeichnung = "Imported A";
    two.GetAt(1)->Bezeichnung = "Imported B";
    const auto file = root_ / "two.xml";
    ASSERT_TRUE(two.SaveToFile(file));
    Open();
    const int before = Root().GetChildCount();
    files.importFile = file;
    // All deselected: nothing added, still reported.
    WithChoice([this] { editor->OnImport(); }, {0, 1});
    EXPECT_EQ(Root().GetChildCount(), before);
    EXPECT_TRUE(Shown("Fugue template successfully imported."));
    // Nothing has been imported yet in this test, so the file dialog starts in the user folder.
    // From the next import on it starts at the remembered file.
    EXPECT_EQ(files.starts.back(), std::filesystem::path(app_.GetUserFolder()));
    EXPECT_EQ(files.titles.back(), QStringLiteral("Import varnel fugue template file."));
    EXPECT_EQ(files.filters.back(), QStringLiteral("varnel Fugue template (*.xml)|*.xml||"));
    // The path is remembered once the file could be read, even though no template was taken from
    // it.
    EXPECT_EQ(CFugenschemata::GetLastImportPath(), file);
    // The second chosen: appended below the root.
    WithChoice([this] { editor->OnImport(); }, {0});
    EXPECT_EQ(Root().GetChildCount(), before + 1);
    // New templates go to the end: with `before` children earlier, the first addition has index
    // `before`. Row 0 was deselected, so it is the second template of the file.
    EXPECT_EQ(Root().GetChild(before)->GetLabel(), "Imported B");
    EXPECT_EQ(files.starts.back(), file);
    // Cancel in the choice: nothing, and no message.
    presenter_.shown.clear();
    WithChoice([this] { editor->OnImport(); }, {}, true);
    EXPECT_EQ(Root().GetChildCount(), before + 1);
    EXPECT_TRUE(presenter_.shown.empty());
    // A file that is no template file.
    std::ofstream(root_ / "broken.xml") << "not xml at all";
    files.importFile = root_ / "broken.xml";
    // Called directly and not through WithChoice, because an unreadable file fails before there
    // are templates to choose from.
    editor->OnImport();
    EXPECT_TRUE(Shown("Fugue template could not be imported."));
    EXPECT_EQ(Root().GetChildCount(), before + 1);
    // A failed import keeps the path of the last file that worked.
    EXPECT_EQ(CFugenschemata::GetLastImportPath(), file);
    // Nothing of it reaches the caller after Cancel.
    editor->reject();
    EXPECT_EQ(list->WriteFile(), shipped.WriteFile());
}

TEST_F(TemplateEditorTest, ExportAddsTheExtensionAndRemembersTheFile) {
    Open();
    // Given without an extension: the editor adds ".xml", so "mine.xml" must exist afterwards and
    // "mine" must not.
    files.exportFile = root_ / "mine";
    WithChoice([this] { editor->OnExport(); }, {1});
    EXPECT_EQ(files.proposed, QStringLiteral("my_fugue_template.xml"));
    EXPECT_EQ(files.titles.back(), QStringLiteral("Export varnel fugue template file."));
    EXPECT_EQ(files.starts.back(), std::filesystem::path(app_.GetUserFolder()));
    ASSERT_TRUE(std::filesystem::exists(root_ / "mine.xml"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "mine"));
    Formschemaliste written;
    ASSERT_TRUE(written.LoadFromFile(root_ / "mine.xml"));
    // One row was deselected, so the file holds one template fewer than the editor.
    EXPECT_EQ(written.GetSize(), shipped.GetSize() - 1);
    EXPECT_TRUE(Shown("Fugue template successfully exported."));
    EXPECT_EQ(CFugenschemata::GetLastExportPath(), root_ / "mine.xml");
    // A folder that does not exist: reported, the last path kept.
    files.exportFile = root_ / "missing" / "other.xml";
    WithChoice([this] { editor->OnExport(); }, {});
    EXPECT_TRUE(Shown("Fugue template could not be exported."));
    EXPECT_EQ(CFugenschemata::GetLastExportPath(), root_ / "mine.xml");
    // Cancelled in the save dialog: nothing written.
    files.exportFile.reset();
    presenter_.shown.clear();
    WithChoice([this] { editor->OnExport(); }, {});
    // An empty answer from the file dialog ends the export silently, with neither the success nor
    // the failure message.
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(TemplateEditorTest, StandardRestoresAndCancelDiscardsIt) {
    Open(shipped.GetAt(0)->Bezeichnung);
    // Without the standard file: reported, the tree as it was.
    presenter_.answers = {kIdOk};
    // The question is confirmed, but the standard file is not in `root_` yet. The failure must
    // leave the tree filled, as the count after it shows.
    editor->OnStandard();
    EXPECT_TRUE(Shown("Standard fugue templates could not be restored."));
    EXPECT_EQ(Root().GetChildCount(), shipped.GetSize());
    // With it: the tree holds the standard templates.
    std::filesystem::copy_file(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata_standard.xml",
                               root_ / "fugenschemata_standard.xml");
    Pick(At({0}));
    Tree().NewCoda();
    presenter_.answers = {kIdCancel};
    editor->OnStandard();
    // The first template has three sections and the coda makes four. Cancel must keep that edit,
    // which proves that the question comes before anything is deleted.
    EXPECT_EQ(At({0})->GetChildCount(), 3 + 1);
    presenter_.answers = {kIdOk};
    editor->OnStandard();
    EXPECT_TRUE(
        Shown("With Default all existing fugue templates are deleted and the standard fugue templates "
              "are restored. Continue?"));
    EXPECT_TRUE(Shown("Standard fugue templates restored."));
    Formschemaliste back;
    // Collects the templates from the tree, since `list` is untouched until OK.
    Tree().CollectSchemas(back);
    // The coda is gone again. The comparison holds as long as the standard file and the shipped
    // file describe the same templates, so a change to one of the two data files breaks this test.
    EXPECT_EQ(back.WriteFile(), shipped.WriteFile());
    // Even a confirmed restore changes just the editor's tree, so Cancel still gives the caller
    // the old list.
    editor->reject();
    EXPECT_EQ(list->WriteFile(), shipped.WriteFile());
}

TEST_F(TemplateEditorTest, ClickOnAPartInTheGraphicSelectsItsNode) {
    Open(shipped.GetAt(2)->Bezeichnung);
    CFugenSchemaGrafik& graphic = editor->GetGraphic();
    graphic.GetScrollView().UpdateScrollSizes();
    const auto& blocks = graphic.GetChart().GetBlocks();
    const auto withNode =
        std::find_if(blocks.begin(), blocks.end(), [](const Schemablock& b) { return b.node != 0; });
    ASSERT_NE(withNode, blocks.end());
    // The id is copied before the click, so the check does not need the iterator afterwards, when
    // the chart may have been drawn anew.
    const int node = withNode->node;
    // One unit in from the upper left corner, which is inside the block and not on its edge.
    graphic.OnContentClick(withNode->rect.left + 1, withNode->rect.top + 1);
    ASSERT_NE(Tree().GetSelected(), nullptr);
    EXPECT_EQ(Tree().GetSelected()->GetId(), node);
    EXPECT_EQ(editor->GetShownPage(), &editor->GetPartPage(Formteil::kThema));
    // A continuation block has no node: the selection stays.
    const auto continuation =
        std::find_if(blocks.begin(), blocks.end(), [](const Schemablock& b) { return b.node == 0; });
    ASSERT_NE(continuation, blocks.end());
    graphic.OnContentClick(continuation->rect.left + 1, continuation->rect.top + 1);
    EXPECT_EQ(Tree().GetSelected()->GetId(), node);
}

TEST_F(TemplateEditorTest, HelpAsksForTheEditorsTopic) {
    Open();
    Press(kIdHelpButton);
    ASSERT_EQ(help_.calls.size(), 1u);
    EXPECT_EQ(help_.calls[0].first, 0x20000u + 707u);
}

TEST_F(TemplateEditorTest, MenusByLevelWithTheirInsertEntries) {
    Open();
    FugenschemataTreeCtrl& control = editor->GetTreeCtrl();
    // Level 0 is the root, 1 a template, 2 a section and 3 a part. The text after the tab is the
    // shortcut that Qt shows in the menu's right column.
    struct Entry {
        int level, command;
        const char* text;
    };
    const Entry entries[] = {
        {0, FugenschemataTreeCtrl::kIdNewTemplate, "New fugue template\tCtrl+N"},
        {0, FugenschemataTreeCtrl::kIdPasteTemplate, "Insert\tCtrl+V"},
        {1, FugenschemataTreeCtrl::kIdNewExposition, "New Exposition"},
        {1, FugenschemataTreeCtrl::kIdNewDevelopment, "New musical development"},
        {1, FugenschemataTreeCtrl::kIdNewCoda, "New Coda"},
        {1, FugenschemataTreeCtrl::kIdPasteSection, "Insert\tCtrl+V"},
        {1, FugenschemataTreeCtrl::kIdCopyTemplate, "Copy\tCtrl+C"},
        {1, FugenschemataTreeCtrl::kIdDeleteTemplate, "Delete\tDel"},
        {1, FugenschemataTreeCtrl::kIdMoveUp, "Up\tCtrl+Up"},
        {1, FugenschemataTreeCtrl::kIdMoveDown, "Down\tCtrl+Down"},
        {2, FugenschemataTreeCtrl::kIdNewSubject, "New subject"},
        {2, FugenschemataTreeCtrl::kIdNewCanonInterlude, "New interlude (Canon)"},
        {2, FugenschemataTreeCtrl::kIdNewSequenceInterlude, "New interlude (Sequence)"},
        {2, FugenschemataTreeCtrl::kIdNewFermataInterlude, "New interlude (Fermata)"},
        {2, FugenschemataTreeCtrl::kIdPastePart, "Insert\tCtrl+V"},
        {2, FugenschemataTreeCtrl::kIdCopySection, "Copy\tCtrl+C"},
        {2, FugenschemataTreeCtrl::kIdDeleteSection, "Delete\tDel"},
        {3, FugenschemataTreeCtrl::kIdCopyPart, "Copy\tCtrl+C"},
        {3, FugenschemataTreeCtrl::kIdDeletePart, "Delete\tDel"},
        {3, FugenschemataTreeCtrl::kIdMoveDown, "Down\tCtrl+Down"},
    };
    for (const Entry& e : entries) {
        QAction* action = control.FindAction(e.level, e.command);
        ASSERT_NE(action, nullptr) << e.command;
        EXPECT_EQ(action->text().toStdString(), e.text);
    }
    // Nothing has been copied yet, so "Insert" is disabled at all three levels that have it.
    EXPECT_FALSE(control.FindAction(0, FugenschemataTreeCtrl::kIdPasteTemplate)->isEnabled());
    EXPECT_FALSE(control.FindAction(1, FugenschemataTreeCtrl::kIdPasteSection)->isEnabled());
    EXPECT_FALSE(control.FindAction(2, FugenschemataTreeCtrl::kIdPastePart)->isEnabled());
    // The table above names three entries of the part menu; the count fixes it at four.
    EXPECT_EQ(control.GetMenu(3).actions().size(), 4);
    // The context menu over a node selects it and opens its level's menu; beside the nodes nothing.
    const QPoint at = control.visualItemRect(control.ItemOf(At({1}))).center();
    QMenu* menu = control.ShowContextMenu(at);
    EXPECT_EQ(menu, &control.GetMenu(1));
    EXPECT_EQ(Tree().GetSelected(), At({1}));
    // ShowContextMenu returns while the menu is still open, so it has to be closed before the next
    // step.
    menu->close();
    // Near the lower edge of the view, below the last node. This needs a tree short enough to
    // leave that strip free.
    EXPECT_EQ(control.ShowContextMenu(QPoint(5, control.viewport()->height() - 5)), nullptr);
    // Copy from the menu enables the root's "Insert", which pastes the template.
    control.FindAction(1, FugenschemataTreeCtrl::kIdCopyTemplate)->trigger();
    EXPECT_TRUE(control.FindAction(0, FugenschemataTreeCtrl::kIdPasteTemplate)->isEnabled());
    EXPECT_FALSE(control.FindAction(1, FugenschemataTreeCtrl::kIdPasteSection)->isEnabled());
    Pick(&Root());
    control.FindAction(0, FugenschemataTreeCtrl::kIdPasteTemplate)->trigger();
    EXPECT_EQ(Root().GetChildCount(), shipped.GetSize() + 1);
    EXPECT_EQ(Tree().GetSelected()->GetLabel(), "Copy from " + shipped.GetAt(1)->Bezeichnung);
}

TEST_F(TemplateEditorTest, KeysWhileTheTreeHasTheFocus) {
    Open();
    FugenschemataTreeCtrl& control = editor->GetTreeCtrl();
    Pick(At({0, 0, 0}));
    // Kept to recognise the pasted part later by its voice.
    const int voice = At({0, 0, 0})->AsPart()->Themastimme;
    QTest::keyClick(&control, Qt::Key_C, Qt::ControlModifier);
    // The clipboard refers to the copied node itself, as the same pointer comes back.
    EXPECT_EQ(Tree().GetClipboardNode(), At({0, 0, 0}));
    Pick(At({0, 1}));
    const int parts = At({0, 1})->GetChildCount();
    QTest::keyClick(&control, Qt::Key_V, Qt::ControlModifier);
    // Pasting while a section is selected appends the part to it and selects it. With `parts`
    // children before, the new one has index `parts`, and Ctrl+Up takes it to `parts` - 1.
    EXPECT_EQ(At({0, 1})->GetChildCount(), parts + 1);
    EXPECT_EQ(Tree().GetSelected()->AsPart()->Themastimme, voice);
    // Up moves the pasted part before its neighbour, Down back.
    QTest::keyClick(&control, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Tree().GetSelected(), At({0, 1, parts - 1}));
    QTest::keyClick(&control, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Tree().GetSelected(), At({0, 1, parts}));
    // Delete with a modifier asks too; Yes deletes.
    presenter_.answers = {kIdYes};
    QTest::keyClick(&control, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(Shown("Delete node?"));
    // The pasted part was selected, so the section is back at its old count.
    EXPECT_EQ(At({0, 1})->GetChildCount(), parts);
    // Ctrl+N acts on the root only.
    QTest::keyClick(&control, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Root().GetChildCount(), shipped.GetSize());
}

} // namespace
