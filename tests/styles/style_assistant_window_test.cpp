// The style assistant in windows: its pages (headline, buttons, help), a production and an import
// through the real pages, and the management window's list as the driver keeps it in step.
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "compose/ui/styles/QtStyleAssistant.h"
#include "compose/ui/styles/StyleAssistantPages.h"
#include "compose/ui/styles/WizardFrame.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/FileSteps.h"
#include "styles/StyleAssistant.h"
#include "tests/styles/StyleAssistantFakes.h"
#include "tests/styles/StyleWindowFixture.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace trainingtest {
namespace {

// The pages' widgets carry their numeric id as decimal text in the object name, so id 12 is looked
// up as "12". The result is null when no push button below the page has that name; callers that
// dereference it at once rely on the id being there.
QPushButton* Button(const QWidget& page, int id) {
    return page.findChild<QPushButton*>(QString::number(id));
}

// Qt drops a mouse click on a disabled button without a word, so both states are asserted first;
// otherwise a step could pass without having pressed anything. An ASSERT leaves just this
// function: the calling step or test goes on after the failure.
void Click(const QWidget& page, int id) {
    QPushButton* button = Button(page, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

/// The first production page's part of a script: the style `name` of the score the file dialog gives,
/// then Next.
std::function<void(QWidget&)> StepOneMakes(const QString& name) {
    // The name is captured by value because the step runs later, when its page is open and the
    // argument of StepOneMakes is gone.
    return [name](QWidget& step1) {
        step1.findChild<QLineEdit*>(QString::number(CStilaenderung::kIdName))->setText(name);
        Click(step1, CStilaenderung::kIdAdd);
        // Next comes last for a reason: this page opens with Next disabled, and Click insists on
        // an enabled button, so the score must have been added before.
        Click(step1, kIdOkButton);
    };
}

// Puts a shown management window on top of the sandbox's catalogue, files and services. Tests then
// run the assistant over it in one of two ways: Drive answers the pages from a script, while
// RunStyleAssistant opens the real dialogs, which the test clicks through.
class AssistantWindowTest : public StyleWindowSandbox {
protected:
    void SetUp() override {
        StyleWindowSandbox::SetUp();
        // The last chosen path is static and outlives each page and each test. Without the reset,
        // the path the import test leaves behind would still be there for a later import page, and
        // that test expects Next disabled until a file is chosen.
        StyleAssistantImportFilePage::LastChosenPath().clear();
        window_ = std::make_unique<CStilbearbeitung>(services_);
        window_->show();
    }
    void TearDown() override {
        // The order matters: a test may leave a training running, so the worker is waited for
        // first, then the window goes, and last the sandbox whose services the window was built
        // from.
        worker_.Wait();
        window_.reset();
        StyleWindowSandbox::TearDown();
    }
    std::vector<std::string> Lines() const { return ListLines(window_->List()); }
    /// Runs the driver with scripted pages on the real management window.
    ScriptedPages Drive(std::vector<PageAnswer> script, const StilEintrag& made) {
        ScriptedPages pages(std::move(script));
        // The entry that the scripted first step hands to the driver as the result of its
        // analysis; it has to be set before Run, which goes through the whole script before it
        // returns.
        pages.made = made;
        StyleWindowAssistantHost host(*window_);
        StyleAssistant(catalogue_, pages, host).Run();
        // Checked here, so each scripted run gets the check although the tests that call Drive
        // ignore the returned pages.
        EXPECT_TRUE(pages.Finished());
        return pages;
    }
    /// What step 1 gives back: a style with a score and a small pattern file, as the analysis leaves it.
    StilEintrag Made(const std::string& name = "Made") {
        StilEintrag made;
        made.name = name;
        made.trainingScores.Add(ScorePath("a.vrn"));
        // The order of the prefixes is the order of the net numbers in PatternSlot. For "Made" and
        // net 0, the slot gets "hfd_Made.pat", and so on up to net 3 with "ud_Made.pat".
        const char* const prefixes[] = {"hfd_", "hud_", "hdd_", "ud_"};
        for (int net = 0; net < 4; ++net) {
            const std::string pattern = prefixes[net] + name + ".pat";
            made.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, net))] = pattern;
            // The entry keeps the bare file name, while the file itself is written into the
            // networks folder. It exists as soon as Made returns, before the driver starts, so a
            // later check that it is gone proves that the driver removed it.
            Write(NetworksPath(pattern), PatternFileText({{{1, 0}, {1, 0}}, {{0, 1}, {0, 1}}}, 2, 2));
        }
        return made;
    }

