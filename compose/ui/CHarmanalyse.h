// The dialog of "Describe harmonies": the part of the score to analyse and the chord schema in use.
#pragma once

#include "model/ui/ComposeDialogSupport.h"

class QComboBox;

/// The modal dialog "Harmonic analysis" (8052). The caller sets the section and the schema of the
/// style in use; the schema list only shows it (disabled: the schema follows the style). After OK the
/// caller reads the section (and the schema, unchanged).
class CHarmanalyse : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8052;

    explicit CHarmanalyse(QWidget* parent = nullptr);

    int section = 0; ///< 0 all, 1 current phrase, 2 selection
    int schema = -1; ///< 0 baroque, 1 romantic, 2 classical, 3 jazz

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    RadioGroup ranges_;
    QComboBox* schemes_;
};
