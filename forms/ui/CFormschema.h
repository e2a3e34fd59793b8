// The template page of the fugue template editor: a template's name, voice count, metre and subject.
#pragma once

#include "forms/editor/FormschemataNodeData.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

/// The page "template" (8057) of the editor: shows a template's head (`LoadFrom`) and writes what it
/// shows back (`SaveTo`). A voice count, numerator or denominator the lists have no entry for shows no
/// selection and is kept by `SaveTo`. The duration button measures in the metre chosen in the lists.
class CFormschema : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8057;
    static constexpr int kIdName = 354;
    /// The list of the number of voices.
    static constexpr int kIdVoices = 154;
    /// The metre's numerator and denominator lists.
    static constexpr int kIdNumerator = 358;
    static constexpr int kIdDenominator = 359;
    /// The subject's length field and the button that opens its length dialog.
    static constexpr int kIdSubject = 125;
    static constexpr int kIdDurationButton = 8023;

    explicit CFormschema(QWidget* parent = nullptr);

    void LoadFrom(const FormschemaData& record);
    void SaveTo(FormschemaData& record) const;
    /// Runs the duration dialog for the subject length in the metre chosen.
    void OnDuration();

private:
    Taktart ChosenMetre() const;

    QLineEdit* name_;
    QComboBox* voices_;
    QComboBox* numerator_;
    QComboBox* denominator_;
    QLineEdit* subject_;
    FormschemaData shown_; ///< the record shown last: what a list without selection stands for
};
