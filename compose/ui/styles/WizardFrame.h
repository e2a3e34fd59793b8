// The frame every page of the style assistant has: the large headline above the page and the row of
// Help, Back, Next, Cancel and Finished below it.
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

/// Which of the four navigation buttons a page enables.
struct WizardButtonStates {
    bool back = true;
    bool next = true;
    bool cancel = true;
    bool finished = false;
};

/// The buttons of one page. Back, Next, Cancel and the finish button are connected by the page itself.
struct WizardButtons {
    QPushButton* help = nullptr;
    QPushButton* back = nullptr;
    QPushButton* next = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* finished = nullptr;
};

/// Ids of the assistant's controls.
inline constexpr int kIdWizardHeadline = 265;
inline constexpr int kIdWizardBack = 258;
inline constexpr int kIdWizardFinished = 248;
inline constexpr int kIdClosingNext = 264;
/// The headline's character height in pixels.
inline constexpr int kWizardHeadlineHeight = 18;

/// Puts the headline (control 265, the dialog's font at height 18) at the top of `layout` and the
/// navigation row at its bottom, enabled as `enabled` says. On the closing page the finish button is the
/// OK button (id 1) and Next has id 264; on every other page Next is the OK button and the finish button
/// has id 248. Next is the default button, except on the closing page, whose default is Finished.
WizardButtons AddWizardFrame(QDialog& page, QBoxLayout& layout, const QString& headline,
                             const WizardButtonStates& enabled, bool closingPage,
                             const QString& finishedText = QStringLiteral("&Finished"));
