// Window tests of the compose commands in the score view: the view's marking and caret as the commands
// see them, the wait cursor, the dialogs through the view's runner, and the commands on the route.
#include "compose/ComposeDriver.h"
#include "compose/ui/CFermate.h"
#include "compose/ui/styles/COptionen.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/styleprep/PrepareStil.h"
#include "forms/accompaniment/Begleitpatternliste.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/app/CommandIds.h"
#include "tests/compose/ComposeFixture.h"
#include "tests/view/CaretByLayout.h"
#include "tests/view/DialogScriptSeam.h"
#include "tests/view/ScoreViewFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

/// A score view with the fixture's "Pop style" and cadences, whose dialogs are answered by `script`:
/// the dialog is shown, the script acts on it (clicking OK or Cancel as a user would) and its result
/// is the answer. Every dialog run is recorded by its title.
class ComposeViewTest : public ScoreViewTest {
protected:
    ComposeViewTest() {
        app_.SetTestMode(true);
        const std::string folder = std::string(VARNEL_TEST_DATA_DIR) + "/../compose/compose_data/";
        AddFixturePopStyle(stilliste_, folder);
        kadenzliste_.Load(folder + "Kadenz.txt");
        ForgetPreparedStil();
        view->SetComposeServices(&services_);
        view->SetModalSeam(&seam_);
        seam_.run = [this](QDialog& dialog) {
            cursorDuringDialogs.push_back(QApplication::overrideCursor() != nullptr);
            dialog.show();
            titles.push_back(dialog.windowTitle().toStdString());
            if (script) {
                script(dialog);
            }
            return dialog.result();
        };
    }
    ~ComposeViewTest() override {
        view->SetModalSeam(nullptr);
        ForgetPreparedStil();
    }

    template <class Widget>
    static Widget* Find(const QWidget& dialog, int id) {
        return dialog.findChild<Widget*>(QString::number(id));
    }
    static void Press(const QWidget& dialog, int id) {
        if (auto* button = Find<QAbstractButton>(dialog, id)) {
            button->click();
        }
    }

    /// Two bars of quarters in C major, the second ending with a fermata: C D E C | E F G.
    void AddMelody() {
        doc->SetBusy(true);
        const int lines[] = {15, 16, 17, 15, 17, 18};
        for (const int line : lines) {
            doc->InsertNote(0, doc->GetNotePauseCount(0), 0, 0, line, 12, false, 0);
        }
        doc->InsertNote(0, doc->GetNotePauseCount(0), 0, 0, 19, 24, true, 0);
        doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
        doc->InsertTaktstrich(96, CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        view->UpdateAfterEdit();
    }

    /// Opens a shipped example score ("Four-part settings/..." for a setting) and lays it out.
    void OpenExample(const std::string& name) {
        const std::string path = std::string(VARNEL_SOURCE_DATA_DIR) + "/Example/" + name;
        ASSERT_TRUE(doc->OnOpenDocument(path)) << path;
        view->UpdateAfterEdit();
    }

    Stilliste stilliste_;
    Kadenzliste kadenzliste_;
    ComposeServices services_{stilliste_, kadenzliste_};
    DialogScriptSeam seam_;
    std::function<void(QDialog&)> script;
    std::vector<std::string> titles;
    std::vector<bool> cursorDuringDialogs;
};

TEST_F(ComposeViewTest, CommandsSeeTheViewsMarkingAndCaret) {
    ViewComposeUi& ui = view->GetComposeUi();
    EXPECT_EQ(ui.GetMarking().mask, 0u) << "nothing marked";
    view->SetMarking(ScoreMarking{0x03, 1, 40, 2, 200});
    const ComposeMarking marking = ui.GetMarking();
    EXPECT_EQ(marking.mask, 0x03u);
    EXPECT_EQ(marking.startLine, 1);
    EXPECT_EQ(marking.startX, 40);
    EXPECT_EQ(marking.endLine, 2);
    EXPECT_EQ(marking.endX, 200);
    AddMelody();
    frame.SetInputVoice(5);
    view->SetCursorIndex(2);
    EXPECT_EQ(ui.GetCaret().inputVoice, 5);
    EXPECT_EQ(ui.GetCaret().index, 2);
}

TEST_F(ComposeViewTest, WaitCursorIsOneOverrideLiftedForDialogsAndEndedByTheView) {
    ViewComposeUi& ui = view->GetComposeUi();
    ui.SetWaitCursor();
    ui.SetWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    ui.SetArrowCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored exactly once";

    // A command that the dialog cancels: the wait cursor is off while the dialog is up and after it.
    AddMelody();
    script = [](QDialog& dialog) { Press(dialog, kIdCancelButton); };
    EXPECT_EQ(view->OnHarmonisieren(), kComposeCancelled);
    EXPECT_EQ(cursorDuringDialogs, std::vector<bool>{false});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ui.IsWaitCursorShown());

