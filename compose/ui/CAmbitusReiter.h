// One page of the voice-range dialog: the lowest and highest pitch of each voice, stepped with arrows.
#pragma once

#include <QAbstractSpinBox>
#include <QWidget>
#include <array>

class Ambitus;

/// A read-only pitch field with arrows: it shows the pitch name of one bound of a voice range and steps
/// the bound within the limits of its voice (each voice spans at least an octave; soprano and alto stay
/// within 35-83, tenor and bass within 14-62). The new value goes into the range at once.
class PitchSpinBox final : public QAbstractSpinBox {
    Q_OBJECT

public:
    PitchSpinBox(int voice, bool highest, QWidget* parent);

    void SetAmbitus(Ambitus* ambitus);
    /// Shows the bound's current value.
    void Refresh();
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int voice_;
    bool highest_;
    Ambitus* ambitus_ = nullptr;
};

/// The page (8055) of one voice-range preset: eight pitch fields (their ids those of the edits; the
/// arrows belong to them) and "Default", which loads the preset's default ranges. It edits the record
/// it is given directly (observed; the caller's working copy).
class CAmbitusReiter final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageId = 8055;
    static constexpr int kIdDefault = 156;
    /// Edit ids per voice: lowest, highest.
    static constexpr std::array<std::array<int, 2>, 4> kEditIds = {
        {{301, 231}, {238, 240}, {242, 244}, {246, 248}}};

    explicit CAmbitusReiter(QWidget* parent = nullptr);

    /// The record the page edits; every field shows its value.
    void SetAmbitus(Ambitus* ambitus);
    Ambitus* GetAmbitus() const { return ambitus_; }

private:
    void ShowValues();

    Ambitus* ambitus_ = nullptr;
    std::array<PitchSpinBox*, 8> fields_{};
};
