// The time signature page: the rules by which its combo boxes and radio buttons follow each other.
#include "document/ui/CTaktPage.h"

#include "model/ui/MusicFont.h"
#include "model/ui/MusicGlyphTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Keeps two combo boxes and five radio buttons in step as two views of one time signature, held in
// `numerator` and `denominatorEntry`. A choice in either view first changes these members, then
// ShowCombos or ShowRadios refreshes the other view from them. The two sign metres have negative
// numerators and leave both combo boxes blank. OnKillActive separately turns the check box and the
// upbeat edit into `upbeat`.
constexpr int kEntryCount = 5;
constexpr int kMaxNumerator = 16;
// Entries count from 1 and stand for powers of two, so entry 3 is 1 << 2 = 4.
constexpr int kQuarterEntry = 3;
// Negative values cannot collide with the listed numerators 1 to 16.
constexpr int kCommonTime = -1;
constexpr int kAllaBreve = -2;

/// Numerator and entry a radio button stands for, in the order of kRadioIds.
struct RadioMetre {
    int numerator;
    int entry;
};
// The row number is the radio button's index, which OnRadio uses directly. The sign metres carry
// entry 0, which is no list entry.
constexpr RadioMetre kRadioMetres[] = {{2, 3}, {3, 3}, {4, 3}, {kCommonTime, 0}, {kAllaBreve, 0}};

/// The sign of common time or alla breve from the music font, as a radio button's icon; a null icon
/// when the font cannot be used.
QIcon MetreSignIcon(int code) {
    const MusicFont& font = ShippedMusicFont();
    const MusicGlyph* glyph = FindMusicGlyph(code);
    if (!font.IsLoaded() || glyph == nullptr) {
        return {};
    }
    constexpr int kSide = 24;
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // An em of 32 pixels: the sign stands two staff spaces (16 pixels) high, centred on its origin.
    FillMusicSign(painter, font, glyph->codePoint, 32.0, QPointF(6.0, kSide / 2.0), Qt::black);
    return QIcon(pixmap);
}

QRadioButton* MetreRadio(const char* text, int signCode, const char* fallback, const char* tip) {
    auto* button = new QRadioButton(QString::fromUtf8(text));
    // A code of 0 marks a button with text alone; its fallback and tip are not used.
    if (signCode != 0) {
        const QIcon icon = MetreSignIcon(signCode);
        // Without a usable music font the button would have neither text nor picture, so it gets
        // the fallback character.
        if (icon.isNull()) {
            button->setText(QString::fromUtf8(fallback));
        } else {
            button->setIcon(icon);
            button->setIconSize(QSize(24, 24));
        }
        button->setToolTip(QString::fromUtf8(tip));
    }
    return button;
}

} // namespace

