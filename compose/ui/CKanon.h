// The dialog of the canon command: the subject, the entries of the voices and the canon's settings.
#pragma once

#include "compose/ui/FormKompos.h"

#include <array>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

/// The modal dialog "Canon" (8050): the subject and melody voice, the entries in order of entry, each a
/// voice with a form of the subject ("Soprano (Rectus)"), the voices not in use (kept in voice order),
/// the interval of each entry against the one before, the greatest length in bars and whether the
/// accompaniment is varied, with the rhythm buttons of `FormKompos`.
///
/// A plain editor of its public fields, read back after OK. The entries shown at the start come from
/// the entry fields brought into shape first: the entry count bounded to 2-4, then every entry dropped
/// whose voice or form lies outside 0-3 or whose voice entered before. The lists are the working state;
/// they reach the entry fields before every refresh (so that a button's refresh keeps them) and at OK,
/// which refuses fewer than two entries (33062) and a length that is no integer.
class CKanon : public FormKompos {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8050;
    static constexpr int kIdSpareVoices = 280;
    static constexpr int kIdEntries = 281;
    static constexpr int kIdOut = 282;
    static constexpr int kIdIn = 283;
    static constexpr int kIdMaxLength = 284;
    static constexpr int kIdUp = 286;
    static constexpr int kIdDown = 287;
    static constexpr int kIdModifySubject = 291;
    static constexpr int kIdCueInterval = 1038;
    static constexpr int kMaxEntries = 4;

    explicit CKanon(QWidget* parent = nullptr);

    int cueInterval = -1; ///< semitones 0-11 of each entry against the one before; -1 none
    int maxLength = 0;    ///< greatest length in bars
    int entryCount = 0;   ///< 2-4
    std::array<int, kMaxEntries> entryVoice{}; ///< 0 soprano .. 3 bass
    std::array<int, kMaxEntries> entryForm{};  ///< 0 rectus, 1 inversus, 2 retrograde, 3 inverse retrograde

    void accept() override;

protected:
    void OnInitDialog() override;
    void Refresh() override;
    void OnDefaults() override;
    int& Overlap() override { return scratchOverlap_; }
    void KeepEdits() override;

private:
    /// Drops the entries the lists cannot show and bounds their number.
    void NormaliseEntries();
    /// Copies the entrance list into the entry fields.
    void StoreEntries();
    QListWidgetItem* MakeEntry(int voice, int form) const;
    QListWidgetItem* MakeSpare(int voice) const;
    void OnOut();
    void OnIn();
    void OnMove(int step);
    void OnModifySubject();

    QListWidget* entries_;
    QListWidget* spare_;
    QComboBox* intervals_;
    QLineEdit* maxLengthEdit_;
    int scratchOverlap_ = 0;
};
