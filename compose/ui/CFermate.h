// The phrasing question: go on although the melody has no fermata?
#pragma once

#include "model/ui/DialogSupport.h"

class QCheckBox;

/// The modal dialog "Phrasing" (160): the warning that a melody without fermatas may be harmonised
/// worse, with "Do not show this message again". OK goes on, Cancel stops; the box is read after
/// either.
class CFermate final : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 160;
    static constexpr int kIdDoNotAsk = 177;

    explicit CFermate(QWidget* parent = nullptr);

    int doNotAsk = 0; ///< the check box, 0 or 1

    void done(int result) override;

protected:
    void OnInitDialog() override;

private:
    QCheckBox* box_;
};
