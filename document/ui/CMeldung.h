// A question with the answers "Yes", "Yes, all", "No", "No, none" and "Cancel".
#pragma once

#include "model/ui/DialogSupport.h"

#include <string>

class QLabel;

/// Dialog 8028 "Message". The caller sets `caption` and `message`, runs the dialog and takes `answer`
/// only when it ended with OK: each of the four answer buttons stores its answer and closes the dialog
/// with OK; Cancel and the close box end it without an answer. Both texts are shown as plain text.
class CMeldung : public HelpDialog {
public:
    static constexpr int kDialogId = 8028;
    static constexpr int kIdText = 257;

    enum Answer { kNoAnswer = 0, kYes = 1, kYesAll = 2, kNo = 3, kNoNone = 4 };

    explicit CMeldung(QWidget* parent = nullptr);

    std::string message;
    std::string caption;
    int answer = kNoAnswer;

protected:
    void OnInitDialog() override;

private:
    QLabel* text_;
};
