// The dialog of the fugue command: the subject, the template, the voices of the template and the
// subject overlap.
#pragma once

#include "compose/ui/FormKompos.h"

#include <array>

class Formschemaliste;
class QComboBox;
class QLineEdit;

/// The modal dialog "Fugue" (8056): the subject and melody voice, the fugue template (its display name)
/// from `templates`, the score voice of each template voice (a list per voice the chosen template has;
/// the others are hidden), the subject overlap in sixteenths ("..." enters it as bars, beats and
/// sixteenths of the document's metre) and whether the accompaniment is varied, with the rhythm
/// buttons of `FormKompos`. "&Edit" runs the template editor through the host, fills the list again and
/// selects the first template whose display name begins with the name the editor reports (or, when it
/// reports none, the name chosen before), else the first.
///
/// A plain editor of `fields`, read back after OK. At the start a template index outside the
/// list shows the first template, and a voice allocation outside 0-3 shows the list's own voice (the
/// first list soprano, the second alto, ...), so that OK gives a voice for every list shown. An empty
/// template list shows all four voice lists and gives -1 as the template. OK refuses an overlap that is
/// no integer, or that leaves no subject of the range and melody voice chosen (the host's
/// `LongestSubjectOverlap`, named in the message); the same score voice may be allocated twice.
class CFuge : public FormKompos {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8056;
    static constexpr int kIdTemplate = 310;
    static constexpr int kIdFirstVoiceList = 311;
    static constexpr int kIdOtherVoiceLists = 1039; ///< the 2nd to 4th list: 1039-1041
    static constexpr int kIdOverlap = 348;
    static constexpr int kIdDuration = 391;
    static constexpr int kIdEdit = 158;
    static constexpr int kVoiceLists = 4;

    explicit CFuge(QWidget* parent = nullptr);

    /// The id of voice list k (0-3).
    static int VoiceListId(int k) { return k == 0 ? kIdFirstVoiceList : kIdOtherVoiceLists + k - 1; }

    /// The dialog's fields: the subject, the score voice of each template voice, the template's index
    /// in `templates` (-1 none) and the subject overlap in sixteenths.
    FugeFields fields;
    Formschemaliste* templates = nullptr; ///< the list offered (observed)

    void accept() override;

protected:
    void OnInitDialog() override;
    void Refresh() override;
    void OnDefaults() override;
    FormFields& Form() override { return fields; }
    int& Overlap() override { return fields.overlap; }

private:
    void FillTemplates();
    int TemplateCount() const;
    /// Voices of the template at the template index; all four without one.
    int ShownVoiceLists() const;
    void OnEdit();
    void OnDuration();

    QComboBox* templateList_;
    std::array<QComboBox*, kVoiceLists> voiceLists_{};
    QLineEdit* overlapEdit_;
};
