// The style modification, learning parameters and style import dialogs with scripted input on the
// offscreen platform: their captions and controls, the checks of OK, dropped files, sorting, help.
#include "compose/ui/styles/COptionen.h"
#include "compose/ui/styles/CStilaenderung.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CStilimport.h"
#include "compose/ui/styles/CStilparam.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "compose/ui/styles/StilaenderungListCtrl.h"
#include "compose/ui/styles/StyleAssistantPages.h"
#include "model/app/MessageBox.h"
#include "styles/StyleNameLength.h"
#include "tests/styles/StyleWindowFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <memory>
#include <utility>
#include <vector>

namespace trainingtest {
namespace {

// Sets a dialog's public fields, shows it, then acts on its child widgets, found by numeric id,
// and reads the outcome from the dialog's visibility, result and fields. Message boxes, file
// choices, help calls and analysis runs go to the fixture's recorders (boxes_, files_, help_,
// analysis_), which also supply prepared answers. Their counts add up within a test, so an
// expected count of 2 or 3 includes the boxes of earlier steps there. Fields must be set before
// show(), and a dialog that is still visible after OK is the sign of a refusal.
template <class Widget>
Widget* Control(const QWidget& dialog, int id) {
    // The id in decimal is the child's object name, and the widget type must match too. The result
    // is null when either differs, which SetText uses to recognise a spin edit.
    return dialog.findChild<Widget*>(QString::number(id));
}

QPushButton* Button(const QWidget& dialog, int id) {
    return Control<QPushButton>(dialog, id);
}

// Uses QLineEdit::setText, which emits textChanged as typing does, so the enabling of buttons that
// hangs on the text is exercised. It also works on disabled or read-only edits, where simulated
// keys would do nothing.
void SetText(const QWidget& dialog, int id, const QString& text) {
    QLineEdit* edit = Control<QLineEdit>(dialog, id);
    if (edit == nullptr) {
        // A spin edit is named after its id and holds the line edit.
        edit = dialog.findChild<QWidget*>(QString::number(id))->findChild<QLineEdit*>();
    }
    // A fatal assertion needs a function returning void and leaves only this helper. The calling
    // test goes on after a failure here.
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

using StyleDialogsTest = StyleWindowSandbox;

// One bad value at a time is typed into an otherwise valid dialog, so that a refusal can only come
// from that edit.
TEST_F(StyleDialogsTest, LearningParametersRefuseValuesOutOfRange) {
    struct Case {
        int editId;
        const char* text;
    };
    // The values lie just outside the ranges or are no number: 0 and 501 for iterations (1 to
    // 500), 101 for the net size (0 to 100), then 5.5 and -0.1 around 0 to 5. "0,5" is there
    // because a decimal comma must not be read as a number.
    const Case refused[] = {{CStilparam::kIdIterations, "0"},   {CStilparam::kIdIterations, "501"},
                            {CStilparam::kIdNetSize, "101"},    {CStilparam::kIdComplexity, "5.5"},
                            {CStilparam::kIdComplexity, "abc"}, {CStilparam::kIdComplexity, "0,5"},
                            {CStilparam::kIdComplexity, "-0.1"}};
    for (const Case& c : refused) {
        CStilparam dialog;
        dialog.name = "Mine";
        dialog.iterations = 50;
        dialog.netSize = 0;
        dialog.complexity = 0.1f;
        dialog.show();
        SetText(dialog, c.editId, QString::fromLatin1(c.text));
        QTest::mouseClick(Button(dialog, kIdOkButton), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << c.text << " stays open";
        // OK must not store part of the input: the fields keep the values given before show(),
        // whichever edit was refused.
        EXPECT_EQ(dialog.iterations, 50) << c.text;
        EXPECT_FLOAT_EQ(dialog.complexity, 0.1f) << c.text;
        dialog.reject();
    }
    // The boxes have added up over the loop, one for each case: two for iterations, one for the
    // net size and four for the complexity.
    EXPECT_EQ(boxes_.Count("Enter an integer between 1 and 500."), 2);
    EXPECT_EQ(boxes_.Count("Enter an integer between 0 and 100."), 1);
    EXPECT_EQ(boxes_.Count("Enter a number between 0 and 5."), 4);
}

// Follows values from the fields into the edits, through the Standard button, and back into the
// fields on OK.
TEST_F(StyleDialogsTest, LearningParametersStandardThenOk) {
    CStilparam dialog;
    dialog.name = "Mine";
    // These three differ from the standard values 50, 0 and 0.1, so the checks after OK show that
    // the button replaced them.
    dialog.iterations = 300;
    dialog.netSize = 40;
    dialog.complexity = 2.25f;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Learning parameters for harmonization style");
    QLineEdit* name = Control<QLineEdit>(dialog, CStilparam::kIdName);
    EXPECT_EQ(name->text(), "Mine");
    EXPECT_TRUE(name->isReadOnly());
    // The number is shown with two decimals and a point: 2.25 here, and 0.1 becomes "0.10" below.
    EXPECT_EQ(Control<QLineEdit>(dialog, CStilparam::kIdComplexity)->text(), "2.25");
    QTest::mouseClick(Button(dialog, CStilparam::kIdStandard), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(dialog, CStilparam::kIdComplexity)->text(), "0.10");
    EXPECT_EQ(dialog.iterations, 300) << "Standard changes the edits only";
    QTest::mouseClick(Button(dialog, kIdOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.iterations, 50);
    EXPECT_EQ(dialog.netSize, 0);
    EXPECT_FLOAT_EQ(dialog.complexity, 0.1f);

    // The dialog has already closed with Accepted; its widgets still exist, so the Help button can
    // still be clicked and its call recorded.
    QTest::mouseClick(Button(dialog, kIdHelpButton), Qt::LeftButton);
    EXPECT_EQ(help_.calls.back(), (std::pair<std::uint32_t, unsigned>{0x20000 + 8040, 1}));
}

// The dialog gets no scoresFlag here, so the check box is disabled and the folder edit and Select
// button that depend on it are disabled too.
TEST_F(StyleDialogsTest, ImportDialogOffersTheFolderOnlyWithScores) {
    CStilimport dialog(catalogue_, files_);
    dialog.name = "Fresh";
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Import style");
    auto* scores = Control<QCheckBox>(dialog, CStilimport::kIdScores);
    EXPECT_FALSE(scores->isEnabled());
    EXPECT_FALSE(scores->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(dialog, CStilimport::kIdFolder)->isEnabled());
    EXPECT_FALSE(Button(dialog, CStilimport::kIdSelect)->isEnabled());
    // Emptying the edit must disable OK at once through the text change, and typing a name must
    // enable it again, or the click below would have no effect.
    SetText(dialog, CStilimport::kIdName, "");
    EXPECT_FALSE(Button(dialog, kIdOkButton)->isEnabled()) << "no name, no OK";
    SetText(dialog, CStilimport::kIdName, "Fresh");
    QTest::mouseClick(Button(dialog, kIdOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a new name closes at once";
    EXPECT_EQ(dialog.scoresFlag, 0);
    EXPECT_TRUE(boxes_.Shown().empty());
}

// Takes one dialog through the checks of OK in their order: first the score folder, if scores are
// wanted, then the name, and last the question about overwriting. Each step corrects only what the
// step before was refused for.
TEST_F(StyleDialogsTest, ImportDialogChecksFolderAndName) {
    const fs::path before = fs::current_path();
    // Nothing creates this folder below the temporary one, so the existence check must fail on it.
    const std::string missing = (temp_.Path() / "nowhere").string();
    CStilimport dialog(catalogue_, files_);
    dialog.name = "Fresh";
    dialog.scoresFlag = 1;
    dialog.folder = missing;
    dialog.show();
    auto* scores = Control<QCheckBox>(dialog, CStilimport::kIdScores);
    EXPECT_TRUE(scores->isChecked());
    EXPECT_TRUE(Button(dialog, CStilimport::kIdSelect)->isEnabled());
    QPushButton* ok = Button(dialog, kIdOkButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes_.Count("Target folder " + missing + " does not exist!"), 1);
    EXPECT_EQ(fs::current_path(), before) << "the current directory is only looked at";

    // Select starts at the folder box and puts the chosen folder into it.
    files_.folders.push_back(ScoresFolder().string());
    QTest::mouseClick(Button(dialog, CStilimport::kIdSelect), Qt::LeftButton);
    // The chooser was opened at the folder in the edit, even though that folder does not exist.
    EXPECT_EQ(files_.asked.back().start, missing);
    EXPECT_EQ(Control<QLineEdit>(dialog, CStilimport::kIdFolder)->text().toStdString(),
              ScoresFolder().string());
    // The missing folder is put back so that the next OK can get past the folder check only
    // because the box is cleared.
    SetText(dialog, CStilimport::kIdFolder, QString::fromStdString(missing));

    // Clearing the box skips the folder check; the name checks follow.
    scores->click();
    // Clearing the check box must disable the folder edit again, not just skip its check.
    EXPECT_FALSE(Control<QLineEdit>(dialog, CStilimport::kIdFolder)->isEnabled());
    SetText(dialog, CStilimport::kIdName, "Jazz style");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes_.Count("Standard style file Jazz style may not be overwritten!"), 1);
    SetText(dialog, CStilimport::kIdName, "Bach II");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes_.Count("Standard style file Bach II may not be overwritten!"), 1)
        << "also when not shipped";
    // The slash makes this name unusable, so the refusal comes before any question about
    // overwriting.
    SetText(dialog, CStilimport::kIdName, "My/Style");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes_.Count("cannot be used"), 1);

    SetText(dialog, CStilimport::kIdName, "Mine");
    // "Mine" is listed and may be overwritten, so OK asks instead of refusing. This answer stands
    // for the user pressing Cancel.
    boxes_.Answer("This style Mine already exists! Do you want to overwrite?", kIdCancel);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "Cancel keeps the dialog";
    // A second presenter without the Cancel answer lets the same click go through, and its
    // separate count shows that the question was asked again.
    ScriptedBoxes yes;
    app_.SetMessagePresenter(&yes);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The application holds a plain pointer to `yes`, a local object, so the fixture's presenter
    // must be back before the test ends.
    app_.SetMessagePresenter(&boxes_);
    EXPECT_EQ(yes.Count("This style Mine already exists!"), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name, "Mine");
    EXPECT_EQ(dialog.scoresFlag, 0);
    // The edit last held the missing folder. The folder that Select had put there must not remain
    // in the field.
    EXPECT_EQ(dialog.folder, missing);
}

// The import dialog refuses a name, or a score folder, that the style list cannot hold, naming the
// character.
TEST_F(StyleDialogsTest, ImportDialogRefusesANameOrFolderTheListCannotHold) {
    // Five Cyrillic letters, none of them in the Windows-1252 code page. The message is expected
    // to name the first, U+0425.
    const std::string choral = "\u0425\u043e\u0440\u0430\u043b";
    const fs::path folder = ScoresFolder() / "\u0414";
    // The folder really exists, so the existence check passes and only its character can be the
    // reason for the refusal.
    fs::create_directories(folder);
    CStilimport dialog(catalogue_, files_);
    dialog.name = choral;
    dialog.show();
    QPushButton* ok = Button(dialog, kIdOkButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes_.Count("The style name \"" + choral + "\""), 1);
    EXPECT_EQ(boxes_.Count("\"\u0425\" (U+0425)"), 1);

    // Here the name is sound and only the folder has a character the list cannot hold. It is a
    // different letter from those in the name above, so its count in the shared boxes_ starts from
    // zero.
    CStilimport withScores(catalogue_, files_);
    withScores.name = "Fresh";
    withScores.scoresFlag = 1;
    withScores.folder = folder.string();
    withScores.show();
    QTest::mouseClick(Button(withScores, kIdOkButton), Qt::LeftButton);
    EXPECT_TRUE(withScores.isVisible());
    EXPECT_EQ(boxes_.Count("\"\u0414\" (U+0414)"), 1);
}

// A name that would give the imported style a file of another listed style ("Mine_test": its patterns
// would be Mine's test patterns) is refused, naming the file and the style.
TEST_F(StyleDialogsTest, ImportDialogRefusesANameThatTakesAnotherStylesFiles) {
    CStilimport dialog(catalogue_, files_);
    dialog.name = "Mine_test";
    dialog.show();
    QTest::mouseClick(Button(dialog, kIdOkButton), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // Comparing the whole list of boxes, not a part of a text, also proves that no second box
    // followed the refusal.
    EXPECT_EQ(boxes_.Shown(),
              (std::vector<std::string>{
                  "The style name \"Mine_test\" would give the style's file \"hfd_Mine_test.pat\" "
                  "the name of a file of the style \"Mine\": give the style another name."}));
}

// Adds the helpers for dropping files on the style modification dialog. Files() makes the data,
// Drop() sends it and deletes it, and Paths() reads back what the list took.
class StyleChangeDialogTest : public StyleWindowSandbox {
protected:
    // The caller owns the returned data; passing it to Drop() hands it over. The paths are copied
    // into URLs before the function returns, so pointers into temporary strings are fine.
    static QMimeData* Files(std::initializer_list<const char*> paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const char* path : paths) {
            urls.append(QUrl::fromLocalFile(QString::fromUtf8(path)));
        }
        data->setUrls(urls);
        return data;
    }
    // Gives the paths in row order, so comparing them also checks sorting and the order of adding.
    static std::vector<std::string> Paths(const CStilaenderung& dialog) {
        std::vector<std::string> paths;
        for (const ScoreRow& row : dialog.List().Rows()) {
            paths.push_back(row.path);
        }
        return paths;
    }
    /// Drops the data on the dialog as the window system would.
    static bool Drop(CStilaenderung& dialog, QMimeData* data) {
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &enter);
        // Qt delivers a drop only to a widget that accepted the drag when it entered, so a refused
        // enter ends here, and the data must be deleted on this way out too.
        if (!enter.isAccepted()) {
            delete data;
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &drop);
        // The event was handled synchronously and its accepted flag lives in the event itself, so
        // the data can go first. A dialog that kept the pointer for later use would fail here.
        delete data;
        return drop.isAccepted();
    }
};

// The mode and source index decide the caption, the proposed name, the listed scores and the chord
// schema with which the dialog opens.
TEST_F(StyleChangeDialogTest, OpensByMode) {
    struct Case {
        int mode;
        int source;
        const char* caption;
        const char* name;
        int rows;
        int schema;
    };
    // A new style has no source, hence -1, and starts without name or scores on schema 3. A copy
    // of style 0 appends "Copy" to the name and takes its one score. A change of style 2 keeps the
    // name "Mine", its three scores and its schema 0.
    for (const Case& c : {Case{kNewStyle, -1, "Create harmonization style", "", 0, 3},
                          Case{kCopyStyle, 0, "Copy harmonization style", "Jazz styleCopy", 1, 3},
                          Case{kChangeStyle, 2, "Change harmonization style", "Mine", 3, 0}}) {
        CStilaenderung dialog(services_);
        dialog.mode = c.mode;
        dialog.sourceIndex = c.source;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(Control<QLineEdit>(dialog, CStilaenderung::kIdName)->text().toStdString(), c.name);
        EXPECT_EQ(dialog.List().topLevelItemCount(), c.rows) << c.caption;
        auto* schema = Control<QComboBox>(dialog, CStilaenderung::kIdSchema);
        EXPECT_EQ(schema->currentIndex(), c.schema) << c.caption;
        EXPECT_EQ(schema->itemText(3), "Jazz");
        // OK depends on the name: it is disabled for the new style, whose name is empty, and
        // enabled for the other two.
        EXPECT_EQ(Button(dialog, kIdOkButton)->isEnabled(), c.name[0] != '\0');
        dialog.reject();
    }
    CStilaenderung dialog(services_);
    dialog.mode = kChangeStyle;
    dialog.sourceIndex = 2;
    dialog.show();
    const StilaenderungListCtrl& list = dialog.List();
    EXPECT_EQ(list.headerItem()->text(0), "File name");
    EXPECT_EQ(list.headerItem()->text(1), "Folder");
    EXPECT_EQ(list.headerItem()->text(2), "Type");
    EXPECT_EQ(list.topLevelItem(2)->text(0), "c.vrn");
    EXPECT_EQ(list.topLevelItem(2)->text(1).toStdString(), ScoresFolder().string());
    EXPECT_EQ(list.topLevelItem(2)->text(2), "Test");
    // The tolerance of 1 allows for whole pixels: a width of 402 has quarters of 100 and a half of
    // 201, while twice 100 is 200.
    EXPECT_NEAR(list.columnWidth(1), 2 * list.columnWidth(0), 1) << "a quarter, a half and a quarter";
    EXPECT_EQ(list.columnWidth(2), list.columnWidth(0));
}

// Tells apart data the dialog refuses from data it accepts but of which it lists nothing or only a
// part.
TEST_F(StyleChangeDialogTest, DroppedScoreFiles) {
    CStilaenderung dialog(services_);
    dialog.show();
    // Both endings are near misses, one letter longer and one shorter than ".vrn", so a comparison
    // of only a part of the ending would show.
    EXPECT_TRUE(Drop(dialog, Files({"/x/A.vrnx", "/x/A.vr"})));
    EXPECT_TRUE(Paths(dialog).empty()) << "other file types are ignored";
    // The upper-case ending is taken as well, and the path is kept as it was written.
    EXPECT_TRUE(Drop(dialog, Files({"/x/A.VRN", "/x/b.vrn"})));
    EXPECT_EQ(Paths(dialog), (std::vector<std::string>{"/x/A.VRN", "/x/b.vrn"}));
    // A duplicate is recognised by its full path: the listed /x/b.vrn is skipped, while /y/b.vrn,
    // the same file name in another folder, becomes the third row.
    EXPECT_TRUE(Drop(dialog, Files({"/x/b.vrn", "/y/b.vrn"})));
    EXPECT_EQ(Paths(dialog), (std::vector<std::string>{"/x/A.VRN", "/x/b.vrn", "/y/b.vrn"}));
    EXPECT_EQ(dialog.List().topLevelItem(2)->text(2), "Training");
    // The item's user data holds its row number, which has to follow additions and deletions.
    EXPECT_EQ(dialog.List().topLevelItem(2)->data(0, Qt::UserRole).toInt(), 2);

    auto* text = new QMimeData;
    text->setText("/x/c.vrn");
    EXPECT_FALSE(Drop(dialog, text)) << "data without files is refused";
    auto* remote = new QMimeData;
    remote->setUrls({QUrl("https://example.org/d.vrn")});
    // The data does hold URLs, so the drop is accepted, but a web address gives no row.
    EXPECT_TRUE(Drop(dialog, remote));
    EXPECT_EQ(Paths(dialog).size(), 3u) << "only local files";
}

TEST_F(StyleChangeDialogTest, AddedScoresAndTheRowButtons) {
    // The last path is static, shared by the dialogs of the whole process. Without clearing it, an
    // earlier test could change the start folder expected below.
    CStilaenderung::LastScorePath().clear();
    CStilaenderung dialog(services_);
    dialog.mode = kChangeStyle;
    dialog.sourceIndex = 2;
    dialog.show();
    // The first path is already one of the three listed scores, so only two rows are added, 3 + 2
    // = 5. "/x/a.vrn" has the same file name as the first but another folder, and counts as new.
    files_.opens.push_back({ScorePath("a.vrn"), "/x/Z.vrn", "/x/a.vrn"});
    QTest::mouseClick(Button(dialog, CStilaenderung::kIdAdd), Qt::LeftButton);
    ASSERT_FALSE(files_.asked.empty());
    EXPECT_EQ(files_.asked.back().title, "Specify varnel files");
    EXPECT_EQ(files_.asked.back().filter, "varnel files (*.vrn)|*.vrn||");
    EXPECT_EQ(files_.asked.back().start, app_.GetProgramDataFolder());
    EXPECT_TRUE(files_.asked.back().multiple);
    EXPECT_EQ(Paths(dialog).size(), 5u) << "the listed one is not added again";
    // The last path of the selection is remembered, also when several files are chosen.
    EXPECT_EQ(CStilaenderung::LastScorePath(), "/x/a.vrn");

    StilaenderungListCtrl& list = dialog.List();
    for (const int id : {CStilaenderung::kIdDelete, CStilaenderung::kIdTraining, CStilaenderung::kIdTest}) {
        EXPECT_FALSE(Button(dialog, id)->isEnabled()) << id;
    }
    // The rows are now a, b, c, /x/Z and /x/a, so this selects a.vrn and /x/Z.vrn, which are not
    // neighbours. The buttons must act on both.
    list.topLevelItem(0)->setSelected(true);
    list.topLevelItem(3)->setSelected(true);
    for (const int id : {CStilaenderung::kIdDelete, CStilaenderung::kIdTraining, CStilaenderung::kIdTest}) {
        EXPECT_TRUE(Button(dialog, id)->isEnabled()) << id;
    }
    QTest::mouseClick(Button(dialog, CStilaenderung::kIdTest), Qt::LeftButton);
    EXPECT_EQ(list.Rows()[0], (ScoreRow{ScorePath("a.vrn"), false}));
    EXPECT_EQ(list.Rows()[3], (ScoreRow{"/x/Z.vrn", false}));
    QTest::mouseClick(Button(dialog, CStilaenderung::kIdDelete), Qt::LeftButton);
    EXPECT_EQ(Paths(dialog), (std::vector<std::string>{ScorePath("b.vrn"), ScorePath("c.vrn"), "/x/a.vrn"}));
    // This row was number 4 before two rows above it were deleted. Its stored number must have
    // become 2.
    EXPECT_EQ(list.topLevelItem(2)->data(0, Qt::UserRole).toInt(), 2) << "renumbered";
    EXPECT_FALSE(Button(dialog, CStilaenderung::kIdDelete)->isEnabled());

    // A header click sorts by that column, case-sensitively.
    files_.opens.push_back({"/x/B.vrn"});
    QTest::mouseClick(Button(dialog, CStilaenderung::kIdAdd), Qt::LeftButton);
    emit list.header()->sectionClicked(0);
    // "B" sorts before "a" because capitals come first when case counts. Ignoring case would put
    // a.vrn first.
    EXPECT_EQ(Paths(dialog),
              (std::vector<std::string>{"/x/B.vrn", "/x/a.vrn", ScorePath("b.vrn"), ScorePath("c.vrn")}));
    EXPECT_EQ(list.SortColumn(), 0);
    emit list.header()->sectionClicked(2);
    // c.vrn, the score of type "Test", comes first, since "e" sorts before "r" in the second
    // letter.
    EXPECT_EQ(list.Rows()[0].training, false) << "\"Test\" before \"Training\"";
}

// Corrects one thing after another to show the order of the checks: the name, then the scores, and
// the analysis only when both are in order.
TEST_F(StyleChangeDialogTest, OkChecksNameAndScoresThenAnalyses) {
    CStilaenderung dialog(services_);
    dialog.show();
    QPushButton* ok = Button(dialog, kIdOkButton);
    EXPECT_FALSE(ok->isEnabled());
    SetText(dialog, CStilaenderung::kIdName, "Reger");
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes_.Count("Style name already in use. Choose a new name."), 1);
    SetText(dialog, CStilaenderung::kIdName, "Mine");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes_.Count("Style name already in use. Choose a new name."), 2);
    SetText(dialog, CStilaenderung::kIdName, "a/b");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes_.Count("may not contain \"/\""), 1);
    SetText(dialog, CStilaenderung::kIdName, "Fresh");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes_.Count("At least one valid training file must be specified"), 1);
    EXPECT_TRUE(dialog.isVisible());
    // None of the refusals so far may have started the analysis, which is the costly step.
    EXPECT_EQ(analysis_.runs, 0);

    Drop(dialog, Files({"/x/a.vrn"}));
    // The analysis now runs but reports that it was not accepted. OK must then leave the dialog
    // open with its input, so that the same click can be repeated.
    analysis_.accept = false;
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "the analysis was not accepted";
    analysis_.accept = true;
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One run was turned down and one accepted; the clicks refused earlier added none.
    EXPECT_EQ(analysis_.runs, 2);
    EXPECT_EQ(dialog.edited.name, "Fresh");
    // The pattern file's name is made from the style name: "hfd_", "Fresh" and ".pat".
    EXPECT_EQ(dialog.edited.files[StilEintrag::PatternSlot(0, 0, 0)], "hfd_Fresh.pat");
    EXPECT_EQ(dialog.edited.akkordschema, 3);

    // A name whose files would be another style's is refused before the analysis runs.
    CStilaenderung named(services_);
    named.show();
    // With a training score present, the missing-score check cannot be the reason for the refusal,
    // which leaves the name.
    Drop(named, Files({"/x/a.vrn"}));
    SetText(named, CStilaenderung::kIdName, "Mine_test");
    QTest::mouseClick(Button(named, kIdOkButton), Qt::LeftButton);
    EXPECT_TRUE(named.isVisible());
    EXPECT_EQ(
        boxes_.Count("The style name \"Mine_test\" would give the style's file \"hfd_Mine_test.pat\" the "
                     "name of a file of the style \"Mine\": give the style another name."),
        1);
    EXPECT_EQ(analysis_.runs, 2);
}