    // A command that leaves the cursor waiting is ended by the view.
    ui.SetWaitCursor();
    script = [](QDialog& dialog) { Press(dialog, kIdCancelButton); };
    view->OnAmbitus();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ComposeViewTest, HarmonizeRunsItsDialogAndWritesSymbols) {
    AddMelody();
    script = [](QDialog& dialog) {
        ASSERT_NE(Find<QAbstractButton>(dialog, 268), nullptr);
        EXPECT_TRUE(Find<QAbstractButton>(dialog, 268)->isChecked()) << "the soprano is proposed";
        EXPECT_TRUE(Find<QAbstractButton>(dialog, 169)->isChecked()) << "nothing is marked";
        Press(dialog, kIdOkButton);
    };
    EXPECT_TRUE(view->OnCommand(cmd::kHarmonize));
    EXPECT_EQ(titles, std::vector<std::string>{"Harmonize"});
    EXPECT_GT(doc->GetFunktionCount(), 0);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoHarmonization);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ComposeViewTest, OptionsButtonOfTheComposeDialogRunsTheOptionsCommand) {
    AddMelody();
    int optionRuns = 0;
    script = [&](QDialog& dialog) {
        if (dialog.windowTitle() == QStringLiteral("Options")) {
            ++optionRuns;
            // Three voices chosen in the options.
            auto* voices = Find<QComboBox>(dialog, COptionen::kIdVoices);
            voices->setCurrentIndex(1);
            Press(dialog, kIdOkButton);
            return;
        }
        Press(dialog, 246);
        Press(dialog, kIdCancelButton);
    };
    EXPECT_EQ(view->OnHarmonisieren(), kComposeCancelled);
    EXPECT_EQ(optionRuns, 1);
    EXPECT_EQ(titles, (std::vector<std::string>{"Harmonize", "Options"}));
    EXPECT_EQ(doc->GetKompPar().nr_of_voices, 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ComposeViewTest, PhrasingQuestionCancelledWithItsBoxStopsAskingForTheRun) {
    // Five bars without fermata: the question comes.
    doc->SetBusy(true);
    for (int k = 0; k < 10; ++k) {
        doc->InsertNote(0, doc->GetNotePauseCount(0), 0, 0, 15 + k % 3, 24, false, 0);
    }
    for (int t = 48; t <= 240; t += 48) {
        doc->InsertTaktstrich(static_cast<unsigned>(t), t == 240 ? CTaktstrich::kFinal : CTaktstrich::kPlain,
                              false);
    }
    doc->SetBusy(false);
    view->UpdateAfterEdit();
    script = [](QDialog& dialog) {
        if (dialog.windowTitle() == QStringLiteral("Phrasing")) {
            Press(dialog, CFermate::kIdDoNotAsk);
            Press(dialog, kIdCancelButton);
        }
    };
    EXPECT_EQ(view->OnTonsatz(), kComposeRefused);
    EXPECT_EQ(titles, std::vector<std::string>{"Phrasing"});
    EXPECT_TRUE(services_.fermataWarningOff);
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);

    titles.clear();
    EXPECT_EQ(view->OnTonsatz(), kComposeDone);
    EXPECT_TRUE(titles.empty()) << "not asked again";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ComposeViewTest, VoiceRangesReachTheDocumentOnOkOnly) {
    const auto stepSopranoUp = [](QDialog& dialog, int button) {
        auto* field = Find<QAbstractSpinBox>(dialog, 301);
        QTest::keyClick(field, Qt::Key_Up);
        QTest::keyClick(field, Qt::Key_Up);
        Press(dialog, button);
    };
    script = [&](QDialog& dialog) { stepSopranoUp(dialog, kIdCancelButton); };
    EXPECT_EQ(view->OnCommand(cmd::kVoiceRange), true);
    EXPECT_EQ(doc->GetTonsatzAmbitus().min_pitch[0], 48);
    script = [&](QDialog& dialog) { stepSopranoUp(dialog, kIdOkButton); };
    view->OnAmbitus();
    EXPECT_EQ(doc->GetTonsatzAmbitus().min_pitch[0], 50);
    EXPECT_EQ(titles, (std::vector<std::string>{"Define range", "Define range"}));
}

