// The dialog of the voice-leading examination: range, a new harmonic analysis and its chord scheme.
#pragma once

#include "model/ui/ComposeDialogSupport.h"

class QCheckBox;
class QComboBox;

/// The modal dialog "Examine composition" (8066). A plain editor of its public fields, read back after
/// OK. The chord-scheme list is enabled only while "Newly analyze harmonies" is on; with nothing chosen
/// OK gives -1.
class CStimmfAnalyse : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8066;
    static constexpr int kIdReanalyse = 168;

    explicit CStimmfAnalyse(QWidget* parent = nullptr);

    int rangeMode = 0;    ///< 0 all, 1 current phrase, 2 marked section
    int reanalyse = 0;    ///< 0 or 1
    int chordScheme = -1; ///< 0 baroque, 1 romantic, 2 classical, 3 jazz; -1 none chosen

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    RadioGroup ranges_;
    QCheckBox* reanalyseBox_;
    QComboBox* schemes_;
};
