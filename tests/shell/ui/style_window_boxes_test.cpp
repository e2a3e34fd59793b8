// The message boxes of the style windows in the running program: each stands over the window that asked
// it (the style management window, one of its dialogs, the training record, a page of the style
// assistant), never over the main window, which would come forward and hide the style window and its
// dialogs until the box is answered.
#include "compose/ui/styles/CStilaenderung.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CStilimport.h"
#include "compose/ui/styles/CStilparam.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "compose/ui/styles/StyleAssistantPages.h"
#include "model/app/CommandIds.h"
#include "model/ui/DialogSupport.h"
#include "shell/ui/CommandRouter.h"
#include "styles/Stilliste.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using namespace mainframetest;

constexpr int kDeadline = 20000;
constexpr const char* kStyle = "Mine";

/// One step of the user: done once the program is ready for it.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

/// Runs the steps one after the other, each once its condition holds, looked at every 10 ms from
/// whichever event loop runs, while `scope` lives.
void RunSteps(QObject& scope, std::shared_ptr<const std::vector<Step>> steps, std::size_t next = 0) {
    if (next >= steps->size()) {
        return;
    }
    auto* timer = new QTimer(&scope);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &scope, steps, next] {
        if ((*steps)[next].ready()) {
            timer->stop();
            timer->deleteLater();
            RunSteps(scope, steps, next + 1);
            (*steps)[next].act();
        }
    });
    timer->start();
}

/// The visible top-level window of type T (not a subclass's: a page of the assistant is no dialog of the
/// style window), or null.
template <typename T>
T* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && typeid(*widget) == typeid(T)) {
            return static_cast<T*>(widget);
        }
    }
    return nullptr;
}

/// A visible message box, or null.
QMessageBox* ShownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

QAbstractButton* ButtonWithId(QWidget& window, int id) {
    return window.findChild<QAbstractButton*>(QString::number(id));
}

void SetText(QWidget& window, int id, const QString& text) {
    window.findChild<QLineEdit*>(QString::number(id))->setText(text);
}

class StyleWindowBoxesTest : public MainFrameTest {
protected:
    /// A style of the user's with a training score and the names of its eight nets.
    void AddStyle() {
        Stilliste& catalogue = application_->GetStilliste();
        StilEintrag entry;
        entry.name = kStyle;
        entry.trainingScores.Add((root_.Path() / "example.vrn").string());
        // Analysed already: Train goes straight to the training.
        entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] =
            std::string("hfd_") + kStyle + ".pat";
        const char* nets[] = {"hfd_", "hud_", "hdd_", "ud_", "hfm_", "hum_", "hdm_", "um_"};
        for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
            entry.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)] =
                std::string(nets[slot]) + kStyle + ".net";
        }
        catalogue.AddStil(entry);
    }
    /// A style file of the style (its nets written first, as made-up bytes: the file is only read up to
    /// its catalogue).
    fs::path WriteStyleFile() {
        Stilliste& catalogue = application_->GetStilliste();
        const StilEintrag& style = catalogue.ElementAt(catalogue.FindStil(kStyle));
        for (int mode = 0; mode < 2; ++mode) {
            for (int net = 0; net < 4; ++net) {
                WriteText(fs::path(catalogue.GetNetworksFolder()) / style.NetzFile(mode, net), "net");
            }
        }
        const fs::path file = root_.Path() / "Mine.vsf";
        EXPECT_EQ(style.Export(file.string(), false, catalogue.GetNetworksFolder()), 1);
        for (int mode = 0; mode < 2; ++mode) {
            for (int net = 0; net < 4; ++net) {
                fs::remove(fs::path(catalogue.GetNetworksFolder()) / style.NetzFile(mode, net));
            }
        }
        return file;
    }
    CStilbearbeitung& Styles() { return *windows_.StyleWindow(); }
    CTrainingStatus& Record() { return *windows_.TrainingWindow(); }

    /// The style window shown with the style selected, and made the active window (as a click does).
    Step OpenStyles() {
        return {[] { return true; },
                [this] {
                    windows_.ShowStyleEditor();
                    Styles().SelectStyleLine(kStyle);
                    Styles().activateWindow();
                }};
    }
    /// Clicks the button with `id` on the window `window()` gives, once it is the active window.
    static Step Click(std::function<QWidget*()> window, int id) {
        return {[window] {
                    QWidget* shown = window();
                    return shown != nullptr && shown->isActiveWindow();
                },
                [window, id] { QTest::mouseClick(ButtonWithId(*window(), id), Qt::LeftButton); }};
    }
    std::function<QWidget*()> StylesWindow() {
        return [this] { return &Styles(); };
    }
    /// The results of a run waiting in the record, which the user looks at.
    Step ResultsWait() {
        return {[] { return true; },
                [this] {
                    Record().ResetAndShow("Training protocol Mine");
                    Record().ShowResults(kStyle);
                    Record().activateWindow();
                }};
    }
};

