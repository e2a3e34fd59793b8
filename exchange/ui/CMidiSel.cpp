// The MIDI track-selection dialog.
#include "exchange/ui/CMidiSel.h"

#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiSelChoices.h"
#include "exchange/ui/MidiTrackPreview.h"
#include "model/ui/QtCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

/// The voice buttons stand on the second line of a row between the channel and the entry, this far
/// right of the channel, and this far apart.
constexpr int kButtonsAfterChannel = 37;
// The boxes are 16 wide, so this step leaves 2 pixels between neighbours.
constexpr int kButtonStep = 18;
// Right end of the horizontal bar; its left end, 0, is the one position where the headings and
// voice buttons are shown.
constexpr int kVoiceBarMaximum = 25;

QStringList ToList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list.push_back(QString::fromStdString(text));
    }
    return list;
}

// Items go in before a caller connects anything, so filling the list triggers no handler. Sixteen
// visible entries let the numerators 1 to 16 show without scrolling.
QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, QRect at) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setGeometry(at);
    combo->setMaxVisibleItems(16);
    return combo;
}

// With a buddy, the letter after "&" in the text becomes a shortcut that moves the focus to that
// control. The control must exist first, which is why combo boxes are made before their labels.
QLabel* MakeLabel(QWidget* parent, const QString& text, QRect at, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(at);
    if (buddy != nullptr) {
        label->setBuddy(buddy);
    }
    return label;
}

} // namespace

// Builds the controls only; they hold no values of the scan until InitDialog has run. The scan
// must outlive the dialog, because the handlers and the painting keep using it.
CMidiSel::CMidiSel(MidiScan& scan, QWidget* parent) : HelpDialog(kDialogId, parent), scan_(scan) {
    setObjectName(QStringLiteral("midisel148"));
    setWindowTitle(QStringLiteral("Midi Tracks. Select import channel"));
    setFixedSize(kWidth, kHeight);
    BuildTopControls();
    BuildTrackList();
    BuildBottomControls();
}

void CMidiSel::BuildTopControls() {
    path_ = new QLineEdit(this);
    path_->setObjectName(QString::fromLatin1(kPathName));
    path_->setReadOnly(true);
    path_->setGeometry(80, 8, 620, 24);
    MakeLabel(this, QStringLiteral("File:"), QRect(10, 8, 68, 24));
    info_ = new QLineEdit(this);
    info_->setObjectName(QString::fromLatin1(kCopyrightName));
    info_->setReadOnly(true);
    info_->setGeometry(80, 36, 440, 24);
    MakeLabel(this, QStringLiteral("Copyright:"), QRect(10, 36, 68, 24));
    format_ = MakeLabel(this, QString(), QRect(600, 36, 40, 24));
    format_->setObjectName(QString::fromLatin1(kFormatName));
    MakeLabel(this, QStringLiteral("Format:"), QRect(540, 36, 58, 24));

    key_ = MakeCombo(this, kKeyName, ToList(midisel::KeyTexts()), QRect(80, 64, 110, 24));
    MakeLabel(this, QStringLiteral("&Key:"), QRect(10, 64, 68, 24), key_);
    QStringList numerators;
    // Entry 0 is numerator 1, so an entry is always one less than the number it shows: 6 stands at
    // entry 5.
    for (int n = 1; n <= 16; ++n) {
        numerators.push_back(QString::number(n));
    }
    numerator_ = MakeCombo(this, kNumeratorName, numerators, QRect(250, 64, 52, 24));
    MakeLabel(this, QStringLiteral("Ti&me:"), QRect(206, 64, 42, 24), numerator_);
    MakeLabel(this, QStringLiteral("/"), QRect(306, 64, 8, 24));
    denominator_ = MakeCombo(this, kDenominatorName,
                             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                              QStringLiteral("8"), QStringLiteral("16")},
                             QRect(316, 64, 52, 24));
    anacrusis_ = MakeCombo(this, kAnacrusisName, ToList(midisel::AnacrusisTexts()), QRect(462, 64, 90, 24));
    MakeLabel(this, QStringLiteral("&Anacrusis:"), QRect(384, 64, 76, 24), anacrusis_);
    auto* icon = MakeLabel(this, QString(QChar(0x2194)), QRect(572, 64, 20, 24));
    icon->setObjectName(QStringLiteral("icon149"));
    icon->setToolTip(QStringLiteral("Stretch"));
    stretch_ = MakeCombo(this, kStretchName, ToList(midisel::StretchTexts()), QRect(594, 64, 60, 24));

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // InitDialog can preset the lists without running these handlers. Each of the two metre lists
    // changes its own half and takes the other from the scan.
    connect(numerator_, &QComboBox::activated, this, [this](int entry) {
        scan_.SetTimeSignature(midisel::NumeratorOfEntry(entry), scan_.GetDenominator());
        OnMetreChanged();
    });
    connect(denominator_, &QComboBox::activated, this, [this](int entry) {
        scan_.SetTimeSignature(scan_.GetNumerator(), midisel::DenominatorOfEntry(entry));
        OnMetreChanged();
    });
    // The entry index itself is the anacrusis value, with no conversion; InitDialog relies on the
    // same when it uses the value as an index.
    connect(anacrusis_, &QComboBox::activated, this, [this](int entry) {
        scan_.SetAnacrusis(entry);
        OnMetreChanged();
    });
    connect(stretch_, &QComboBox::activated, this, [this](int entry) {
        scan_.SetStretch(midisel::StretchOfEntry(entry));
        OnMetreChanged();
    });
    // A new key needs only a repaint, without quantising the tracks again as a change of metre,
    // anacrusis or stretch does.
    connect(key_, &QComboBox::activated, this, [this](int entry) {
        int sharps = 0;
        bool minor = false;
        midisel::KeyOfEntry(entry, sharps, minor);
        scan_.SetKey(sharps, minor);
        update();
    });
}