TEST_F(ComposeViewTest, ComposeCommandsAreTheViewsAndAlwaysEnabled) {
    const int ids[] = {cmd::kHarmonize,         cmd::kRealiseChords, cmd::kScore,
                       cmd::kFiguredBass,       cmd::kPassingNotes,  cmd::kDoubleVoice,
                       cmd::kDescribeHarmonies, cmd::kVoiceLeading,  cmd::kComposeOptions,
                       cmd::kVariationModel,    cmd::kFugueOptions,  cmd::kVoiceRange};
    for (const int id : ids) {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(id, state)) << id;
        EXPECT_TRUE(state.enabled) << id;
    }
    CommandState state;
    EXPECT_FALSE(view->OnUpdateCommand(cmd::kFileNew, state));

    // Without the application's services the commands do nothing.
    view->SetComposeServices(nullptr);
    AddMelody();
    EXPECT_TRUE(view->OnCommand(cmd::kScore));
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);
}

TEST_F(ComposeViewTest, FugueOptionsRunTheTemplateEditorAndSaveItsListOnOk) {
    std::filesystem::create_directories(app_.GetUserFolder());
    const std::filesystem::path saved = std::filesystem::path(app_.GetUserFolder()) / "fugenschemata.xml";
    auto schema = std::make_unique<Formschema>();
    schema->Bezeichnung = "Only";
    GetFormschemaliste().Add(std::move(schema));
    script = [](QDialog& dialog) { Press(dialog, kIdCancelButton); };
    EXPECT_EQ(view->OnFugenschemata(), kComposeCancelled);
    EXPECT_FALSE(std::filesystem::exists(saved));
    script = [](QDialog& dialog) { Press(dialog, kIdOkButton); };
    EXPECT_TRUE(view->OnCommand(cmd::kFugueOptions));
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(titles, (std::vector<std::string>{"Edit fugue template", "Edit fugue template"}));
    GetFormschemaliste().DeleteAll();
}

TEST_F(ComposeViewTest, CorrectVoiceLeadingRealisesTheStretchAndExaminesWithoutItsDialog) {
    AddMelody();
    ASSERT_EQ(view->OnTonsatz(), kComposeDone);
    ASSERT_GT(doc->GetFunktionCount(), 3);
    // A voice-leading annotation on two symbols offers "Correct voice leading...".
    doc->SetFunktionAnnotation(1, 2, "Fifth parallel", 0xFFFF0000u, 2);
    view->RepaintScore();
    int line = 0;
    int x = 0;
    int level = 0;
    doc->GetFunktionLayout(2, line, x, level);
    const int snapshots = doc->GetUndoSnapshotCount();
    script = [](QDialog& dialog) { Press(dialog, kIdOkButton); };
    seam_.menuChoice = CVarnelView::kIdCorrectVoiceLeading;

    // A right click on the symbol row, under the annotated symbol.
    view->OnRButtonUpAt(line, x + 3, 110 + 170, QPoint());

    EXPECT_EQ(titles, std::vector<std::string>{"Realize chords"}) << "the examination asks nothing";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 2) << "realised, then examined";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoVoiceLeadingAnalysis);
    EXPECT_EQ(services_.examinationReanalyse, 0) << "the stretch holds harmonies";
    EXPECT_FALSE(view->HasMarking());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Realize figured bass" over a four-part setting without harmony symbols says so and leaves the