// A name or a score that the style list, written in the Windows-1252 code page, cannot hold is refused
// with the character named: a score dropped or added is not listed, and OK keeps the dialog open before
// the analysis writes anything.
TEST_F(StyleChangeDialogTest, ANameOrAScoreTheListCannotHoldIsRefusedNamingTheCharacter) {
    const std::string choral = "\u0425\u043e\u0440\u0430\u043b";
    const std::string character = "\"\u0425\" (U+0425)";
    CStilaenderung dialog(services_);
    dialog.show();
    // One drop mixes a path that cannot be held with a good one. Only the bad one is left out; the
    // good one is still listed.
    Drop(dialog, Files({("/x/" + choral + ".vrn").c_str(), "/x/a.vrn"}));
    EXPECT_EQ(Paths(dialog), (std::vector<std::string>{"/x/a.vrn"}));
    // The box for a drop may come after the drop event has returned, so the test waits for it. The
    // Add button's box below is counted directly after the click.
    EXPECT_TRUE(WaitUntil([&] { return boxes_.Count(character) == 1; })) << "the drop names the character";
    files_.opens.push_back({"/y/" + choral + ".vrn"});
    QTest::mouseClick(Button(dialog, CStilaenderung::kIdAdd), Qt::LeftButton);
    EXPECT_EQ(Paths(dialog), (std::vector<std::string>{"/x/a.vrn"}));
    EXPECT_EQ(boxes_.Count(character), 2) << "so does the Add";
    SetText(dialog, CStilaenderung::kIdName, QString::fromStdString(choral));
    QTest::mouseClick(Button(dialog, kIdOkButton), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes_.Count("The style name \"" + choral + "\""), 1);
    // Three boxes name the same letter: from the drop, from Add and from OK.
    EXPECT_EQ(boxes_.Count(character), 3);
    EXPECT_EQ(analysis_.runs, 0) << "nothing is analysed, no file written";
}