// Numbers the buttons row by row, four to a row, the same way as their places in buttons_: row 2,
// voice 3 is the first id plus 11.
QString CMidiSel::VoiceButtonName(int row, int voice) {
    return QStringLiteral("check%1").arg(kFirstVoiceButtonId + 4 * row + voice);
}

// Positions are fractions of the dialog's size in integer arithmetic. Where a constant of about
// half the divisor is added, the result is rounded instead of cut off: for a height of 510, 13 *
// 510 / 55 is 120.5, and (6630 + 27) / 55 gives 121, not 120. The preview is painted separately
// from these widgets, so a changed position here has to be checked against DrawMidiTrackPreview.
void CMidiSel::BuildTrackList() {
    const int W = kWidth;
    const int H = kHeight;
    const int x0 = W / 25;
    const int firstY = (13 * H + 27) / 55;
    const int pitch = (12 * H + 50) / 100;
    const int channelX = x0 + W / 14;
    const int buttonX = channelX + kButtonsAfterChannel;
    const char* headings[4] = {"Track", "Channel", "S   A   T   B", "Entry"};
    for (int k = 0; k < 4; ++k) {
        QLabel* heading = MakeLabel(this, QString::fromLatin1(headings[k]), QRect());
        heading->setObjectName(QString::fromLatin1(kHeadingNames[k]));
        const int width = heading->fontMetrics().horizontalAdvance(heading->text()) + 2;
        // "Channel" is centred over the two digits of the channel below it.
        const int x = k == 0   ? x0
                      : k == 1 ? channelX + 9 - width / 2
                      : k == 2 ? buttonX
                               : x0 + (5 * W + 11) / 23;
        // Starts 22 above the first row and is 18 high, which leaves a gap of 4.
        heading->setGeometry(x, firstY - 22, width, 18);
        headings_[static_cast<std::size_t>(k)] = heading;
    }
    // There are buttons for the visible rows only, not for every track. The lambda keeps the row
    // on the screen, and ToggleVoice adds the scroll position at the time of the click, so
    // scrolling needs no new connections.
    for (int row = 0; row < kRows; ++row) {
        for (int voice = 0; voice < 4; ++voice) {
            auto* button = new QCheckBox(this);
            button->setObjectName(VoiceButtonName(row, voice));
            button->setGeometry(buttonX + voice * kButtonStep, firstY + row * pitch + H / 26, 16, 18);
            // Uses clicked and not toggled: UpdateVoiceChecks sets the boxes from code, and
            // toggled would then call ToggleVoice again and change the assignment.
            connect(button, &QCheckBox::clicked, this, [this, row, voice] { ToggleVoice(row, voice); });
            buttons_[static_cast<std::size_t>(row * 4 + voice)] = button;
        }
    }
    rows_ = new QScrollBar(Qt::Vertical, this);
    rows_->setObjectName(QStringLiteral("scroll152"));
    rows_->setGeometry((37 * W + 20) / 40 + 14, firstY, 16, kRows * pitch);
    rows_->setPageStep(2);
    connect(rows_, &QScrollBar::valueChanged, this, &CMidiSel::OnVerticalMoved);
    columns_ = new QScrollBar(Qt::Horizontal, this);
    columns_->setObjectName(QStringLiteral("scroll156"));
    // The bar runs from 8/25 to 37/40 of the width, so its own width is the difference of the two
    // rounded positions.
    columns_->setGeometry((8 * W + 13) / 25, firstY + kRows * pitch + 4,
                          (37 * W + 20) / 40 - (8 * W + 13) / 25, 16);
    columns_->setRange(0, kVoiceBarMaximum);
    columns_->setPageStep(2);
    connect(columns_, &QScrollBar::valueChanged, this, &CMidiSel::OnHorizontalMoved);
}

