// What the canon and fugue dialogs share: the subject, the rhythms of the document and their buttons.
#pragma once

#include "compose/ui/CKompos.h"

class ComposeDialogHost;
class QGridLayout;
class QLineEdit;
class QPushButton;

/// The base of "Canon" and "Fugue": the subject's range and the melody voice of `CKompos` (no "None",
/// no "Harmonize again"), "Vary accompaniment" (278), the document's harmonisation rhythm (312) and
/// variation rhythm (279) by name, "&Determine" (157), "&Variation style" (33105, enabled only while
/// the accompaniment is varied) and the button of the defaults (156).
///
/// The buttons that change the document's options run through `host`, which is the view that opened
/// the dialog, and the dialog refreshes itself afterwards; "&Options" does the same (the base's
/// `onOptions` is the dialog's own). Without a host the rhythms show nothing and the buttons do nothing.
class FormKompos : public CKompos {
    Q_OBJECT

public:
    static constexpr int kIdVaryAccompaniment = 278;
    static constexpr int kIdVariationRhythm = 279;
    static constexpr int kIdHarmonyRhythm = 312;
    static constexpr int kIdDetermine = 157;
    static constexpr int kIdVariationStyle = 33105;
    static constexpr int kIdDefaults = 156;

    int varyAccompaniment = 0; ///< 0 or 1
    int rangeStart = 0;        ///< the subject's range in 1/48 units, for "&Determine"
    int rangeEnd = 0;
    ComposeDialogHost* host = nullptr; ///< the view's buttons and document (observed)

protected:
    /// `texts`: the three range radios; `determine`: the text of "&Determine"; `defaults`: the text of
    /// the button that sets the defaults.
    FormKompos(int dialogId, const char* const (&ranges)[3], const char* determine, const char* defaults,
               QWidget* parent);

    /// Shows every field in the controls.
    virtual void Refresh() = 0;
    /// Sets the dialog's defaults and refreshes.
    virtual void OnDefaults() = 0;
    /// The subject overlap that "&Determine" may change.
    virtual int& Overlap() = 0;
    /// Called before a button changes the document's options, so that what the lists show survives the
    /// refresh that follows.
    virtual void KeepEdits() {}

    /// The data exchange of the base, without its caption and its "None".
    void InitCompose();
    /// Refresh of the rhythm names, the box and "&Variation style".
    void RefreshRhythms();
    /// The rhythm controls as a block of rows: the box, the two rhythm names and "&Determine".
    QGridLayout* RhythmRows() const { return rhythmRows_; }
    /// Reads the box into the field (the data exchange at OK).
    void TakeVaryAccompaniment();

private:
    /// Runs one of the host's commands and refreshes.
    template <class Command>
    void RunOnHost(Command command);

    QCheckBox* varyBox_;
    QLineEdit* harmonyRhythm_;
    QLineEdit* variationRhythm_;
    QPushButton* variationStyle_;
    QGridLayout* rhythmRows_;
};
