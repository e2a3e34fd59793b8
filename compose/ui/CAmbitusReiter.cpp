// One page of the voice-range dialog: the lowest and highest pitch of each voice, stepped with arrows.
#include "compose/ui/CAmbitusReiter.h"

#include "compose/ui/PitchNames.h"
#include "model/ranges/Ambitus.h"
#include "model/ui/DialogSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// Shows one voice-range record as eight pitch fields and writes each arrow step straight into that
// record. The page hands its record pointer to the fields, so page and fields work on the same
// Ambitus and no copy is made here. A step clamps the bound and redraws its own field; loading the
// defaults changes the record behind the fields, so the page then redraws them all. Until a record
// is given, the fields are blank and their arrows are off.
constexpr int kOctave = 12;
/// The limits of soprano and alto (B to b3) and of tenor and bass (D1 to d2).
constexpr int kUpperVoicesLowest = 35;
constexpr int kUpperVoicesHighest = 83;
constexpr int kLowerVoicesLowest = 14;
constexpr int kLowerVoicesHighest = 62;

} // namespace

PitchSpinBox::PitchSpinBox(int voice, bool highest, QWidget* parent)
    : QAbstractSpinBox(parent), voice_(voice), highest_(highest) {
    // Only the arrows change the value: the text cannot be typed over.
    lineEdit()->setReadOnly(true);
    setAccelerated(true);
    setAlignment(Qt::AlignCenter);
}

// Keeps the pointer, not a copy, so the record must stay alive as long as the field can be stepped
// or redrawn.
void PitchSpinBox::SetAmbitus(Ambitus* ambitus) {
    ambitus_ = ambitus;
    Refresh();
}

void PitchSpinBox::Refresh() {
    const std::size_t v = static_cast<std::size_t>(voice_);
    lineEdit()->setText(ambitus_ != nullptr ? QString::fromStdString(PitchName(
                                                  highest_ ? ambitus_->max_pitch[v] : ambitus_->min_pitch[v]))
                                            : QString());
}

QAbstractSpinBox::StepEnabled PitchSpinBox::stepEnabled() const {
    // Every step is offered; the limits hold the value where it must stay.
    return ambitus_ != nullptr ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

void PitchSpinBox::stepBy(int steps) {
    if (ambitus_ == nullptr) {
        return;
    }
    const std::size_t v = static_cast<std::size_t>(voice_);
    // Voices 0 and 1 are soprano and alto, in the order in which the page creates its rows.
    const bool upper = voice_ < 2;
    int& lowest = ambitus_->min_pitch[v];
    int& highest = ambitus_->max_pitch[v];
    if (highest_) {
        const int limit = upper ? kUpperVoicesHighest : kLowerVoicesHighest;
        // The octave rule is applied last and so wins over the limit. With soprano at 60 to 73, a
        // step of -5 gives 68, which is raised to 72.
        highest = std::max(std::min(highest + steps, limit), lowest + kOctave);
    } else {
        const int limit = upper ? kUpperVoicesLowest : kLowerVoicesLowest;
        // Here the octave below the highest tone caps the value first and the voice's floor is
        // applied last. With bass at 20 to 40, a step of -10 gives 10, which is raised to 14.
        lowest = std::max(std::min(highest - kOctave, lowest + steps), limit);
    }
    Refresh();
}

CAmbitusReiter::CAmbitusReiter(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(kPageId));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Lowest tone"), this), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Highest tone"), this), 0, 2, Qt::AlignCenter);
    const char* const names[] = {"Soprano", "Alto", "Tenor", "Bass"};
    for (int v = 0; v < 4; ++v) {
        grid->addWidget(new QLabel(QString::fromLatin1(names[v]), this), v + 1, 0);
        for (int bound = 0; bound < 2; ++bound) {
            auto* field = WithId(new PitchSpinBox(v, bound == 1, this),
                                 kEditIds[static_cast<std::size_t>(v)][static_cast<std::size_t>(bound)]);
            field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("C#22")) + 40);
            // Each voice takes two neighbouring slots, lowest before highest: the tenor's highest
            // tone (v 2, bound 1) is slot 5.
            fields_[static_cast<std::size_t>(2 * v + bound)] = field;
            grid->addWidget(field, v + 1, bound + 1);
        }
    }
    auto* defaults = WithId(new QPushButton(QStringLiteral("Default"), this), kIdDefault);
    connect(defaults, &QPushButton::clicked, this, [this] {
        if (ambitus_ != nullptr) {
            ambitus_->SetDefaults();
            ShowValues();
        }
    });
    grid->addWidget(defaults, 5, 2, Qt::AlignRight);
}

void CAmbitusReiter::SetAmbitus(Ambitus* ambitus) {
    ambitus_ = ambitus;
    for (PitchSpinBox* field : fields_) {
        field->SetAmbitus(ambitus);
    }
}

void CAmbitusReiter::ShowValues() {
    for (PitchSpinBox* field : fields_) {
        field->Refresh();
    }
}