    std::unique_ptr<CStilbearbeitung> window_;
};

TEST_F(AssistantWindowTest, PagesHaveTheirHeadlineButtonsAndHelp) {
    // The four flags are the enabled states expected of a page just shown, before any input. The
    // factory lets the loop build each page when its turn comes and drop it before the next one.
    struct Case {
        std::function<std::unique_ptr<HelpDialog>()> make;
        int dialogId;
        const char* headline;
        bool back;
        bool next;
        bool cancel;
        bool finished;
    };
    const Case cases[] = {
        {[] { return std::make_unique<StyleAssistantStartPage>(); }, StyleAssistantStartPage::kDialogId,
         "Welcome to varnel style assistant", false, true, true, false},
        {[this] { return std::make_unique<StyleAssistantExamplesPage>(services_); },
         StyleAssistantExamplesPage::kDialogId, "Step 1: Selection and analysis of the example files", true,
         false, true, false},
        {[] { return std::make_unique<StyleAssistantLearningPage>(); }, StyleAssistantLearningPage::kDialogId,
         "Step 2: Definition of the learning parameters and training the harmonization style", true, true,
         true, true},
        {[this] { return std::make_unique<StyleAssistantImportFilePage>(files_); },
         StyleAssistantImportFilePage::kDialogId, "Step 1: select the file to import", true, false, true,
         false},
        {[this] { return std::make_unique<StyleAssistantImportOptionsPage>(catalogue_, files_); },
         StyleAssistantImportOptionsPage::kDialogId, "Step 2: Define the import options", true, false, true,
         false},
        {[] { return std::make_unique<StyleAssistantClosingPage>(); }, StyleAssistantClosingPage::kDialogId,
         "Style assistant successfully closed", false, false, false, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<HelpDialog> page = c.make();
        page->show();
        const auto* headline = page->findChild<QLabel*>(QString::number(kIdWizardHeadline));
        ASSERT_NE(headline, nullptr) << c.headline;
        EXPECT_EQ(headline->text().toStdString(), c.headline);
        EXPECT_EQ(headline->font().pixelSize(), 18);
        // The closing page gives its buttons other ids: there kIdOkButton is Finished and Next is
        // kIdClosingNext, whereas on the other pages kIdOkButton is Next and Finished is
        // kIdWizardFinished. That is why the later tests end the assistant with a click on
        // kIdOkButton.
        const bool closing = c.dialogId == StyleAssistantClosingPage::kDialogId;
        EXPECT_EQ(Button(*page, kIdWizardBack)->isEnabled(), c.back) << c.headline;
        EXPECT_EQ(Button(*page, closing ? kIdClosingNext : kIdOkButton)->isEnabled(), c.next) << c.headline;
        EXPECT_EQ(Button(*page, kIdCancelButton)->isEnabled(), c.cancel) << c.headline;
        EXPECT_EQ(Button(*page, closing ? kIdOkButton : kIdWizardFinished)->isEnabled(), c.finished)
            << c.headline;
        QTest::mouseClick(Button(*page, kIdHelpButton), Qt::LeftButton);
        // The help topic is the page's dialog id added to 0x20000; an id of 100, for example,
        // would ask for 0x20064. Reading the last recorded call suffices because the click came
        // just before.
        EXPECT_EQ(help_.calls.back(), (std::pair<std::uint32_t, unsigned>{0x20000u + c.dialogId, 1}));
        page->reject();
    }
    StyleAssistantLearningPage learning;
    learning.show();
    EXPECT_EQ(Button(learning, kIdWizardFinished)->text(), "&Finish");
    EXPECT_NE(Button(learning, CStilparam::kIdStandard), nullptr) << "the page keeps Standard";
    StyleAssistantOptionsPage options;
    options.show();
    EXPECT_NE(Button(options, COptionen::kIdStandard), nullptr) << "so does the options page";
    EXPECT_TRUE(Button(options, COptionen::kIdStandard)->isVisible());
}

/// The first text of `page` that is not shown whole (a label narrower or lower than its text needs, a
/// text field whose text needs scrolling); empty when every text shows whole.
std::string CutText(const QWidget& page) {
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        // A widget counts as visible only once its window is shown, so the caller must show the
        // page first; on a hidden page each label would be skipped and the result would be empty.
        if (!label->isVisible() || label->text().isEmpty()) {
            continue;
        }
        // A wrapping label takes the width it is given, so just its height can fall short: with 40
        // pixels needed at its present width and 30 available, it is cut. A label without wrapping
        // has to reach its size hint in both directions.
        const bool cut = label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                           : label->height() < label->sizeHint().height() ||
                                                 label->width() < label->sizeHint().width();
        if (cut) {
            return label->text().toStdString();
        }
    }
    for (const QAbstractScrollArea* field : page.findChildren<QAbstractScrollArea*>()) {
        const QScrollBar* bar = field->verticalScrollBar();
        // The scroll bar has a range only when the content is higher than the visible part: 0 to 0
        // means all of it shows, 0 to 12 means some is hidden. The field is reported by its object
        // name, since this base class has no text to return.
        if (field->isVisible() && bar->maximum() > bar->minimum()) {
            return field->objectName().toStdString();
        }
    }
    return {};
}