TEST_F(StyleWindowBoxesTest, EveryBoxStandsOverTheWindowThatAskedIt) {
    Start();
    ASSERT_TRUE(started_);
    AddStyle();
    const fs::path styleFile = WriteStyleFile();
    const auto modification = [] { return static_cast<QWidget*>(Shown<CStilaenderung>()); };
    const auto learning = [] { return static_cast<QWidget*>(Shown<CStilparam>()); };
    const auto import = [] { return static_cast<QWidget*>(Shown<CStilimport>()); };
    const auto examplesPage = [] { return static_cast<QWidget*>(Shown<StyleAssistantExamplesPage>()); };
    const auto startPage = [] { return static_cast<QWidget*>(Shown<StyleAssistantStartPage>()); };
    const auto record = [this] { return static_cast<QWidget*>(&Record()); };
    const auto fileDialogChooses = [](const fs::path& file) {
        return Step{[] { return Shown<QFileDialog>() != nullptr; },
                    [file] {
                        QFileDialog* dialog = Shown<QFileDialog>();
                        dialog->selectFile(QString::fromStdString(file.string()));
                        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
                    }};
    };

    struct BoxCase {
        const char* what;
        std::vector<Step> steps;
        /// The windows that may ask, the innermost first: a box stands over the first one that shows when
        /// it opens.
        std::vector<std::function<QWidget*()>> askers;
    };
    const std::vector<BoxCase> cases = {
        {"Info in the style window",
         {OpenStyles(), Click(StylesWindow(), CStilbearbeitung::kIdInfo)},
         {StylesWindow()}},
        {"Delete in the style window",
         {OpenStyles(), Click(StylesWindow(), CStilbearbeitung::kIdDelete)},
         {StylesWindow()}},
        {"Export in the style window: its questions and messages",
         {OpenStyles(), Click(StylesWindow(), CStilbearbeitung::kIdExport),
          fileDialogChooses(root_.Path() / "Exported.vsf")},
         {StylesWindow()}},
        {"Train while the results of a run wait",
         {ResultsWait(), OpenStyles(), Click(StylesWindow(), CStilbearbeitung::kIdTrain)},
         {StylesWindow()}},
        {"Reject in the training record",
         {ResultsWait(),
          {[this] { return Record().isActiveWindow(); },
           [this] { QTest::mouseClick(Record().RejectButton(), Qt::LeftButton); }}},
         {record}},
        {"OK in the modification dialog without a training score",
         {OpenStyles(),
          Click(StylesWindow(), CStilbearbeitung::kIdNew),
          {[modification] { return modification() != nullptr && modification()->isActiveWindow(); },
           [modification] { SetText(*modification(), CStilaenderung::kIdName, QStringLiteral("New one")); }},
          Click(modification, kIdOkButton)},
         {modification, StylesWindow()}},
        {"OK in the learning parameters with a complexity out of range",
         {OpenStyles(),
          Click(StylesWindow(), CStilbearbeitung::kIdNew),
          Click(modification, CStilaenderung::kIdLearning),
          {[learning] { return learning() != nullptr && learning()->isActiveWindow(); },
           [learning] { SetText(*learning(), CStilparam::kIdComplexity, QStringLiteral("9")); }},
          Click(learning, kIdOkButton)},
         {learning, modification, StylesWindow()}},
        {"OK in the import dialog with a built-in style's name",
         {OpenStyles(),
          Click(StylesWindow(), CStilbearbeitung::kIdImport),
          fileDialogChooses(styleFile),
          {[import] { return import() != nullptr && import()->isActiveWindow(); },
           [import] { SetText(*import(), CStilimport::kIdName, QStringLiteral("Jazz style")); }},
          Click(import, kIdOkButton)},
         {import, StylesWindow()}},
        {"Next on the assistant's examples page without a training score",
         {{[] { return true; },
           [this] {
               window_->activateWindow();
               window_->Router().Dispatch(cmd::kStyleAssistant);
           }},
          {[startPage] { return startPage() != nullptr && startPage()->isActiveWindow(); },
           [startPage] {
               QTest::mouseClick(startPage()->findChild<QRadioButton*>(
                                     QString::number(StyleAssistantStartPage::kIdProduce)),
                                 Qt::LeftButton);
           }},
          Click(startPage, kIdOkButton),
          {[examplesPage] { return examplesPage() != nullptr && examplesPage()->isActiveWindow(); },
           [examplesPage] { SetText(*examplesPage(), CStilaenderung::kIdName, QStringLiteral("Assisted")); }},
          Click(examplesPage, kIdOkButton)},
         {examplesPage}},
    };

    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        QObject scope;
        // Every box that opens on the way is looked at, then answered with its declining answer (Escape);
        // the windows still open afterwards are cancelled the same way.
        std::vector<std::pair<QString, QWidget*>> seen;
        std::vector<QWidget*> askers;
        bool done = false;
        // Should the box not come, whatever is open is cancelled after the deadline, so that the test ends.
        bool late = false;
        QTimer::singleShot(kDeadline, &scope, [&late] { late = true; });
        auto* answerer = new QTimer(&scope);
        answerer->setInterval(10);
        QObject::connect(answerer, &QTimer::timeout, [&] {
            if (QMessageBox* box = ShownBox()) {
                seen.emplace_back(box->text(), box->parentWidget());
                QWidget* asker = nullptr;
                for (const auto& window : c.askers) {
                    if ((asker = window()) != nullptr && asker->isVisible()) {
                        break;
                    }
                }
                askers.push_back(asker);
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            if (seen.empty() && !late) {
                return;
            }
            if (QWidget* modal = QApplication::activeModalWidget()) {
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            done = true;
        });
        answerer->start();
        RunSteps(scope, std::make_shared<const std::vector<Step>>(c.steps));
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 2 * kDeadline));
        EXPECT_FALSE(late);
        ASSERT_FALSE(seen.empty());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NE(askers[i], nullptr) << seen[i].first.toStdString();
            EXPECT_EQ(seen[i].second, askers[i])
                << "\"" << seen[i].first.toStdString() << "\" stands over "
                << (seen[i].second != nullptr ? seen[i].second->windowTitle().toStdString()
                                              : std::string("nothing"));
        }
        Record().Reset();
        Record().hide();
        Styles().hide();
    }
}

} // namespace