// A name too long for the file names made from it is refused saying how many characters a style name may
// have there, before anything is analysed or written: by the style dialog's OK for a new style and for a
// style renamed, and by the import dialog's OK.
TEST_F(StyleChangeDialogTest, ANameTooLongForTheStyleFilesIsRefusedSayingHowLongItMayBe) {
    // The limit is worked out for the networks folder in use, so the test takes it from the same
    // function instead of a fixed number. The name is one over it, in ASCII letters, so that bytes
    // and characters are the same count.
    const std::size_t most = MaxStyleNameBytes(Networks());
    const std::string name(most + 1, 'n');
    const std::string refusal = "The style name \"" + name + "\" is too long";
    for (const auto& [mode, source] : {std::pair{kNewStyle, -1}, std::pair{kChangeStyle, 2}}) {
        CStilaenderung dialog(services_);
        dialog.mode = mode;
        dialog.sourceIndex = source;
        dialog.show();
        // The dropped score makes the rest of the input valid for both modes, so only the length
        // of the name can stop OK.
        Drop(dialog, Files({"/x/a.vrn"}));
        SetText(dialog, CStilaenderung::kIdName, QString::fromStdString(name));
        QTest::mouseClick(Button(dialog, kIdOkButton), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "mode " << mode;
        dialog.reject();
    }
    EXPECT_EQ(boxes_.Count(refusal), 2);
    EXPECT_EQ(boxes_.Count("a style name may have at most " + std::to_string(most) + " characters"), 2);
    EXPECT_EQ(analysis_.runs, 0) << "nothing is analysed, no file written";

    CStilimport import(catalogue_, files_);
    import.name = name;
    import.show();
    QTest::mouseClick(Button(import, kIdOkButton), Qt::LeftButton);
    EXPECT_TRUE(import.isVisible());
    // The import dialog refuses with the same words, which brings the count from 2 to 3.
    EXPECT_EQ(boxes_.Count(refusal), 3);
}

// Changing only the name and the learning parameters must not start a new analysis, since the
// scores and the options stay as they were.
TEST_F(StyleChangeDialogTest, AnUntouchedChangeKeepsTheFiles) {
    CStilaenderung dialog(services_);
    dialog.mode = kChangeStyle;
    dialog.sourceIndex = 2;
    dialog.show();
    // The learning parameters dialog opens on the style's values under the name in the box.
    SetText(dialog, CStilaenderung::kIdName, "Yours");
    std::string shownName;
    // The click opens a modal dialog and returns only once that dialog has closed. The script
    // therefore acts on it from inside and has to end by closing it, here with OK.
    EXPECT_TRUE(WithModalScript(
        {[&shownName](QWidget& learning) {
            shownName = Control<QLineEdit>(learning, CStilparam::kIdName)->text().toStdString();
            SetText(learning, CStilparam::kIdIterations, "120");
            QTest::mouseClick(Button(learning, kIdOkButton), Qt::LeftButton);
        }},
        [&] { QTest::mouseClick(Button(dialog, CStilaenderung::kIdLearning), Qt::LeftButton); }));
    EXPECT_EQ(shownName, "Yours");
    QTest::mouseClick(Button(dialog, kIdOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(analysis_.runs, 0) << "nothing the analysis reads has changed";
    // The files keep the names they had under "Mine", although the style is now called "Yours": a
    // rename alone makes no new files.
    EXPECT_EQ(dialog.edited.files, catalogue_[2].files) << "its pattern and network files";
    EXPECT_EQ(dialog.edited.anzEpochen, 120);
    QTest::mouseClick(Button(dialog, kIdHelpButton), Qt::LeftButton);
    EXPECT_EQ(help_.calls.back(), (std::pair<std::uint32_t, unsigned>{0x20000 + 217, 1}));
}

// The options dialog gets only the style being edited, and its values come back into that style,
// not into the catalogue's choice of styles.
TEST_F(StyleChangeDialogTest, OptionsShowTheEditedStyleAloneAndComeBack) {
    CStilaenderung dialog(services_);
    dialog.mode = kChangeStyle;
    dialog.sourceIndex = 2;
    dialog.show();
    SetText(dialog, CStilaenderung::kIdName, "Renamed");
    EXPECT_TRUE(WithModalScript(
        {[](QWidget& options) {
            auto* styles = Control<QComboBox>(options, 1000);
            EXPECT_EQ(styles->count(), 1);
            EXPECT_EQ(styles->itemText(0), "Renamed") << "under the name in the box";
            EXPECT_FALSE(styles->isEnabled()) << "locked";
            EXPECT_EQ(Control<QComboBox>(options, 152)->currentIndex(), 4) << "a quarter note";
            EXPECT_EQ(Control<QComboBox>(options, 154)->currentIndex(), 2) << "four voices";
            EXPECT_FALSE(Control<QRadioButton>(options, 160)->isEnabled()) << "no cadence database";
            EXPECT_TRUE(Control<QRadioButton>(options, 162)->isChecked());
            // Both combo boxes are moved to entries other than those shown, so values merely left
            // alone could not pass. Entry 1 comes back as distance 12, and entry 1 of the voices
            // as 3, where entry 2 stood for four.
            Control<QComboBox>(options, 152)->setCurrentIndex(1);
            Control<QComboBox>(options, 154)->setCurrentIndex(1);
            QTest::mouseClick(Button(options, kIdOkButton), Qt::LeftButton);
        }},
        [&] { QTest::mouseClick(Button(dialog, CStilaenderung::kIdOptions), Qt::LeftButton); }));
    // The values are in `edited` as soon as the options dialog has closed; OK of the outer dialog
    // has not been clicked.
    EXPECT_EQ(dialog.edited.komp.distance, 12);
    EXPECT_EQ(dialog.edited.komp.nr_of_voices, 3);
    EXPECT_EQ(dialog.edited.komp.cadence, 2) << "not offered: never";
    EXPECT_EQ(dialog.edited.komp.ana_distance, 4) << "unchanged";
}

// A label's "&" marks the key of the field it names (its buddy); a label without a field would show the
// "&" as it stands. Every dialog and page of the style windows is looked at.
TEST_F(StyleDialogsTest, EveryLabelWithAKeyNamesItsField) {
    // The list is kept by hand: a new dialog or page is checked only once it is added here. The
    // windows refer to members of the fixture, which outlives this local vector.
    std::vector<std::pair<const char*, std::unique_ptr<QWidget>>> windows;
    windows.emplace_back("style management", std::make_unique<CStilbearbeitung>(services_));
    windows.emplace_back("style modification", std::make_unique<CStilaenderung>(services_));
    windows.emplace_back("learning parameters", std::make_unique<CStilparam>());
    windows.emplace_back("style import", std::make_unique<CStilimport>(catalogue_, files_));
    windows.emplace_back("harmonization options", std::make_unique<COptionen>());
    windows.emplace_back("training record", std::make_unique<CTrainingStatus>(catalogue_));
    windows.emplace_back("assistant start", std::make_unique<StyleAssistantStartPage>());
    windows.emplace_back("assistant examples", std::make_unique<StyleAssistantExamplesPage>(services_));
    windows.emplace_back("assistant learning", std::make_unique<StyleAssistantLearningPage>());
    windows.emplace_back("assistant options", std::make_unique<StyleAssistantOptionsPage>());
    windows.emplace_back("assistant import file", std::make_unique<StyleAssistantImportFilePage>(files_));
    windows.emplace_back("assistant import options",
                         std::make_unique<StyleAssistantImportOptionsPage>(catalogue_, files_));
    windows.emplace_back("assistant closing", std::make_unique<StyleAssistantClosingPage>());
    for (const auto& [what, window] : windows) {
        // Names the window in a failure message, since the same check runs for all of them.
        SCOPED_TRACE(what);
        window->show();
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // The key sequence is empty for a text without a marked letter. A doubled "&&", which
            // stands for a plain ampersand, marks none, so such labels need no buddy.
            if (!QKeySequence::mnemonic(label->text()).isEmpty()) {
                EXPECT_NE(label->buddy(), nullptr)
                    << "\"" << label->text().toStdString() << "\" shows its \"&\"";
            }
        }
        window->hide();
    }
}

} // namespace
} // namespace trainingtest