TEST_F(AssistantWindowTest, EveryPageShowsItsWholeText) {
    const std::string produced = "Style Made successfully produced.\r\n";
    const std::string imported = "Style Made successfully imported.\r\n";
    struct Case {
        const char* what;
        std::function<std::unique_ptr<HelpDialog>()> make;
    };
    // Returns a factory that holds its own copy of the message, because the page is built later in
    // the loop. The message is set before the loop shows the page.
    const auto closing = [](std::string message) {
        return [message] {
            auto page = std::make_unique<StyleAssistantClosingPage>();
            page->message = message;
            return std::unique_ptr<HelpDialog>(std::move(page));
        };
    };
    const Case cases[] = {
        {"start", [] { return std::make_unique<StyleAssistantStartPage>(); }},
        {"production 1", [this] { return std::make_unique<StyleAssistantExamplesPage>(services_); }},
        {"production 2", [] { return std::make_unique<StyleAssistantLearningPage>(); }},
        {"production 3", [] { return std::make_unique<StyleAssistantOptionsPage>(); }},
        {"import 1", [this] { return std::make_unique<StyleAssistantImportFilePage>(files_); }},
        {"import 2",
         [this] { return std::make_unique<StyleAssistantImportOptionsPage>(catalogue_, files_); }},
        {"closing, training started", closing(produced + LoadStringText(StyleAssistant::kTrainingStartedId))},
        {"closing, train later", closing(produced + LoadStringText(StyleAssistant::kTrainLaterId))},
        {"closing, imported", closing(imported + "End the style assistant with \"Finished\".")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<HelpDialog> page = c.make();
        page->show();
        // The sizes are worth measuring only after the window is on screen and the pending layout
        // events have run; before that, labels may still have their provisional geometry and
        // CutText would judge the wrong sizes.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get())) << c.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(CutText(*page), "") << c.what;
        page->reject();
    }
}

TEST_F(AssistantWindowTest, ProductionKeepsOneLineForItsStyle) {
    // Back on step 2, then Next on step 1 and on step 2: replaced, one line.
    Drive({{Page::kStart},
           {Page::kStyle},
           {Page::kLearning, false, AssistantPageEnd::kBack},
           {Page::kStyle},
           {Page::kLearning, true, AssistantPageEnd::kFinish},
           {Page::kClosing}},
          Made());
    // The sandbox starts with three styles, so a new one belongs at index 3. The script goes
    // through step 1 twice with the same style, and a driver that appended on each Next would
    // leave a second "Made" at index 4.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "Made"}));
    EXPECT_EQ(window_->SelectedIndex(), 3);
    // One refill for the entire run, although the style was added and then replaced.
    EXPECT_EQ(shell_.refills, 1);
    EXPECT_FALSE(training_.IsShown()) << "Finish starts no training";

    // Another style through step 2 (its line appended), then Back on step 2 and Back on step 1: the
    // style goes with its line and its files, the others stay.
    Drive({{Page::kStart},
           {Page::kStyle},
           {Page::kLearning, true, AssistantPageEnd::kFinish},
           {Page::kClosing}},
          Made("Again"));
    EXPECT_EQ(Lines().back(), "Again");
    Drive({{Page::kStart},
           {Page::kStyle},
           {Page::kLearning, false, AssistantPageEnd::kBack},
           {Page::kStyle, false, AssistantPageEnd::kBack},
           {Page::kStart, false}},
          Made("Third"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "Made", "Again"}));
    // Made had written this file before the run, so its absence shows that going back deleted it.
    // The next check guards against a removal that reaches the files of another style.
    EXPECT_FALSE(Exists(NetworksPath("hfd_Third.pat")));
    EXPECT_TRUE(Exists(NetworksPath("hfd_Made.pat")));
}