CTaktPage::CTaktPage(QWidget* parent)
    : OptionPage(kDialogId, QStringLiteral("Time signature"), parent),
      numeratorBox_(WithId(new QComboBox, kIdNumerator)),
      denominatorBox_(WithId(new QComboBox, kIdDenominator)), radios_(this),
      reset_(WithId(new QCheckBox(QStringLiteral("Reset Barlines")), kIdResetBarLines)),
      upbeatEdit_(WithId(new QLineEdit, kIdUpbeat)) {
    auto* metre = new QHBoxLayout;
    metre->addWidget(numeratorBox_);
    metre->addWidget(new QLabel(QStringLiteral("/"), this));
    metre->addWidget(denominatorBox_);
    metre->addStretch();
    auto* radioRow = new QHBoxLayout;
    radios_.Add(WithId(MetreRadio("&2/4", 0, "", ""), kRadioIds[0]));
    radios_.Add(WithId(MetreRadio("&3/4", 0, "", ""), kRadioIds[1]));
    radios_.Add(WithId(MetreRadio("&4/4", 0, "", ""), kRadioIds[2]));
    radios_.Add(WithId(MetreRadio("", ':', "C", "Common time"), kRadioIds[3]));
    radios_.Add(WithId(MetreRadio("", ';', "\u00A2", "Alla breve"), kRadioIds[4]));
    for (int i = 0; i < radios_.Count(); ++i) {
        radioRow->addWidget(radios_.Button(i));
        connect(radios_.Button(i), &QRadioButton::clicked, this, [this, i] { OnRadio(i); });
    }
    radioRow->addStretch();
    auto* upbeatRow = new QHBoxLayout;
    upbeatRow->addWidget(new QLabel(QStringLiteral("Upbeat (in 16th)"), this));
    upbeatRow->addWidget(upbeatEdit_);
    upbeatEdit_->setMaximumWidth(80);
    upbeatRow->addStretch();
    // Two frames: what the bar holds, and the bar lines drawn from the upbeat.
    auto* metreFrame = new QGroupBox(this);
    auto* metreColumn = new QVBoxLayout(metreFrame);
    metreColumn->addLayout(metre);
    metreColumn->addLayout(radioRow);
    auto* barLineFrame = new QGroupBox(this);
    auto* barLineColumn = new QVBoxLayout(barLineFrame);
    barLineColumn->addWidget(reset_);
    barLineColumn->addLayout(upbeatRow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(metreFrame);
    layout->addWidget(barLineFrame);
    layout->addStretch();
    connect(numeratorBox_, &QComboBox::activated, this, &CTaktPage::OnNumeratorChosen);
    connect(denominatorBox_, &QComboBox::activated, this, &CTaktPage::OnDenominatorChosen);
    // toggled() reports changes only, so OnInitDialog sets the edit's first enabled state itself.
    connect(reset_, &QCheckBox::toggled, upbeatEdit_, &QLineEdit::setEnabled);
}

int CTaktPage::DenominatorOfEntry(int entry) {
    // Entries 1 to 5 give 1, 2, 4, 8 and 16; an entry outside the list gives 0.
    return entry >= 1 && entry <= kEntryCount ? 1 << (entry - 1) : 0;
}

int CTaktPage::EntryOfDenominator(int denominator) {
    // Exact for the listed denominators, and other values are mapped to a listed one: 3 and 5 give
    // entry 3 (a quarter), 6 gives entry 4 (an eighth). Whatever matches no range, including 0 and
    // negative values, ends at entry 5.
    if (denominator == 1 || denominator == 2) {
        return denominator;
    }
    if (denominator >= 3 && denominator <= 5) {
        return 3;
    }
    if (denominator >= 6 && denominator <= 8) {
        return 4;
    }
    return 5;
}

void CTaktPage::OnInitDialog() {
    for (int n = 1; n <= kMaxNumerator; ++n) {
        numeratorBox_->addItem(QString::number(n));
    }
    for (int entry = 1; entry <= kEntryCount; ++entry) {
        denominatorBox_->addItem(QString::number(DenominatorOfEntry(entry)));
    }
    // Comes after the lists are filled: adding the first item makes Qt select it, and ShowCombos
    // replaces that selection, with a blank if need be.
    ShowCombos();
    ShowRadios();
    upbeatEdit_->setEnabled(reset_->isChecked());
}

// "3/4" stores 3 and entry 3 and selects both in the combo boxes; a sign metre stores entry 0 and
// clears them. The radio buttons need no refresh, since the click came from them.
void CTaktPage::OnRadio(int index) {
    numerator = kRadioMetres[index].numerator;
    denominatorEntry = kRadioMetres[index].entry;
    ShowCombos();
}

void CTaktPage::OnNumeratorChosen(int index) {
    numerator = index + 1;
    // After a sign metre the other box is blank, so it takes its first entry to complete the
    // fraction: choosing 3 then gives 3/1. The activated() signal comes from user action only, so
    // setting the index here does not call the other handler.
    if (denominatorBox_->currentIndex() < 0) {
        denominatorEntry = 1;
        denominatorBox_->setCurrentIndex(0);
    }
    ShowRadios();
}

void CTaktPage::OnDenominatorChosen(int index) {
    denominatorEntry = index + 1;
    // The same completion the other way round: choosing 8 beside a blank numerator gives 1/8.
    if (numeratorBox_->currentIndex() < 0) {
        numerator = 1;
        numeratorBox_->setCurrentIndex(0);
    }
    ShowRadios();
}

void CTaktPage::ShowCombos() {
    const bool signOnly = numerator == kCommonTime || numerator == kAllaBreve;
    const bool listedNumerator = numerator >= 1 && numerator <= kMaxNumerator;
    const bool listedEntry = denominatorEntry >= 1 && denominatorEntry <= kEntryCount;
    // Index -1 shows a blank box. List positions count from 0, so numerator 4 is at index 3.
    numeratorBox_->setCurrentIndex(!signOnly && listedNumerator ? numerator - 1 : -1);
    denominatorBox_->setCurrentIndex(!signOnly && listedEntry ? denominatorEntry - 1 : -1);
}

void CTaktPage::ShowRadios() {
    int checked = -1;
    // Quarter metres map by numerator, 3/4 to button 1; 6/4 has no button and leaves all
    // unchecked.
    if (denominatorEntry == kQuarterEntry) {
        if (numerator >= 2 && numerator <= 4) {
            checked = numerator - 2;
        }
    } else if (numerator == kCommonTime) {
        checked = 3;
    } else if (numerator == kAllaBreve) {
        checked = 4;
    }
    radios_.SetChecked(checked);
}

bool CTaktPage::OnKillActive() {
    // While the check box is off, the edit's text is ignored and -1 records that no reset is
    // wanted.
    if (!reset_->isChecked()) {
        upbeat = -1;
        return true;
    }
    // An empty edit draws the bar lines from the start of the score.
    if (upbeatEdit_->text().trimmed().isEmpty()) {
        upbeat = 0;
        return true;
    }
    // The limits 0 and kMaxUpbeat go to the reader together with `upbeat`, and its verdict becomes
    // the result of this method.
    return ReadIntegerInRange(*upbeatEdit_, 0, kMaxUpbeat, upbeat);
}