void CMidiSel::BuildBottomControls() {
    const int y = kHeight - 40;
    const char* voices[4] = {"S", "A", "T", "B"};
    // One list per voice at a step of 112, its letter 14 to the left: for voice 2 the list starts
    // at 312 and the letter at 298.
    for (int v = 0; v < 4; ++v) {
        auto* combo = MakeCombo(this, kStrategyNames[v], ToList(midisel::StrategyTexts(v)),
                                QRect(88 + v * 112, y, 92, 24));
        MakeLabel(this, QString::fromLatin1(voices[v]), QRect(74 + v * 112, y, 12, 24));
        strategies_[static_cast<std::size_t>(v)] = combo;
    }
    // The label names all four lists, but a label has one buddy, so its shortcut leads to the
    // soprano's.
    MakeLabel(this, QStringLiteral("&Strategy"), QRect(10, y, 60, 24), strategies_[0]);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(kWidth - 220, y, 64, 26);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(kWidth - 150, y, 64, 26);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("help"));
    help->setGeometry(kWidth - 80, y, 64, 26);
    connect(ok, &QPushButton::clicked, this, &CMidiSel::accept);
    connect(cancel, &QPushButton::clicked, this, &CMidiSel::reject);
    connect(help, &QPushButton::clicked, this, &HelpDialog::ShowHelp);
}

// Must run before the dialog is shown. It does more than fill the controls: it also writes the
// metre and the stretch back to the scan. Both have to be there before QuantiseTracks, and the
// scroll bar has to be at its start before UpdateVoiceChecks, which works from the first visible
// row.
void CMidiSel::InitDialog() {
    format_->setText(QString::number(scan_.GetFormat()));
    path_->setText(QString::fromStdString(scan_.GetPath()));
    info_->setText(QString::fromStdString(scan_.GetInfoText()));
    // The lists cannot show every metre of a file: the metre shown is the one the import uses.
    const int numeratorEntry = midisel::NumeratorEntry(scan_.GetNumerator());
    const int denominatorEntry = midisel::DenominatorEntry(scan_.GetDenominator());
    numerator_->setCurrentIndex(numeratorEntry);
    denominator_->setCurrentIndex(denominatorEntry);
    // Reads the metre back from the entries, since one with no entry of its own, such as a
    // denominator of 32, would otherwise stay in the scan unseen.
    scan_.SetTimeSignature(midisel::NumeratorOfEntry(numeratorEntry),
                           midisel::DenominatorOfEntry(denominatorEntry));
    key_->setCurrentIndex(midisel::KeyEntry(scan_.GetKey(), scan_.IsMinor()));
    // The scan found an upbeat where the file opens with a short bar of its own metre.
    anacrusis_->setCurrentIndex(scan_.GetAnacrusis());
    // The stretch is not read from the scan: each opening starts with the first entry and a
    // stretch of 2, whatever was set before.
    stretch_->setCurrentIndex(0);
    scan_.SetStretch(2);
    for (int v = 0; v < 4; ++v) {
        strategies_[static_cast<std::size_t>(v)]->setCurrentIndex(scan_.GetStrategy(v));
    }
    // While the ranges and values are set, valueChanged would run the scroll handlers on a
    // half-filled dialog. The blockers last to the end of the method, so what those handlers would
    // do is done by the calls below.
    const QSignalBlocker blockRows(rows_);
    const QSignalBlocker blockColumns(columns_);
    // The bar counts tracks from 1. Should the maximum come out below 1, Qt raises it to the
    // minimum, and the bar simply cannot move.
    rows_->setRange(1, midisel::RowScrollMaximum(scan_.GetTrackCount()));
    rows_->setValue(1);
    columns_->setValue(0);
    ShowTrackColumns(true);
    scan_.QuantiseTracks();
    UpdateVoiceChecks();
}