TEST_F(AssistantWindowTest, NextOnEveryPageTrainsTheStyle) {
    StilEintrag made = Made();
    Drive({{Page::kStart}, {Page::kStyle}, {Page::kLearning}, {Page::kOptions}, {Page::kClosing}}, made);
    EXPECT_EQ(Lines().back(), "Made");
    // Next on step 2 leads on to the options page and from there to the training, in contrast to
    // Finish on step 2, which closes without training.
    EXPECT_TRUE(training_.IsShown()) << "the management window's Train ran";
    EXPECT_EQ(training_.Caption(), "Training protocol Made");
    EXPECT_EQ(app_.GetTrainingName(), "Made");
    // The values are read from the catalogue, because `made` is the test's own copy and would not
    // show what the driver stored.
    const StilEintrag& stored = catalogue_[catalogue_.FindStil("Made")];
    EXPECT_EQ(stored.komp.distance, 8) << "the composing defaults stored";
    EXPECT_EQ(stored.anzEpochen, 77);
    // Waits for the training inside the test so that its result is checked; the wait in TearDown
    // ignores the result.
    EXPECT_EQ(worker_.Wait(), 0);
}

TEST_F(AssistantWindowTest, FinishedComesOnceTheTrainedNetsAreAcceptedInTheRecordInFront) {
    // The program's training record, its worker and a style window made hidden, as at start-up; the
    // assistant runs over the main window.
    CTrainingStatus record(catalogue_);
    StyleWindowServices services{catalogue_,   record, record.Worker(), analysis_, shell_,
                                 windowBoxes_, files_, question_,       nullptr};
    CStilbearbeitung styles(services);
    QWidget main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // The user answers the record once its results wait for OK, if it stands in front taking the input.
    bool answeredInFront = false;
    // Run does not return until the assistant has ended, so the user's answer has to come from a
    // timer that fires in the event loop running inside it.
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Both conditions are needed: a visible OK button says that results are waiting, and being
        // the active modal widget says that the record, not a window over it, receives the input.
        if (record.OkButton()->isVisible() && QApplication::activeModalWidget() == &record) {
            answeredInFront = true;
            QTest::mouseClick(record.OkButton(), Qt::LeftButton);
        }
    });
    user.start();
    ScriptedPages pages(
        {{Page::kStart}, {Page::kStyle}, {Page::kLearning}, {Page::kOptions}, {Page::kClosing}});
    pages.made = Made("Waits");
    // Each of these starts with the opposite of what is expected below, or with -1 for the mark,
    // so the test also fails if the closing page is never reached.
    bool recordShownAtFinished = true;
    bool netsInPlaceAtFinished = false;
    int markAtFinished = -1;
    pages.onClosing = [&] {
        recordShownAtFinished = record.isVisible();
        // A net that is still waiting for acceptance lies under its .tmp name. Asking for the
        // final name and for the absence of the temporary one proves that the files have been
        // moved into place.
        netsInPlaceAtFinished =
            Exists(NetworksPath("hfd_Waits.net")) && !Exists(NetworksPath("hfd_Waits.net.tmp"));
        markAtFinished = app_.GetTrainingMark();
    };
    StyleWindowAssistantHost host(styles);
    StyleAssistant(catalogue_, pages, host).Run();
    user.stop();
    EXPECT_TRUE(pages.Finished());
    EXPECT_TRUE(answeredInFront) << "the record waited for OK in front of the assistant's window";
    EXPECT_FALSE(recordShownAtFinished) << "Finished only once the record is answered";
    EXPECT_TRUE(netsInPlaceAtFinished) << "the style is ready to use when the assistant says Finished";
    EXPECT_EQ(markAtFinished, 0) << "no training counts as running";
    EXPECT_EQ(record.windowModality(), Qt::NonModal) << "the record is modeless again for the next run";
}

