// The window side of the application in Qt: message boxes, clipboard, help window, picture, main window.
#include "shell/ui/QtApplicationWindows.h"

#include "compose/ui/styles/CAnalyseStatus.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "compose/ui/styles/QtStyleAssistant.h"
#include "model/app/MessageBox.h"
#include "platform/Folders.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/AnalysisScoreHost.h"
#include "shell/ui/ApplicationCommands.h"
#include "shell/ui/CVerknuepfungen.h"
#include "shell/ui/MainFrameWindow.h"
#include "shell/ui/StartupPictureWindow.h"
#include "shell/ui/ToolbarIcons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

/// The wait returns at least this often to look at the clock again.
constexpr std::chrono::milliseconds kWaitSlice{50};
constexpr int kDesktopIconSize = 256;

} // namespace

QtApplicationWindows::QtApplicationWindows() = default;

QtApplicationWindows::~QtApplicationWindows() {
    DestroyMainWindow();
    CloseStyleWindows();
}

ScreenSize QtApplicationWindows::GetScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return ApplicationWindows::GetScreenSize();
    }
    return {screen->size().width(), screen->size().height()};
}

QRect QtApplicationWindows::AvailableArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        const ScreenSize size = ApplicationWindows::GetScreenSize();
        return {0, 0, size.width, size.height};
    }
    return screen->availableGeometry();
}

bool QtApplicationWindows::CreateMainWindow(VarnelApplication& application) {
    application_ = &application;
    mainWindow_ = std::make_unique<MainFrameWindow>(application, fileDialogs_ != nullptr ? *fileDialogs_
                                                                                         : desktopDialogs_);
    presenter_.SetParentWindow(mainWindow_.get());
    if (application.Modes().print.kind != CommandLinePrint::Kind::kNone) {
        // A score to print: the main window is never shown, and the start-up ends after the print.
        application.SetStartExitCode(mainWindow_->Documents().PrintFromCommandLine(application.Modes().print)
                                         ? 0
                                         : VarnelApplication::kStartNotPrinted);
        return false;
    }
    mainWindow_->ShowPlaced(AvailableArea());
    return mainWindow_->Documents().ProcessCommandLine(application.Modes().arguments);
}

void QtApplicationWindows::DestroyMainWindow() {
    if (mainWindow_) {
        styleShell_.SetWindow(nullptr);
        presenter_.SetParentWindow(nullptr);
        mainWindow_.reset();
    }
}

void QtApplicationWindows::CreateStyleWindows() {
    if (application_ == nullptr) {
        return;
    }
    Stilliste& catalogue = application_->GetStilliste();
    trainingWindow_ = std::make_unique<CTrainingStatus>(catalogue);
    // The analysis reads its example scores without windows: the user's windows stay as they are.
    styleScores_ = std::make_unique<AnalysisScoreHost>();
    styleShell_.SetWindow(mainWindow_.get());
    styleAnalysis_ = std::make_unique<QtAnalysisRunner>(*styleScores_, catalogue.GetNetworksFolder(),
                                                        &application_->GetComposeServices(), nullptr);
    styleServices_ = std::make_unique<StyleWindowServices>(StyleWindowServices{
        catalogue, *trainingWindow_, trainingWindow_->Worker(), *styleAnalysis_, styleShell_, styleBoxes_,
        styleFiles_, scoreQuestion_, &application_->GetKadenzliste()});
    styleWindow_ = std::make_unique<CStilbearbeitung>(*styleServices_);
    styleBoxes_.SetParentWindow(styleWindow_.get());
    scoreQuestion_.SetParent(styleWindow_.get());
    // The end of a training leaves its result to be settled in the training record.
    trainingWindow_->SetStyleWindowQuery([this] { return styleWindow_ != nullptr; });
    // The windows the user trains in come forward in turn: the training's messages over the record,
    // the record over the style window, and the style window once the record has gone.
    trainingWindow_->SetReturnWindow(styleWindow_.get());
    // The record, and the boxes over it, stand over the window the user works in until answered.
    trainingWindow_->SetMainWindow(mainWindow_.get());
    presenter_.SetWorkerWindow(trainingWindow_.get());
    // Commands 32887 and 32890.
    SetStyleEditor(styleWindow_.get());
    SetStyleAssistant([this](QWidget* parent) {
        if (styleWindow_) {
            ::RunStyleAssistant(*styleWindow_, parent);
        }
    });
}