// Turns the bar's count from 1 into a track index from 0: at value 3 the top row shows track 2.
int CMidiSel::FirstVisibleRow() const {
    return rows_->value() - 1;
}

// A voice has at most one track, while a track may serve several voices. With track 2 in the top
// row, a click in row 1 means track 3: if the voice already has it, the voice is left with none,
// otherwise it moves there from its former track.
void CMidiSel::ToggleVoice(int row, int voice) {
    const int record = FirstVisibleRow() + row;
    scan_.SetVoiceTrack(voice, scan_.GetVoiceTrack(voice) == record ? MidiScan::kNoTrack : record);
    // Qt has already flipped the clicked box; this also clears the box of the voice's former track
    // if that is in view.
    UpdateVoiceChecks();
}

void CMidiSel::ShowTrackColumns(bool show) {
    for (QLabel* heading : headings_) {
        heading->setVisible(show);
    }
    for (int row = 0; row < kRows; ++row) {
        // Row 0 stays visible even for a scan without tracks; the others need a track of their
        // own, so with 3 tracks rows 0 to 2 are shown.
        const bool shown = show && (row == 0 || scan_.GetTrackCount() > row);
        for (int voice = 0; voice < 4; ++voice) {
            VoiceButton(row, voice)->setVisible(shown);
        }
    }
}

// The scan holds the assignment and the boxes merely mirror it. A voice whose track is scrolled
// out of view has no box checked, yet keeps its track.
void CMidiSel::UpdateVoiceChecks() {
    for (int row = 0; row < kRows; ++row) {
        for (int voice = 0; voice < 4; ++voice) {
            VoiceButton(row, voice)->setChecked(scan_.GetVoiceTrack(voice) == FirstVisibleRow() + row);
        }
    }
}

// Quantising comes first, so that the repaint draws the scan in its new state.
void CMidiSel::OnMetreChanged() {
    scan_.QuantiseTracks();
    update();
}

// The rows' text and notes are painted while the boxes are widgets, so both have to follow the
// scroll position. update only schedules the painting, so the order of the two calls does not
// matter.
void CMidiSel::OnVerticalMoved() {
    update();
    UpdateVoiceChecks();
}

void CMidiSel::OnHorizontalMoved() {
    // Once scrolled sideways, the boxes and headings would stand on top of the moved preview, so
    // they show only at position 0.
    ShowTrackColumns(columns_->value() == 0);
    // Repaints just the band from 1/5 to 9/10 of the height: at a height of 500, 350 pixels from y
    // = 100. The controls above and below do not depend on this bar.
    update(QRect(0, height() / 5, width(), height() * 9 / 10 - height() / 5));
}

// The strategies have no handler and reach the scan only here. Metre, key, anacrusis and voice
// choices were written as they were made, so they are in the scan before OK.
void CMidiSel::accept() {
    for (int v = 0; v < 4; ++v) {
        scan_.SetStrategy(v, strategies_[static_cast<std::size_t>(v)]->currentIndex());
    }
    scan_.SetStretch(midisel::StretchOfEntry(stretch_->currentIndex()));
    QDialog::accept();
}

// Paints on the dialog itself, beneath its child widgets, which Qt draws afterwards.
void CMidiSel::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double scale = MidiPreviewScale(height());
    // Shrinks the drawing by the factor handed to the preview, so that it can place things finer
    // than a pixel: at a scale of 4, x = 400 on the canvas lands on pixel 100.
    painter.scale(1.0 / scale, 1.0 / scale);
    QtCanvas canvas(painter);
    DrawMidiTrackPreview(canvas, scan_,
                         MidiPreviewFrame{width(), height(), columns_->value(), FirstVisibleRow(), scale});
}

// Blocks until the dialog closes. The choices come back in the scan itself; the result only tells
// whether OK was pressed.
bool RunMidiSelDialog(MidiScan& scan, QWidget* parent) {
    CMidiSel dialog(scan, parent);
    dialog.InitDialog();
    return dialog.exec() == QDialog::Accepted;
}