TEST_F(AssistantWindowTest, TheRecordStandsOverTheWindowTheUserWorksInUntilAnswered) {
    // The training ends while step 3 is open over the main window: the record, and the completion box
    // over it, must stay in front of that page when the user clicks there (the window system keeps a
    // window over the one it is transient for, a modal one also over that one's other windows). The
    // user answers there, or goes on first: then the record waits over the main window.
    struct Case {
        const char* what;
        bool answerOnStepThree;
    };
    const Case cases[] = {{"answered on step 3", true}, {"step 3 left first", false}};
    // Each case builds its own main window, record and style window, so neither modality nor a
    // transient parent is carried over from the case before.
    for (const Case& c : cases) {
        QWidget main;
        CTrainingStatus record(catalogue_);
        record.SetMainWindow(&main);
        StyleWindowServices services{catalogue_,   record, record.Worker(), analysis_, shell_,
                                     windowBoxes_, files_, question_,       nullptr};
        CStilbearbeitung styles(services);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

        bool resultsCameOnStepThree = false;
        bool overStepThree = false;
        bool stepThreeGone = false;
        bool overMainWhenWaiting = false;
        ScriptedPages pages(
            {{Page::kStart}, {Page::kStyle}, {Page::kLearning}, {Page::kOptions}, {Page::kClosing}});
        // The names differ so that the files of the first case cannot satisfy the file checks of
        // the second.
        const std::string name = c.answerOnStepThree ? "Answered" : "Waiting";
        pages.made = Made(name);
        pages.onOptions = [&] {
            // A plain modal dialog over the main window plays step 3 and stays open until the
            // training's results have arrived; its own timer watches for them while exec blocks.
            QDialog stepThree(&main);
            QTimer user;
            user.setInterval(5);
            QObject::connect(&user, &QTimer::timeout, [&] {
                if (!record.OkButton()->isVisible()) {
                    return;
                }
                // The results wait for OK; the completion box comes over the record now.
                resultsCameOnStepThree = true;
                // Both parts are checked: the transient parent ties the record to the page's
                // window, and window modality keeps the input away from that page until the record
                // is answered.
                overStepThree = record.windowHandle()->transientParent() == stepThree.windowHandle() &&
                                record.windowModality() == Qt::WindowModal;
                // In the first case the answer is given before accept closes the page; in the
                // second the page is closed with the record unanswered, which leaves it to the
                // outer timer.
                if (c.answerOnStepThree) {
                    QTest::mouseClick(record.OkButton(), Qt::LeftButton);
                }
                stepThree.accept();
            });
            user.start();
            stepThree.exec();
            stepThreeGone = true;
        };
        bool netsInPlaceAtFinished = false;
        pages.onClosing = [&] {
            netsInPlaceAtFinished = !record.isVisible() && Exists(NetworksPath("hfd_" + name + ".net")) &&
                                    !Exists(NetworksPath("hfd_" + name + ".net.tmp"));
        };
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            // This timer is already running while step 3 is open. Without the flag it could answer
            // the record there, and the case that leaves step 3 first would lose its meaning.
            if (stepThreeGone && record.OkButton()->isVisible() &&
                QApplication::activeModalWidget() == &record) {
                overMainWhenWaiting = record.windowHandle()->transientParent() == main.windowHandle();
                QTest::mouseClick(record.OkButton(), Qt::LeftButton);
            }
        });
        user.start();
        StyleWindowAssistantHost host(styles);
        StyleAssistant(catalogue_, pages, host).Run();
        user.stop();
        EXPECT_TRUE(pages.Finished()) << c.what;
        ASSERT_TRUE(resultsCameOnStepThree) << c.what;
        EXPECT_TRUE(overStepThree) << c.what << ": the record waits in front of the assistant's open page";
        // With an answer on step 3 the outer timer never finds a waiting record, so the flag stays
        // false; when step 3 is left first, it must have found the record over the main window.
        EXPECT_EQ(overMainWhenWaiting, !c.answerOnStepThree)
            << c.what << ": once the page has gone, an unanswered record waits over the main window";
        EXPECT_TRUE(netsInPlaceAtFinished) << c.what;
        EXPECT_EQ(record.windowModality(), Qt::NonModal) << c.what << ": modeless again for the next run";
    }
}