// setting and the undo history as they were.
TEST_F(ComposeViewTest, FiguredBassWithoutSymbolsSaysSoAndKeepsTheSetting) {
    OpenExample("Four-part settings/Chorale 028 - Nun komm, der Heiden Heiland.vrn");
    const std::string voices = VoicesText(*doc);
    const int snapshots = doc->GetUndoSnapshotCount();
    const int action = doc->GetLastActionCode();
    script = [](QDialog& dialog) { Press(dialog, kIdOkButton); };

    EXPECT_TRUE(view->OnCommand(cmd::kFiguredBass));

    EXPECT_EQ(titles, std::vector<std::string>{"Realize figured bass"});
    EXPECT_EQ(presenter_.shown, std::vector<std::string>{kNoHarmoniesToRealiseText});
    EXPECT_EQ(VoicesText(*doc), voices) << "soprano, alto and tenor keep their notes";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "no undo step";
    EXPECT_EQ(doc->GetLastActionCode(), action);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Add passing notes" after Harmonize and Realise chords, in a style that runs on chord statistics and
// so has no figuration network: it says why and takes no undo step, so Undo still takes back the
// realisation.
TEST_F(ComposeViewTest, PassingNotesWithoutAFigurationNetworkSayWhyAndTakeNoUndoStep) {
    OpenExample("Chorale 001 - Aus meines Herzens Grunde.vrn");
    script = [](QDialog& dialog) { Press(dialog, kIdOkButton); };
    ASSERT_TRUE(view->OnCommand(cmd::kHarmonize));
    ASSERT_TRUE(view->OnCommand(cmd::kRealiseChords));
    ASSERT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoRealizeChords);
    ASSERT_TRUE(presenter_.shown.empty());
    const std::string voices = VoicesText(*doc);
    const int snapshots = doc->GetUndoSnapshotCount();
    titles.clear();

    EXPECT_TRUE(view->OnCommand(cmd::kPassingNotes));

    EXPECT_EQ(titles, std::vector<std::string>{"Add passing notes"});
    EXPECT_EQ(presenter_.shown,
              std::vector<std::string>{NoFigurationNetworkText(std::string(kPopStyleName))});
    EXPECT_EQ(VoicesText(*doc), voices);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "no undo step";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoRealizeChords) << "Undo takes back the realisation";
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

/// A command on an example melody, and what the window lays out afterwards: the last system is the
/// one of the final bar line that closes the score, on the screen and for printing.
struct ScoreEndCase {
    const char* name;
    const char* example;
    std::vector<int> commands;
};

TEST_F(ComposeViewTest, NothingIsLaidOutAfterTheFinalBarLine) {
    const char* const chorale001 = "Chorale 001 - Aus meines Herzens Grunde.vrn";
    // Its final bar line stands at the staff's end of its fourth system.
    const char* const chorale020 = "Chorale 020 - Ein feste Burg ist unser Gott.vrn";
    const ScoreEndCase cases[] = {
        {"chorale 020 opened", chorale020, {}},
        // The dialog's proposal: the soprano into the alto a third lower, over the whole piece.
        {"chorale 020 after Double voice", chorale020, {cmd::kDoubleVoice}},
        {"chorale 020 after Score and Undo", chorale020, {cmd::kScore, cmd::kUndo}},
        {"chorale 001 after Score", chorale001, {cmd::kScore}},
        {"chorale 001 after Score and Undo", chorale001, {cmd::kScore, cmd::kUndo}},
    };
    ShowView(1200, 800);
    script = [](QDialog& dialog) { Press(dialog, kIdOkButton); };
    for (const ScoreEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenExample(c.example);
        for (const int command : c.commands) {
            ASSERT_TRUE(view->OnCommand(command)) << command;
        }
        const int last = doc->GetTaktstrichCount() - 1;
        ASSERT_GE(last, 0);
        EXPECT_EQ(doc->GetTaktstrichTime(last), static_cast<unsigned>(doc->GetScoreLength()))
            << "the last bar line closes the score";
        const int system = BarLineAt(last).first;
        EXPECT_EQ(view->GetLastSystemIndex(), system);
        EXPECT_EQ(view->GetLastFilledSystem(), system);
        EXPECT_EQ(doc->GetMaxLine(), system);
    }
}

} // namespace

// The caret on a note of the melody, and what moves that note on the screen: "Score" sets the four
// voices (the note goes to another system), a scroll moves the whole picture.
TEST_F(ComposeViewTest, TheCaretStaysOnItsNoteWhenTheScoreOrTheViewMoves) {
    struct Case {
        const char* name;
        int note;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"Score", 18, [this] { ASSERT_TRUE(view->OnCommand(cmd::kScore)); }},
        {"scroll", 3,
         [this] {
             view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 40);
             view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 30);
         }},
    };
    ShowView(600, 400);
    view->CreateSolidCaret();
    view->GetCaret().Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenExample("Chorale 001 - Aus meines Herzens Grunde.vrn");
        frame.SetInputVoice(0);
        view->SetCursorIndex(c.note);
        ASSERT_EQ(Caret(), CaretByLayout(*view));
        const QPoint before = Caret();

        c.move();

        ASSERT_NE(CaretByLayout(*view), before) << "the note moved on the screen";
        EXPECT_EQ(Caret(), CaretByLayout(*view));
    }
}

