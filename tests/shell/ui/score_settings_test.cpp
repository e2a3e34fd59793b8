// The settings a score file holds besides its notes (option records, voice ranges, sounds, volumes,
// tempo, title, display mode) in the real main window: a command that changes one of them changes the
// score, so Close and Exit ask whether to save it; one that leaves them as they were asks nothing.
#include "compose/ui/CAmbitusReiter.h"
#include "compose/ui/CVarOption.h"
#include "compose/ui/styles/COptionen.h"
#include "document/ui/CTempWahl.h"
#include "document/ui/CTitelPage.h"
#include "exchange/ui/CInstrument.h"
#include "model/app/CommandIds.h"
#include "model/ui/ComposeDialogSupport.h"
#include "shell/ui/CommandRouter.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "tests/support/FileContents.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <functional>
#include <string>

namespace {

using namespace mainframetest;

template <class Widget>
Widget* Control(const QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(QString::number(id));
}

/// Presses OK; a dialog that refuses it is cancelled, so that the test goes on to report it.
void PressOk(QDialog& dialog) {
    Control<QAbstractButton>(dialog, kIdOkButton)->click();
    if (dialog.isVisible()) {
        ADD_FAILURE() << "OK was refused";
        dialog.reject();
    }
}

class ScoreSettingsTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        // The "Pop style" statistics, which the compose commands make ready before their dialogs.
        fs::create_directories(data_ / "networks");
        for (const char* file : {"Popstil_d.mm", "Popstil_m.mm"}) {
            fs::copy_file(SourceData() / "networks" / file, data_ / "networks" / file);
        }
        // The fugue templates, which the template editor shows.
        fs::copy_file(SourceData() / "fugenschemata.xml", data_ / "fugenschemata.xml");
        Start();
    }

    /// A command of the router whose dialog `answer` handles as a user would.
    std::function<void()> WithDialog(int command, std::function<void(QDialog&)> answer) {
        return [this, command, answer] {
            WhenDialogOpens(answer);
            window_->Router().Dispatch(command);
        };
    }
    /// The dialog of `command`: `change` (when given) acts on it, then OK.
    std::function<void()> Ok(int command, std::function<void(QDialog&)> change = {}) {
        return WithDialog(command, [change](QDialog& dialog) {
            if (change) {
                change(dialog);
            }
            PressOk(dialog);
        });
    }
    /// The dialog of `command`: `change` acts on it, then Cancel.
    std::function<void()> Cancel(int command, std::function<void(QDialog&)> change) {
        return WithDialog(command, [change](QDialog& dialog) {
            change(dialog);
            dialog.reject();
        });
    }
    /// "Harmonize...": its "&Options" button runs the options dialog (`change`, then OK), then Cancel.
    std::function<void()> OptionsOfHarmonize(std::function<void(QDialog&)> change) {
        return WithDialog(cmd::kHarmonize, [change](QDialog& compose) {
            WhenDialogOpens([change](QDialog& options) {
                change(options);
                PressOk(options);
            });
            Control<QAbstractButton>(compose, kIdOptionsButton)->click();
            compose.reject();
        });
    }
    /// Chooses a style in the toolbar's style box as the user does.
    std::function<void()> ChooseStyle(const char* name) {
        return [this, name] {
            QComboBox* box = window_->StyleBox();
            const int index = box->findText(QString::fromLatin1(name));
            ASSERT_GE(index, 0) << name;
            box->setCurrentIndex(index);
            emit box->activated(index);
        };
    }
    std::function<void()> Command(int id) {
        return [this, id] { window_->Router().Dispatch(id); };
    }
};