TEST_F(AssistantWindowTest, CancelOnStepTwoRemovesStyleAndLine) {
    // A false answer without a named end is Cancel. The style had already been added when step 1
    // was left, so Cancel has to take back the entry, its line and its files.
    Drive({{Page::kStart}, {Page::kStyle}, {Page::kLearning, false}}, Made());
    EXPECT_EQ(catalogue_.FindStil("Made"), -1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine"}));
    EXPECT_FALSE(Exists(NetworksPath("hfd_Made.pat")));
}

TEST_F(AssistantWindowTest, ProductionThroughTheRealPages) {
    files_.opens.push_back({ScorePath("a.vrn")});
    std::string closingText;
    // The list holds one step per modal page in the order in which they open, and the last
    // argument starts the assistant. Each step must end with a click that closes its page, or the
    // next one is not reached.
    EXPECT_TRUE(WithModalScript(
        {[](QWidget& start) {
             EXPECT_TRUE(start.findChild<QRadioButton*>(QString::number(StyleAssistantStartPage::kIdProduce))
                             ->isChecked())
                 << "the first option is chosen";
             Click(start, kIdOkButton);
         },
         [](QWidget& step1) {
             EXPECT_EQ(step1.windowTitle(), "varnel style production - step 1");
             step1.findChild<QLineEdit*>(QString::number(CStilaenderung::kIdName))->setText("Real");
             Click(step1, CStilaenderung::kIdAdd);
             Click(step1, kIdOkButton);
         },
         [](QWidget& step2) {
             EXPECT_EQ(step2.findChild<QLineEdit*>(QString::number(CStilparam::kIdName))->text(), "Real");
             // The id belongs to a composite widget, and the text is typed into the line edit
             // inside it, hence the two searches.
             step2.findChild<QWidget*>(QString::number(CStilparam::kIdIterations))
                 ->findChild<QLineEdit*>()
                 ->setText("12");
             // Finish skips the options page, so the next step already meets the closing page, and
             // its message is the one about training later.
             Click(step2, kIdWizardFinished);
         },
         [&closingText](QWidget& closing) {
             closingText = closing.findChild<QLabel*>("-1")->text().toStdString();
             Click(closing, kIdOkButton);
         }},
        [&] { RunStyleAssistant(*window_, window_.get()); }));
    EXPECT_EQ(closingText, "Style Real successfully produced.\n" +
                               std::string(LoadStringText(StyleAssistant::kTrainLaterId)));
    // An assertion rather than an expectation, because the lines below read entry 3, which exists
    // only if the style was appended after the three of the sandbox.
    ASSERT_EQ(catalogue_.FindStil("Real"), 3);
    EXPECT_EQ(catalogue_[3].anzEpochen, 12);
    EXPECT_EQ(catalogue_[3].trainingScores, (SortStringArray{ScorePath("a.vrn")}));
    EXPECT_EQ(Lines().back(), "Real");
    EXPECT_EQ(window_->SelectedIndex(), 3);
}

TEST_F(AssistantWindowTest, NextThroughTheRealPagesTrainsAndStoresTheOptions) {
    files_.opens.push_back({ScorePath("a.vrn")});
    std::string closingText;
    EXPECT_TRUE(WithModalScript(
        {[](QWidget& start) { Click(start, kIdOkButton); }, StepOneMakes("Next"),
         [](QWidget& step2) { Click(step2, kIdOkButton); },
         [](QWidget& step3) {
             EXPECT_EQ(step3.windowTitle(), "varnel style production - step 3");
             auto* styles = step3.findChild<QComboBox*>(QString::number(COptionen::kIdStyle));
             // The options page offers just the style being produced, and its box is locked so
             // that the options cannot end up with another style.
             EXPECT_EQ(styles->count(), 1);
             EXPECT_EQ(styles->itemText(0), "Next");
             EXPECT_FALSE(styles->isEnabled());
             // Index 1 of the box stands for three voices, which is the number expected in the
             // catalogue and in the saved list below.
             step3.findChild<QComboBox*>(QString::number(COptionen::kIdVoices))->setCurrentIndex(1);
             Click(step3, kIdOkButton);
         },
         [&closingText](QWidget& closing) {
             closingText = closing.findChild<QLabel*>("-1")->text().toStdString();
             Click(closing, kIdOkButton);
         }},
        [&] { RunStyleAssistant(*window_, window_.get()); }));
    EXPECT_EQ(closingText, "Style Next successfully produced.\n" +
                               std::string(LoadStringText(StyleAssistant::kTrainingStartedId)));
    ASSERT_EQ(catalogue_.FindStil("Next"), 3);
    EXPECT_EQ(catalogue_[3].komp.nr_of_voices, 3) << "the options page's choice";
    EXPECT_EQ(training_.Caption(), "Training protocol Next") << "the training started";
    // Looks into the saved file as well, since the catalogue in memory would hold the new value
    // even if it had never been written.
    EXPECT_NE(Read(NetworksPath("Stilliste.txt")).find("AnzStimmen\t3"), std::string::npos);
}

// "Jazz" is the beginning of "Jazz style", the first line of the list. A selection that compares
// just the beginning of a line would stop at index 0 instead of the imported style's index 3.
TEST_F(AssistantWindowTest, ImportOfJazzNextToJazzStyleSelectsItsOwnLine) {
    StilEintrag jazz = Mine();
    jazz.name = "Jazz";
    const char* const nets[] = {"hfd_Jazz.net", "hud_Jazz.net", "hdd_Jazz.net", "ud_Jazz.net"};
    for (int net = 0; net < 4; ++net) {
        jazz.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, net))] = nets[net];
        Write(NetworksPath(nets[net]), "net");
    }
    const std::string vsf = (temp_.Path() / "Jazz.vsf").string();
    ASSERT_EQ(jazz.Export(vsf, false, Networks()), 1);
    for (const char* net : nets) {
        // The nets are needed for the export only. Removing them leaves the exported file as their
        // source, so the import does not meet files of the same name.
        fs::remove(NetworksPath(net));
    }
    files_.opens.push_back({vsf});
    std::string closingText;
    EXPECT_TRUE(WithModalScript(
        {[](QWidget& start) {
             start.findChild<QRadioButton*>(QString::number(StyleAssistantStartPage::kIdImport))
                 ->setChecked(true);
             Click(start, kIdOkButton);
         },
         [](QWidget& file) {
             EXPECT_FALSE(Button(file, kIdOkButton)->isEnabled()) << "no file chosen yet";
             Click(file, StyleAssistantImportFilePage::kIdSelect);
             Click(file, kIdOkButton);
         },
         [](QWidget& options) {
             EXPECT_EQ(options.findChild<QLineEdit*>(QString::number(CStilimport::kIdName))->text(), "Jazz");
             EXPECT_FALSE(options.findChild<QCheckBox*>(QString::number(CStilimport::kIdScores))->isEnabled())
                 << "the file has no scores";
             Click(options, kIdOkButton);
         },
         [&closingText](QWidget& closing) {
             closingText = closing.findChild<QLabel*>("-1")->text().toStdString();
             Click(closing, kIdOkButton);
         }},
        [&] { RunStyleAssistant(*window_, window_.get()); }));
    EXPECT_EQ(closingText, "Style Jazz successfully imported.\nEnd the style assistant with \"Finished\".");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "Jazz"}));
    EXPECT_EQ(window_->SelectedIndex(), 3);
    EXPECT_EQ(files_.asked.back().filter, "varnel style file (*.vsf)|*.vsf||");
    EXPECT_EQ(StyleAssistantImportFilePage::LastChosenPath(), vsf);
}