/// The caret stands where the layout has the cursor, after every command that lays the score out anew
/// and every scroll, and is shown while the view has the focus: seeded walks on example melodies over
/// the compose commands (every dialog answered with OK), Undo and Redo, each command once in a seeded
/// order and before each a cursor move in an edited row, a scroll or a zoom.
TEST_F(ComposeViewTest, AShownCaretStaysOnTheCursorsElementThroughCommandsAndScrolls) {
    // The shipped accompaniment patterns and fugue templates, for this test only.
    struct ShippedForms {
        ShippedForms() {
            SetBegleitpatternliste(&patterns);
            GetFormschemaliste().DeleteAll();
        }
        ~ShippedForms() {
            SetBegleitpatternliste(nullptr);
            GetFormschemaliste().DeleteAll();
        }
        Begleitpatternliste patterns;
    } forms;
    ASSERT_TRUE(forms.patterns.LoadFromFile(std::string(VARNEL_SOURCE_DATA_DIR) + "/pattern-library.xml"));
    ASSERT_TRUE(
        GetFormschemaliste().LoadFromFile(std::string(VARNEL_SOURCE_DATA_DIR) + "/fugenschemata.xml"));
    ShowView(700, 450);
    // The caret is the focused view's: it comes with the focus, and goes while another window (the
    // fugue's schema window) has it. The user closes that window and is back in the score.
    const auto focus = [this] {
        view->CloseFugenSchemaGrafik();
        view->activateWindow();
        view->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitForWindowActive(view.get()) && view->hasFocus();
    };
    ASSERT_TRUE(focus());
    script = [](QDialog& dialog) {
        Press(dialog, kIdOkButton);
        // A dialog that keeps itself open (a field it refuses) is left as a user would.
        if (dialog.isVisible()) {
            Press(dialog, kIdCancelButton);
        }
    };
    const int commands[] = {cmd::kScore,      cmd::kHarmonize,     cmd::kRealiseChords, cmd::kPassingNotes,
                            cmd::kVaryPhrase, cmd::kAccompaniment, cmd::kCanon,         cmd::kFugue,
                            cmd::kUndo,       cmd::kRedo};
    const int rows[] = {0, 1, 2, 3, 5};
    const struct {
        const char* example;
        unsigned seed;
    } walks[] = {{"Chorale 001 - Aus meines Herzens Grunde.vrn", 20251217},
                 {"Chorale 020 - Ein feste Burg ist unser Gott.vrn", 7}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.example);
        OpenExample(walk.example);
        std::mt19937 random(walk.seed);
        const auto pick = [&random](int count) {
            return static_cast<int>(random() % static_cast<unsigned>(count));
        };
        std::vector<int> order(std::begin(commands), std::end(commands));
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t step = 0; step < 2 * order.size(); ++step) {
            std::string done;
            if (step % 2 == 1) {
                const int command = order[step / 2];
                ASSERT_TRUE(view->OnCommand(command)) << command;
                done = "command " + std::to_string(command);
            } else if (const int kind = pick(3); kind == 0) {
                frame.SetInputVoice(rows[pick(static_cast<int>(std::size(rows)))]);
                view->SetCursorIndex(pick(40));
                done = "cursor to " + std::to_string(view->GetCursorIndex()) + " in row " +
                       std::to_string(frame.GetInputVoice());
            } else if (kind == 1) {
                QScrollBar* bar = pick(2) == 0 ? view->verticalScrollBar() : view->horizontalScrollBar();
                bar->setValue(pick(bar->maximum() + 1));
                done = "scroll";
            } else {
                view->SetZoom(50 + 25 * pick(5));
                view->RepaintScore();
                done = "zoom " + std::to_string(view->GetZoom());
            }
            QApplication::processEvents();
            ASSERT_EQ(Caret(), CaretByLayout(*view)) << "step " << step << ": " << done;
            if (!view->hasFocus()) {
                ASSERT_TRUE(focus()) << done;
                ASSERT_EQ(Caret(), CaretByLayout(*view))
                    << "step " << step << ": " << done << ", the focus back";
            }
            ASSERT_TRUE(view->GetCaret().IsShown()) << done;
        }
    }
}