void QtApplicationWindows::CloseStyleWindows() {
    presenter_.SetWorkerWindow(nullptr);
    // The program is ending: a box the training waits for gets its declining answer, so that the
    // training can be stopped.
    presenter_.EndWorkerBoxes();
    SetStyleAssistant(nullptr);
    SetStyleEditor(nullptr);
    if (styleWindow_) {
        styleBoxes_.SetParentWindow(nullptr);
        scoreQuestion_.SetParent(nullptr);
        styleWindow_.reset();
    }
    if (trainingWindow_) {
        trainingWindow_->Shutdown();
        trainingWindow_.reset();
    }
    styleServices_.reset();
    styleAnalysis_.reset();
    styleScores_.reset();
}

void QtApplicationWindows::ShowPicture() {
    picture_ = std::make_unique<StartupPictureWindow>();
    picture_->ShowCentred();
    // Painted before the tables are built, which keeps this thread busy.
    QCoreApplication::processEvents();
}

bool QtApplicationWindows::IsPictureShown() const {
    return picture_ && picture_->isVisible();
}

void QtApplicationWindows::WaitWithPicture(std::chrono::milliseconds wait) {
    if (!IsPictureShown()) {
        return;
    }
    // An event loop, not a sleep: the picture keeps painting and a key press ends the wait at once.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(picture_.get(), &StartupPictureWindow::closed, &loop, &QEventLoop::quit);
    timer.start(std::max(std::chrono::milliseconds(1), std::min(wait, kWaitSlice)));
    loop.exec();
}

void QtApplicationWindows::ClosePicture() {
    if (picture_) {
        picture_->close();
        picture_.reset();
    }
}

// ---- desktop integration and the support library ----

std::string ProgramIconPng() {
    const QImage image = ProgramIcon().pixmap(kDesktopIconSize, kDesktopIconSize).toImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        return {};
    }
    return bytes.toStdString();
}

void QtApplicationWindows::AskFileAssociation() {
    if (application_ == nullptr) {
        return;
    }
    const FileAssociation association(platform::ExecutablePath(), DesktopFolders::FromEnvironment());
    LinksDialog dialog = linksDialog_;
    if (!dialog) {
        const auto desktop = association.GetDesktopFolder().empty() ? CVerknuepfungen::Desktop::kMissing
                                                                    : CVerknuepfungen::Desktop::kFound;
        dialog = [this, desktop](bool askLink, bool askIcon) {
            CVerknuepfungen links(askLink, askIcon, mainWindow_.get(), desktop);
            links.exec();
            return LinksAnswer{links.neverAsk, links.linkChosen, links.iconChosen};
        };
    }
    ::AskFileAssociation(association, application_->App(), dialog, &ProgramIconPng);
}

void QtApplicationWindows::CheckForUpdate() {
    if (application_ != nullptr) {
        application_->CheckForUpdate(static_cast<QWidget*>(mainWindow_.get()));
    }
}

// ---- the style windows ----

void QtApplicationWindows::ShowStyleEditor() {
    QWidget* editor = styleEditor_.data();
    if (editor == nullptr) {
        return;
    }
    // The window the user asked for comes to the front, whether it was hidden or only covered.
    editor->showNormal();
    editor->raise();
    editor->activateWindow();
}

void QtApplicationWindows::RunStyleAssistant() {
    if (styleAssistant_) {
        styleAssistant_(mainWindow_.get());
    }
}
