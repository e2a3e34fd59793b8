// What the property pages of the template editor share: their lists, digit fields, duration buttons
// and the base of the four part pages.
#pragma once

#include "forms/editor/FormschemataNodeData.h"
#include "model/values/Taktart.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace formpage {

/// "1. Voice" to "4. Voice".
void FillVoiceList(QComboBox& list);
/// "Major", "Minor", "unchanged", "Change between major/minor".
void FillModeList(QComboBox& list);
/// "First position" to "Seventh position".
void FillPositionList(QComboBox& list);
/// "unchanged", "Augmentation".
void FillNoteValueList(QComboBox& list);
/// The twelve intervals from the prime, or the eleven from the minor second.
void FillIntervalList(QComboBox& list, bool withPrime);
/// "no pedal point" (when asked) and "1. Semitone step" to "12. Semitone step".
void FillPedalPointList(QComboBox& list, bool withNone);
/// The entries of `texts` in order.
void FillList(QComboBox& list, const std::vector<QString>& texts);

/// Shows entry `index`, or no selection when the list has no such entry.
void ShowIndex(QComboBox& list, int index);
/// The chosen entry's index; -1 without a selection.
int ChosenIndex(const QComboBox& list);

/// A field that takes digits only.
QLineEdit* DigitEdit(QWidget* parent, int id);
/// The number a field's text begins with (0 when none; held at the limits of int).
int ReadNumber(const QLineEdit& edit);
/// |value| as text, held at the largest int.
QString MagnitudeText(int value);

/// A drop-down list (no typing), without selection until a record is shown.
QComboBox* DropDown(QWidget* parent, int id);
QCheckBox* CheckBox(QWidget* parent, int id, const QString& text);
/// A duration button "..." that runs the duration dialog for `field` with the time signature `metre`
/// gives at the click.
QPushButton* DurationButton(QWidget* parent, int id, QLineEdit& field, std::function<Taktart()> metre);
/// Runs the duration dialog on the field's number in `metre`; after OK writes the total back.
void RunDuration(QWidget* parent, QLineEdit& field, const Taktart& metre);

/// A row of the page's grid: the label, the control and what follows it ("16th", a button).
void AddRow(QGridLayout& grid, int row, const QString& label, QWidget* control, QWidget* extra = nullptr,
            QWidget* button = nullptr);

} // namespace formpage

/// A property page of one part kind: a child window without caption that shows a part record
/// (`LoadFrom`) and writes what it shows back into one (`SaveTo`, which leaves every other field). A
/// list that has no entry for a value shows no selection, and `SaveTo` then keeps the record's value,
/// so that looking at a part never changes it. The editor sets `timeSignature` (the template's) before
/// each `LoadFrom`; the duration buttons use it.
class FormteilPage : public QWidget {
    Q_OBJECT

public:
    /// The page's length field and the button that opens the length dialog for it.
    static constexpr int kIdDuration = 125;
    static constexpr int kIdDurationButton = 8023;
    /// The "Active voices" check boxes, voices 0 to 3.
    static constexpr int kIdActiveVoices[4] = {370, 373, 372, 374};

    FormteilPage(int dialogId, QWidget* parent);

    int DialogId() const { return dialogId_; }
    virtual void LoadFrom(const FormteilData& record) = 0;
    virtual void SaveTo(FormteilData& record) const = 0;

    Taktart timeSignature{4, 4};

protected:
    /// The group "Active voices" with check boxes 370, 373, 372, 374 for voices 0 to 3.
    QGroupBox* MakeActiveVoices(const std::array<const char*, 4>& texts);
    void LoadActiveVoices(const FormteilData& record);
    void SaveActiveVoices(FormteilData& record) const;

    std::array<QCheckBox*, 4> activeVoices_{};

private:
    int dialogId_;
};