// The assistant's first step holds the name it analyses the new style under until its change of the
// catalogue adds the style, and not beyond: the learning values are saved with nothing claimed.
TEST_F(AssistantWindowTest, StepOneHoldsTheNameUntilTheStyleIsAdded) {
    // Saved before the hook is set, so this save is not among the ones recorded.
    ASSERT_TRUE(catalogue_.Save());
    analysis_.claim = true;
    files_.opens.push_back({ScorePath("a.vrn")});
    ClaimsAtSaves().clear();
    // The hook is global and not tied to this test's objects, so it is taken out again as soon as
    // the assistant has ended, before the checks and the teardown.
    platform::SetFileStepHook(ClaimsAtEachSave);
    EXPECT_TRUE(WithModalScript({[](QWidget& start) { Click(start, kIdOkButton); }, StepOneMakes("Held"),
                                 [](QWidget& step2) {
                                     step2.findChild<QWidget*>(QString::number(CStilparam::kIdIterations))
                                         ->findChild<QLineEdit*>()
                                         ->setText("12");
                                     Click(step2, kIdWizardFinished);
                                 },
                                 [](QWidget& closing) { Click(closing, kIdOkButton); }},
                                [&] { RunStyleAssistant(*window_, window_.get()); }));
    platform::SetFileStepHook(nullptr);
    EXPECT_EQ(analysis_.namesMustBeFree, std::vector<bool>{true});
    // Asserted before the two entries are indexed. The first save must still list the claimed
    // names, the second must find none.
    ASSERT_EQ(ClaimsAtSaves().size(), 2u) << "the style added, its learning values";
    // The line breaks on both sides make this a match of a whole line, so a longer name that
    // merely contains this one would not count.
    EXPECT_NE(ClaimsAtSaves()[0].find("\nhfd_Held.pat.tmp\n"), std::string::npos) << ClaimsAtSaves()[0];
    EXPECT_EQ(ClaimsAtSaves()[1], "");
    EXPECT_GE(catalogue_.FindStil("Held"), 0);
}

} // namespace
} // namespace trainingtest
