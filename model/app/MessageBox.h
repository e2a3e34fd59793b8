// Message boxes of the core: shown through a presenter the shell installs, logged, silent in batch mode.
#pragma once

#include <string>
#include <string_view>

/// Message-box styles as the callers pass them (the platform's type flags).
inline constexpr unsigned kMbOk = 0x00;
inline constexpr unsigned kMbOkCancel = 0x01;
inline constexpr unsigned kMbAbortRetryIgnore = 0x02;
inline constexpr unsigned kMbYesNoCancel = 0x03;
inline constexpr unsigned kMbYesNo = 0x04;
inline constexpr unsigned kMbRetryCancel = 0x05;
inline constexpr unsigned kMbCancelTryContinue = 0x06;
inline constexpr unsigned kMbButtonsMask = 0x0F;
inline constexpr unsigned kMbIconStop = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
/// A Help button beside the others: it opens the help of the box's prompt context and leaves the box up.
inline constexpr unsigned kMbHelp = 0x4000;

/// The answers (the button pressed).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;

/// Added to a box's help id to give the prompt help context while the box is shown.
inline constexpr unsigned kMessageBoxHelpContextBase = 0x10000;

/// Shows a modal message box and returns the button pressed. The Qt shell implements it; tests give
/// scripted answers. Installed on the application object, which only observes it.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual int Show(const std::string& text, unsigned style, int helpId) = 0;
};

/// Shows `text` with the buttons and icon of `style`. In batch mode shows and logs nothing and returns 0.
/// Otherwise logs "MsgBox<style>: <text>", sets the prompt help context to helpId + 0x10000 while the box
/// is up, logs "BoxRes: <answer>" and returns the answer. Without a presenter the answer is
/// DefaultMessageBoxAnswer(style).
int ShowMessageBox(std::string_view text, unsigned style, int helpId);

/// ShowMessageBox with the text of string-table entry `id`.
int ShowMessageBoxId(int id, unsigned style, int helpId);

/// The answer when no box can be shown although the run is not a batch run: the button that declines
/// or changes nothing (OK for a lone OK button, else Cancel, No or Abort).
int DefaultMessageBoxAnswer(unsigned style);

/// Answers the log module's questions through ShowMessageBox; where no box can be shown (no application,
/// batch mode, no presenter) it answers so that logging stays as it is. The application object installs
/// it as the log's question handler.
int AskLogQuestion(int stringId, const char* text, unsigned style);
