// The part pages of the fugue template editor: subject entry, canon, sequence and fermata interlude.
#pragma once

#include "forms/ui/FormPageSupport.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class SpinEdit;

/// What the subject, canon and sequence pages share, the controls of the subject variant a part plays:
/// mode, answer, inversion, note value, the duration with its sign list (the second entry's text by
/// id), position and pedal point, and the active voices.
class VariantPage : public FormteilPage {
    Q_OBJECT

public:
    /// The length's sign, the position list and the pedal-point list.
    static constexpr int kIdDurationSign = 366;
    static constexpr int kIdPosition = 363;
    static constexpr int kIdPedal = 369;

    VariantPage(int dialogId, int secondSignId, QWidget* parent);

protected:
    void LoadVariant(const FormteilData& record);
    void SaveVariant(FormteilData& record) const;
    /// No list chosen until a record is shown.
    void ClearLists();

    QComboBox* mode_;
    QCheckBox* comes_;
    QCheckBox* inversion_;
    QComboBox* noteValue_;
    QLineEdit* duration_;
    QComboBox* durationSign_;
    QComboBox* position_;
    QComboBox* pedal_;
};

/// The page of a subject entry (8058).
class CFormteilThema : public VariantPage {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8058;
    /// The list of the voice that carries the subject.
    static constexpr int kIdVoice = 360;
    /// The stretto field, its sign and the button that opens its length dialog.
    static constexpr int kIdStretto = 349;
    static constexpr int kIdStrettoSign = 368;
    static constexpr int kIdStrettoButton = 8024;

    explicit CFormteilThema(QWidget* parent = nullptr);
    void LoadFrom(const FormteilData& record) override;
    void SaveTo(FormteilData& record) const override;
    /// The subject voice's check box ticked and disabled, the other three enabled as they are.
    void UpdateVoiceChecks();

private:
    QComboBox* voice_;
    QCheckBox* leading_;
    QComboBox* interval_;
    QLineEdit* stretto_;
    QComboBox* strettoSign_;
};

/// What the canon and the sequence page share beside the variant: the start voice and the number of
/// entries with its arrows.
class EpisodePage : public VariantPage {
    Q_OBJECT

public:
    /// The field of the number of repetitions.
    static constexpr int kIdCount = 126;

    EpisodePage(int dialogId, QWidget* parent);

protected:
    void LoadEpisode(const FormteilData& record);
    void SaveEpisode(FormteilData& record) const;
    /// Adds the rows after the kind's own ones, from `row` on.
    void AddEpisodeRows(int row);

    QComboBox* startVoice_;
    SpinEdit* count_;
};

/// The page of a canon interlude (8059).
class CFormteilKanon : public EpisodePage {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8059;
    static constexpr int kIdStartInterval = 379;
    static constexpr int kIdEntryInterval = 1038;

    explicit CFormteilKanon(QWidget* parent = nullptr);
    void LoadFrom(const FormteilData& record) override;
    void SaveTo(FormteilData& record) const override;

private:
    QComboBox* startInterval_;
    QComboBox* entryInterval_;
};

/// The page of a sequence interlude (8060).
class CFormteilSequenz : public EpisodePage {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8060;
    static constexpr int kIdDegree = 380;
    static constexpr int kIdDirection = 381;

    explicit CFormteilSequenz(QWidget* parent = nullptr);
    void LoadFrom(const FormteilData& record) override;
    void SaveTo(FormteilData& record) const override;

    /// The entry of list 381 for a `Richtung`: 3, 2, 1, -1, -2, -3 (0 shows as 1); -1 for none.
    static int DirectionIndex(int richtung);
    /// The `Richtung` of entry `index` of list 381.
    static int DirectionOf(int index);

private:
    QComboBox* interval_;
    QComboBox* degree_;
    QComboBox* direction_;
};

/// The page of a fermata interlude (8061).
class CFormteilFermate : public FormteilPage {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8061;
    /// The list of the fermata chord's root.
    static constexpr int kIdRoot = 383;

    explicit CFormteilFermate(QWidget* parent = nullptr);
    void LoadFrom(const FormteilData& record) override;
    void SaveTo(FormteilData& record) const override;

private:
    QComboBox* root_;
    QComboBox* mode_;
    QLineEdit* duration_;
};
