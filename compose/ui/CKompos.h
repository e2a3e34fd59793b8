// The compose dialog: which part of the score to work on and which voice carries the melody.
#pragma once

#include "model/ui/ComposeDialogSupport.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

/// The modal dialog "Compose" (154) of "Harmonize", "Realize chords" and "Add passing notes", and the
/// base of the larger forms' dialogs, which pass their own dialog id and add their controls to
/// `ExtraLayout`. A plain editor of its public fields: the caller sets them, runs the dialog and reads
/// them back after OK (a radio group with nothing checked gives -1); Cancel leaves them as set.
///
/// The caption follows the command kind; "None" (273) and "Harmoni&ze again" (168) appear only for the
/// realisation of chords; "&Marked section" is offered only for range mode 2 (the caller has a
/// marking); a melody voice outside 0-3 leaves "None" the only choice. "&Options" calls `onOptions`
/// (the view's options command; nothing when unset).
class CKompos : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 154;
    static constexpr int kIdHarmonizeAgain = 168;
    // Command kinds.
    static constexpr int kHarmonize = 0;
    static constexpr int kRealise = 1;
    static constexpr int kPassingNotes = 2;
    /// The index of "None" among the melody-voice radios.
    static constexpr int kNoVoiceIndex = 4;

    explicit CKompos(int dialogId = kDialogId, QWidget* parent = nullptr);

    int rangeMode = 0;      ///< 0 all, 1 current phrase, 2 marked section; -1 none checked at OK
    int harmonizeAgain = 0; ///< 0 or 1
    int kind = 0;           ///< kHarmonize, kRealise or kPassingNotes
    int melodyVoice = 0;    ///< 0-3 soprano to bass, 4 none; -1 none checked at OK
    std::function<void()> onOptions;

    void accept() override;

protected:
    void OnInitDialog() override;
    /// The shared radio update: section, "Harmonize again" (kind 1 only) and the melody voices.
    void UpdateRadios();
    /// Where derived dialogs put their own controls (between the groups and the buttons).
    QVBoxLayout* ExtraLayout() const { return extra_; }

    RadioGroup ranges_;
    RadioGroup voices_;
    QCheckBox* again_;

private:
    QVBoxLayout* extra_;
};
