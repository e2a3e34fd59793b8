// The pages of the style assistant: the start page, the three production pages, the two import pages
// and the closing page.
#pragma once

#include "compose/ui/styles/COptionen.h"
#include "compose/ui/styles/CStilaenderung.h"
#include "compose/ui/styles/CStilimport.h"
#include "compose/ui/styles/CStilparam.h"
#include "compose/ui/styles/WizardFrame.h"
#include "model/ui/DialogSupport.h"

#include <string>

class QLabel;
class QLineEdit;

/// What every page of the assistant adds to its dialog: the headline, the navigation row and the back
/// mark. Back sets the mark to 1 and ends the page with Cancel; Cancel ends it with Cancel and the mark
/// 0; Next ends it with OK after the page's own checks (the mark 0).
class WizardPageMarks {
public:
    static constexpr int kNoMark = 0;
    static constexpr int kBack = 1;
    static constexpr int kFinish = 4;

    int backMark = kNoMark;
    const WizardButtons& Buttons() const { return wizardButtons_; }

protected:
    /// Installs the frame on `page` (a dialog whose layout is `layout`) and connects the buttons: Next
    /// and, when `finishAccepts`, the finish button (mark 4) accept the page; help asks the page's topic.
    void InstallFrame(HelpDialog& page, QBoxLayout& layout, const QString& headline,
                      const WizardButtonStates& enabled, bool closingPage, bool finishAccepts,
                      const QString& finishedText = QStringLiteral("&Finished"));
    /// The base dialog's own button row is not part of the page.
    static void RemoveBaseButtons(QDialogButtonBox& row);

    WizardButtons wizardButtons_;
};

/// The start page (8030): produce a new style (choice 0) or import one (choice 1); -1 when neither
/// button is set.
class StyleAssistantStartPage final : public HelpDialog, public WizardPageMarks {
public:
    static constexpr int kDialogId = 8030;
    static constexpr int kIdProduce = 259;
    static constexpr int kIdImport = 260;

    explicit StyleAssistantStartPage(QWidget* parent = nullptr);

    int choice = -1;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    RadioGroup choices_;
};

/// Production step 1 (8038): the style modification dialog on the assistant's page.
class StyleAssistantExamplesPage final : public CStilaenderung, public WizardPageMarks {
public:
    static constexpr int kDialogId = 8038;

    StyleAssistantExamplesPage(const StyleWindowServices& services, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void UpdateOk(bool nameGiven) override;
};

/// Production step 2 (8042): the learning parameters dialog on the assistant's page, with "&Finish",
/// which stores the values like Next but skips the composing defaults.
class StyleAssistantLearningPage final : public CStilparam, public WizardPageMarks {
public:
    static constexpr int kDialogId = 8042;

    explicit StyleAssistantLearningPage(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

/// Production step 3 (8044): the harmonisation options dialog on the assistant's page, its Back and
/// Cancel disabled; "Standard" stays.
class StyleAssistantOptionsPage final : public COptionen, public WizardPageMarks {
public:
    static constexpr int kDialogId = 8044;

    explicit StyleAssistantOptionsPage(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

/// Import step 1 (8032): the style file, chosen with Select (261) into the read-only path box (263);
/// Next is enabled while a path is chosen. The open dialog starts where the last chosen file lies (the
/// program data folder at first).
class StyleAssistantImportFilePage final : public HelpDialog, public WizardPageMarks {
public:
    static constexpr int kDialogId = 8032;
    static constexpr int kIdSelect = 261;
    static constexpr int kIdPath = 263;

    StyleAssistantImportFilePage(StyleFileDialogs& files, QWidget* parent = nullptr);

    std::string path;

    /// The file last chosen on this page in this run of the program.
    static std::string& LastChosenPath();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void OnSelect();

    StyleFileDialogs& files_;
    QLineEdit* path_;
};

/// Import step 2 (8034): the style import dialog on the assistant's page.
class StyleAssistantImportOptionsPage final : public CStilimport, public WizardPageMarks {
public:
    static constexpr int kDialogId = 8034;

    StyleAssistantImportOptionsPage(const Stilliste& catalogue, StyleFileDialogs& files,
                                    QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void UpdateOk(bool nameGiven) override;
};

/// The closing page (8036): the closing message; Finished (the OK button) ends the assistant.
class StyleAssistantClosingPage final : public HelpDialog, public WizardPageMarks {
public:
    static constexpr int kDialogId = 8036;

    explicit StyleAssistantClosingPage(QWidget* parent = nullptr);

    std::string message;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* text_;
};