// Every command that changes what a score file holds besides its notes, one row each way: with a
// change, without one (OK, the same choice), and cancelled after a change.
TEST_F(ScoreSettingsTest, ACommandThatChangesTheScoresSettingsIsAskedForOnCloseAndExit) {
    const auto strategy = [](QDialog& options) {
        Control<QAbstractButton>(options, COptionen::kIdAlternatives)->click();
    };
    const auto sopranoTop = [](QDialog& range) {
        Control<QAbstractSpinBox>(range, CAmbitusReiter::kEditIds[0][1])->stepBy(-1);
    };
    const auto firstTone = [](QDialog& model) {
        Control<QAbstractButton>(model, CVarOption::kIdFirstTone)->click();
    };
    const auto title = [](QDialog& sheet) {
        Control<QLineEdit>(sheet, CTitelPage::kIdTitle)->setText(QStringLiteral("Changed"));
    };
    const auto volume = [](QDialog& instruments) {
        instruments.findChild<QSlider*>(QString::fromLatin1(CInstrument::kVolumeName))->setValue(60);
    };
    const auto tempo = [](QDialog& dialog) {
        Control<QLineEdit>(dialog, CTempWahl::kIdMilliseconds)->setText(QStringLiteral("750"));
    };
    const auto fugueTemplateGone = [](CVarnelDoc& doc) { doc.GetFugenPar().pattern = 999; };
    struct Case {
        const char* name;
        std::function<void()> run;
        bool changes;
        std::function<void(CVarnelDoc&)> score = {}; ///< what the score file holds besides one note
    };
    const Case cases[] = {
        {"Compose > Options..., a strategy", Ok(cmd::kComposeOptions, strategy), true},
        {"Compose > Options..., nothing", Ok(cmd::kComposeOptions), false},
        {"Compose > Options..., cancelled", Cancel(cmd::kComposeOptions, strategy), false},
        {"Compose > Voice range..., the soprano's top", Ok(cmd::kVoiceRange, sopranoTop), true},
        {"Compose > Voice range..., nothing", Ok(cmd::kVoiceRange), false},
        {"Compose > Voice range..., cancelled", Cancel(cmd::kVoiceRange, sopranoTop), false},
        {"variation model, the first motif tone", Ok(cmd::kVariationModel, firstTone), true},
        {"variation model, nothing", Ok(cmd::kVariationModel), false},
        {"variation model, cancelled", Cancel(cmd::kVariationModel, firstTone), false},
        {"fugue templates, the score's template gone", Ok(cmd::kFugueOptions), true, fugueTemplateGone},
        {"fugue templates, nothing", Ok(cmd::kFugueOptions), false},
        {"fugue templates, cancelled", Cancel(cmd::kFugueOptions, [](QDialog&) {}), false, fugueTemplateGone},
        {"Harmonize... > Options, a strategy, then Cancel", OptionsOfHarmonize(strategy), true},
        {"Harmonize... > Options, nothing, then Cancel", OptionsOfHarmonize([](QDialog&) {}), false},
        {"Document > Options, the title", Ok(cmd::kDocumentOptions, title), true},
        {"Document > Options, nothing", Ok(cmd::kDocumentOptions), false},
        {"Document > Options, cancelled", Cancel(cmd::kDocumentOptions, title), false},
        {"Music > Instruments..., a volume", Ok(cmd::kInstruments, volume), true},
        {"Music > Instruments..., nothing", Ok(cmd::kInstruments), false},
        {"Music > Instruments..., cancelled", Cancel(cmd::kInstruments, volume), false},
        {"Music > Tempo..., the tempo", Ok(cmd::kTempo, tempo), true},
        {"Music > Tempo..., nothing", Ok(cmd::kTempo), false},
        {"Music > Tempo..., cancelled", Cancel(cmd::kTempo, tempo), false},
        {"Document > Roman numerals", Command(cmd::kDisplayRomanNumerals), true},
        {"Document > Jazz chord names, as shown", Command(cmd::kDisplayJazz), false},
        {"style box, another style", ChooseStyle("Jazz style"), true},
    };
    // Every question is counted and answered Cancel, so that the score stays open to be looked at.
    BoxCounter boxes(kIdCancel);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = root_.Path() / "scores" / ("score" + std::to_string(n++) + ".vrn");
        fs::create_directories(file.parent_path());
        {
            CVarnelDoc doc;
            doc.OnNewDocument();
            doc.InsertNote(0, 0, 0, 0, 10, 12, false, 0);
            if (c.score) {
                c.score(doc);
            }
            ASSERT_TRUE(doc.OnSaveDocument(file.string()));
        }
        CVarnelDoc* doc = Documents().OpenDocumentFile(file.string());
        ASSERT_NE(doc, nullptr);
        Settle();
        const std::string before = FileContents(*doc);
        boxes.count = 0;
        boxes.texts.clear();

        c.run();
        Settle();

        EXPECT_EQ(FileContents(*doc) != before, c.changes) << "what the file would hold";
        EXPECT_EQ(doc->IsModified(), c.changes);
        EXPECT_EQ(boxes.count, 0) << "the command itself asks nothing: "
                                  << (boxes.texts.empty() ? "" : boxes.texts.back());
        const std::size_t windows = WindowCount();
        window_->Router().Dispatch(cmd::kFileClose);
        Settle();
        EXPECT_EQ(boxes.count, c.changes ? 1 : 0) << "the save question on Close";
        if (c.changes && WindowCount() == windows) { // Cancel kept the score open
            window_->Router().Dispatch(cmd::kAppExit);
            Settle();
            EXPECT_EQ(boxes.count, 2) << "and on Exit";
            for (CChildFrame* child : window_->ChildFrames()) {
                if (&child->GetDocument() == doc) {
                    doc->SetModifiedFlag(false);
                    child->close();
                }
            }
            Settle();
        }
        EXPECT_EQ(WindowCount(), windows - 1) << "the score is closed";
    }
}

} // namespace
