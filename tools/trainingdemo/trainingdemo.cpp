// trainingdemo: a style training as the user sees it, for a look at its windows before the style
// management window can start one. It makes a style from chorales of the example corpus, analyses them
// in the "Analysis record" dialog and trains the style's networks in the "Training record" window.
//   trainingdemo [--corpus folder] [--chorales n] [--epochs n] [--shots folder]
// With --shots it saves screenshots of the screen (analysis.png at the end of the analysis,
// training.png while the networks train, done-box.png with the closing message, done.png with OK and
// Reject) and answers every question itself, then ends; without it the windows wait for the user.
#include "compose/training/StilTraining.h"
#include "compose/ui/styles/CAnalyseStatus.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "model/app/CVarnelApp.h"
#include "platform/Folders.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "shell/ui/QtMessagePresenter.h"
#include "styles/Stilliste.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Options {
    fs::path corpus = fs::path(VARNEL_CORPUS_DIR) / "chorales";
    int chorales = 12;
    int epochs = 40;
    QString shots;
};

bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--corpus") {
            options.corpus = argv[i + 1];
        } else if (option == "--chorales") {
            options.chorales = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--epochs") {
            options.epochs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--shots") {
            options.shots = QString::fromLocal8Bit(argv[i + 1]);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

/// Score files of the first chorales of the corpus; the last two become test scores.
bool MakeStyle(const Options& options, const fs::path& scores, StilEintrag& style) {
    style.name = "Chorale demo";
    style.akkordschema = 0;
    style.anzEpochen = options.epochs;
    style.anzVerborgeneNeuronen = 20;
    const std::vector<fs::path> files = ListChoraleFiles(options.corpus);
    const int count = std::min(static_cast<int>(files.size()), options.chorales + 2);
    for (int i = 0; i < count; ++i) {
        ChoraleRecord record;
        std::string error;
        CVarnelDoc doc;
        if (!LoadChorale(files[static_cast<std::size_t>(i)], record, error) ||
            !FillDocument(record, doc, ChoraleVoices::kAllFour, error)) {
            std::cerr << "trainingdemo: " << error << '\n';
            return false;
        }
        const fs::path path = scores / (files[static_cast<std::size_t>(i)].stem().string() + ".vrn");
        std::ofstream(path, std::ios::binary) << doc.SaveToBytes();
        (i < count - 2 ? style.trainingScores : style.testScores).Add(path.string());
    }
    return count > 2;
}

/// Watches the windows, takes each screenshot once and answers for the user.
class Autopilot {
public:
    Autopilot(const QString& folder, CTrainingStatus& training) : folder_(folder), training_(training) {}

    void Poll() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Shot(training_.OkButton()->isHidden() ? "box.png" : "done-box.png");
            box->defaultButton() != nullptr ? box->defaultButton()->click() : box->accept();
            return;
        }
        if (auto* analysis = qobject_cast<CAnalyseStatus*>(QApplication::activeModalWidget())) {
            if (analysis->GetAnalysisResult() != 1) {
                Shot("analysis.png");
                analysis->OkButton()->click();
            }
            return;
        }
        const int progress = training_.ProgressBar()->value();
        if (training_.isVisible() && progress >= 40 && progress < 100) {
            Shot("training.png");
        }
        if (training_.isVisible() && !training_.OkButton()->isHidden()) {
            Shot("done.png");
            training_.OkButton()->click();
            QApplication::quit();
        }
    }

private:
    void Shot(const char* name) {
        if (taken_.insert(name).second) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder_ + "/" + name);
        }
    }

    QString folder_;
    CTrainingStatus& training_;
    std::set<std::string> taken_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::cerr << "usage: trainingdemo [--corpus folder] [--chorales n] [--epochs n] [--shots folder]\n";
        return 2;
    }
    QTemporaryDir user;
    const fs::path root = user.path().toStdString();
    fs::create_directories(root / "networks");
    fs::create_directories(root / "scores");
    CVarnelApp app;
    app.SetUserFolder(root.string());
    app.SetProgramDataFolder(platform::ProgramDataFolder().string());
    QtMessagePresenter presenter;
    app.SetMessagePresenter(&presenter);
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter layout(&layouter);

    StilEintrag style;
    if (!MakeStyle(options, root / "scores", style)) {
        return 1;
    }
    Stilliste catalogue;
    catalogue.AddStil(style);
    CTrainingStatus training(catalogue);
    HeadlessScoreHost host;
    QtAnalysisRunner analysis(host, catalogue.GetNetworksFolder(), nullptr, nullptr);
    Autopilot autopilot(options.shots, training);
    QTimer poll;
    if (!options.shots.isEmpty()) {
        QObject::connect(&poll, &QTimer::timeout, [&autopilot] { autopilot.Poll(); });
        poll.start(100);
    }
    QObject::connect(training.OkButton(), &QPushButton::clicked, &application, &QApplication::quit);
    QTimer::singleShot(0, [&] {
        app.SetTrainingMark(1);
        app.SetTrainingName(style.name);
        if (StilTraining::Start(style, {catalogue, training, training.Worker(), analysis, std::nullopt}) !=
            0) {
            QApplication::quit();
        }
    });
    const int result = QApplication::exec();
    training.Shutdown();
    app.SetMessagePresenter(nullptr);
    return result;
}
