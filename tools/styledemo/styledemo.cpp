// styledemo: the style windows as the user sees them, on a catalogue of their own in a temporary user
// folder: the shipped catalogue of the program data folder and a user style whose example scores are
// the shipped example scores (four training, two test scores).
//   styledemo [--shots folder]
// Without --shots the style management window waits for the user (its commands work; "Assistant..."
// below it runs the style assistant). With --shots it saves screenshots of the screen and ends:
// styles.png (the window with the user style selected), change.png (the modification dialog on that
// style), assistant-start.png and assistant-step1.png (the assistant's first two pages) and
// assistant-step3.png (its composing-options page on that style).
#include "compose/ui/styles/CAnalyseStatus.h"
#include "compose/ui/styles/CStilaenderung.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "compose/ui/styles/MeldungQuestion.h"
#include "compose/ui/styles/QtStyleAssistant.h"
#include "compose/ui/styles/StyleAssistantPages.h"
#include "compose/ui/styles/StyleOptions.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "model/app/CVarnelApp.h"
#include "platform/Folders.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "shell/ui/QtMessagePresenter.h"
#include "styles/Stilliste.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

namespace {

namespace fs = std::filesystem;

/// No score window is open in the demo.
class NoMainWindow final : public StyleWindowShell {
public:
    CVarnelDoc* ActiveDocument() override { return nullptr; }
    void RefillStyleBox() override {}
};

/// The shipped catalogue, then the demo's user style on the shipped example scores.
void FillCatalogue(Stilliste& catalogue, const fs::path& data, const fs::path& networks) {
    std::error_code error;
    for (const char* name : {"Stilliste.txt", "Popstil_d.mm", "Popstil_m.mm"}) {
        fs::copy_file(data / "networks" / name, networks / name, error);
    }
    catalogue.LoadCatalogue();
    StilEintrag style;
    style.name = "Chorale style";
    style.akkordschema = 0;
    std::vector<fs::path> scores;
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "Example", error)) {
        if (entry.path().extension() == ".vrn") {
            scores.push_back(entry.path());
        }
    }
    std::sort(scores.begin(), scores.end());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        (i + 2 < scores.size() ? style.trainingScores : style.testScores).Add(scores[i].string());
    }
    catalogue.AddStil(style);
    StilEintrag jazz;
    jazz.name = "Evening jazz";
    jazz.trainingScores.Add((data / "Example" / "jazz.vrn").string());
    catalogue.AddStil(jazz);
}

/// Takes the screenshots one after the other and closes each window it looked at.
class Autopilot {
public:
    Autopilot(const QString& folder, CStilbearbeitung& window) : folder_(folder), window_(window) {}

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (!Taken("styles.png")) {
                Shot("styles.png");
                QTimer::singleShot(0, [this] { window_.OnModify(); });
            } else if (!Taken("assistant-start.png")) {
                QTimer::singleShot(0, [this] { RunStyleAssistant(window_, &window_); });
            } else if (!Taken("assistant-step3.png")) {
                QTimer::singleShot(0, [this] { ShowOptionsPage(); });
            } else {
                QApplication::quit();
            }
            return;
        }
        if (dynamic_cast<StyleAssistantStartPage*>(modal) != nullptr && !Taken("assistant-start.png")) {
            Shot("assistant-start.png");
            modal->findChild<QPushButton*>("1")->click();
        } else if (dynamic_cast<StyleAssistantExamplesPage*>(modal) != nullptr) {
            Shot("assistant-step1.png");
            modal->findChild<QPushButton*>("2")->click();
        } else if (dynamic_cast<StyleAssistantOptionsPage*>(modal) != nullptr) {
            Shot("assistant-step3.png");
            modal->close();
        } else if (dynamic_cast<CStilaenderung*>(modal) != nullptr && !Taken("change.png")) {
            Shot("change.png");
            modal->findChild<QPushButton*>("2")->click();
        }
    }

private:
    /// The assistant's third production page on the selected style (the assistant itself reaches it only
    /// after an analysis and a training start).
    void ShowOptionsPage() {
        StyleAssistantOptionsPage page(&window_);
        const StilEintrag& style = window_.Services().catalogue.GetAt(window_.SelectedIndex());
        ShowStyleOptions(page, style, style.name, false);
        page.exec();
    }
    bool Taken(const std::string& name) const { return taken_.contains(name); }
    void Shot(const std::string& name) {
        taken_.insert(name);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder_ + "/" + QString::fromStdString(name));
    }

    QString folder_;
    CStilbearbeitung& window_;
    std::set<std::string> taken_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QString shots;
    if (argc == 3 && std::string(argv[1]) == "--shots") {
        shots = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(shots);
    } else if (argc != 1) {
        std::cerr << "usage: styledemo [--shots folder]\n";
        return 2;
    }
    QTemporaryDir user;
    const fs::path root = user.path().toStdString();
    fs::create_directories(root / "networks");
    CVarnelApp app;
    app.SetUserFolder(root.string());
    const fs::path data = platform::ProgramDataFolder();
    app.SetProgramDataFolder(data.string());
    QtMessagePresenter presenter;
    app.SetMessagePresenter(&presenter);

    Stilliste catalogue;
    FillCatalogue(catalogue, data, root / "networks");
    CTrainingStatus training(catalogue);
    HeadlessScoreHost host;
    QtAnalysisRunner analysis(host, catalogue.GetNetworksFolder(), nullptr, nullptr);
    NoMainWindow shell;
    QtMessagePresenter boxes;
    QtStyleFileDialogs files;
    MeldungQuestion question;
    const StyleWindowServices services{catalogue, training, training.Worker(), analysis, shell,
                                       boxes,     files,    question,          nullptr};
    CStilbearbeitung window(services);
    boxes.SetParentWindow(&window);
    question.SetParent(&window);
    training.SetStyleWindowQuery([] { return true; });
    window.move(40, 40);
    window.show();
    window.SelectStyleLine("Chorale style");

    Autopilot autopilot(shots, window);
    QTimer poll;
    if (!shots.isEmpty()) {
        QObject::connect(&poll, &QTimer::timeout, [&autopilot] { autopilot.Poll(); });
        poll.start(400);
    } else {
        QObject::connect(&window, &QDialog::finished, &application, &QApplication::quit);
        auto* assistant = new QPushButton(QStringLiteral("Assistant..."));
        assistant->move(40, window.frameGeometry().bottom() + 20);
        QObject::connect(assistant, &QPushButton::clicked, [&window] { RunStyleAssistant(window, &window); });
        assistant->show();
    }
    const int result = QApplication::exec();
    training.Shutdown();
    app.SetMessagePresenter(nullptr);
    return result;
}
