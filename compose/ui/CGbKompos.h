// The figured-bass dialog: the part of the score to realise and open or close position.
#pragma once

#include "model/ui/ComposeDialogSupport.h"

#include <functional>

class QCheckBox;

/// The modal dialog "Realize figured bass" (8064): the section radios and "Early BC-Style (open
/// position)". A plain editor of its public fields, read back after OK; "&Options" calls `onOptions`.
class CGbKompos : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8064;
    static constexpr int kIdEarlyStyle = 426;

    explicit CGbKompos(int dialogId = kDialogId, QWidget* parent = nullptr);

    int rangeMode = 0;  ///< 0 all, 1 current phrase, 2 marked section; -1 none checked at OK
    int earlyStyle = 0; ///< 0 or 1
    std::function<void()> onOptions;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    RadioGroup ranges_;
    QCheckBox* early_;
};
