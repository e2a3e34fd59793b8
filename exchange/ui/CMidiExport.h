// The MIDI export options dialog: time base, starting blank and note length of the file to be written.
#pragma once

#include "exchange/midi/MidiExportOptions.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

/// The dialog "Midi export" (template 702): three edits, each normalised when it loses the focus and
/// all three on OK. The caller presets the options, runs it and reads them back after OK. Help opens
/// the dialog's help page.
class CMidiExport final : public QDialog {
public:
    static constexpr int kTemplateId = 702;

    explicit CMidiExport(QWidget* parent = nullptr);

    /// Shows the options in the edits ("%i", "%i", "%i %").
    void SetOptions(const MidiExportOptions& options);
    const MidiExportOptions& GetOptions() const { return options_; }

    /// OK: the three edits normalised in the order time base, blank, note length.
    void accept() override;

    QLineEdit* GetTimebaseEdit() const { return timebase_; }
    QLineEdit* GetBlankEdit() const { return blank_; }
    QLineEdit* GetNoteLengthEdit() const { return noteLength_; }
    QPushButton* GetHelpButton() const { return help_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NormaliseTimebase();
    void NormaliseBlank();
    void NormaliseNoteLength();

    QLineEdit* timebase_;
    QLineEdit* blank_;
    QLineEdit* noteLength_;
    QPushButton* help_;
    MidiExportOptions options_;
};
