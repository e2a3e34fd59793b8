// The "Music Additional Options" dialog.
#include "exchange/ui/CMusikIO.h"

#include "model/app/MessageBox.h"
#include "model/app/MusikIOSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

namespace {

const QStringList kNoteValues = {QStringLiteral("none"),   QStringLiteral("semibreve"),
                                 QStringLiteral("minim"),  QStringLiteral("crotchet"),
                                 QStringLiteral("quaver"), QStringLiteral("semiquaver")};

/// Pixels between two sharp boxes beyond the boxes' own width.
constexpr int kSharpGap = 10;

void SetChecked(QCheckBox* box, int value) {
    box->setChecked(value != 0);
}

int Checked(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

} // namespace

std::array<SketchKey, 7> KeySketchOutlines(const SketchRect& first, const SketchRect& last) {
    const int a = (last.left - first.left + 2) / 5;
    const int gap = std::max((a + 2) / 4, 3);
    const int w = a - gap;
    const int total = last.right + w - first.left + 1;
    const int h = first.bottom - first.top;
    const int height = (7 * h + 2) / 4;
    const int y = first.top + (h + 4) / 8;
    const int x0 = first.left - w / 2;
    std::array<SketchKey, 7> keys{};
    for (int k = 0; k < 7; ++k) {
        keys[static_cast<std::size_t>(k)] = {x0 + total * k / 7, y, w, height};
    }
    return keys;
}

/// The row of sharp boxes, as large as their tick squares and evenly spaced, with the sketch of seven
/// keys behind them, whose size follows from the first and the last box: each box stands between two
/// keys, as a black key does.
class CMusikIO::KeySketch final : public QWidget {
public:
    KeySketch(std::array<QCheckBox*, 5>& boxes, QWidget* parent) : QWidget(parent), boxes_(boxes) {
        for (std::size_t k = 0; k < boxes_.size(); ++k) {
            boxes_[k] = new QCheckBox(this);
            boxes_[k]->setObjectName(QString::fromLatin1(kSharpNames[k]));
        }
        const QSize box = BoxSize();
        const int a = box.width() + kSharpGap;
        for (std::size_t k = 0; k < boxes_.size(); ++k) {
            boxes_[k]->setGeometry(kMargin + static_cast<int>(k) * a, kMargin, box.width(), box.height());
        }
        // The keys start half a key left of the first box, end a key right of the last one and reach 7/4
        // box heights down.
        setFixedSize(2 * kMargin + 6 * a + box.width(),
                     kMargin + (7 * box.height() + 2) / 4 + box.height() / 2 + 2);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const auto edges = [](const QRect& r) {
            return SketchRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        };
        QPainter painter(this);
        const QPen white(Qt::white, 1);
        const QPen grey(Qt::gray, 1);
        for (const SketchKey& key :
             KeySketchOutlines(edges(boxes_.front()->geometry()), edges(boxes_.back()->geometry()))) {
            painter.setPen(white);
            painter.drawPolyline(QPolygon(
                {QPoint(key.x + key.width, key.y), QPoint(key.x, key.y), QPoint(key.x, key.y + key.height)}));
            painter.setPen(grey);
            painter.drawPolyline(
                QPolygon({QPoint(key.x, key.y + key.height), QPoint(key.x + key.width, key.y + key.height),
                          QPoint(key.x + key.width, key.y)}));
        }
    }

private:
    static constexpr int kMargin = 8;

    /// The size of a check box's tick square in the current style.
    QSize BoxSize() const {
        const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, boxes_[0]);
        const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, boxes_[0]);
        return {std::max(w, 8), std::max(h, 8)};
    }

    std::array<QCheckBox*, 5>& boxes_;
};

CMusikIO::CMusikIO(QWidget* parent) : HelpDialog(kDialogId, parent) {
    setObjectName(QStringLiteral("musikio135"));
    setWindowTitle(QStringLiteral("Music Additional Options"));

    auto* playback = new QGroupBox(QStringLiteral("&Playback"), this);
    playInput_ = new QCheckBox(QStringLiteral("Playback note entry"), playback);
    playInput_->setObjectName(QString::fromLatin1(kPlayInputName));
    lingering_ = new QLineEdit(playback);
    lingering_->setObjectName(QString::fromLatin1(kLingeringName));
    lingering_->setMaxLength(6);
    lingering_->setFixedWidth(lingering_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    jumpBack_ = new QCheckBox(QStringLiteral("Return cursor to start after playback"), playback);
    jumpBack_->setObjectName(QString::fromLatin1(kJumpBackName));
    auto* lingeringRow = new QHBoxLayout;
    lingeringRow->addWidget(playInput_);
    lingeringRow->addSpacing(12);
    lingeringRow->addWidget(new QLabel(QStringLiteral("Lingering"), playback));
    lingeringRow->addWidget(lingering_);
    lingeringRow->addWidget(new QLabel(QStringLiteral("ms"), playback));
    lingeringRow->addStretch();
    auto* playbackLayout = new QVBoxLayout(playback);
    playbackLayout->addLayout(lingeringRow);
    playbackLayout->addWidget(jumpBack_);

    auto* entry = new QGroupBox(QStringLiteral("&Entry"), this);
    auto* sharpLabel = new QLabel(QStringLiteral("Alteration with &sharp:"), entry);
    auto* sketch = new KeySketch(sharps_, entry);
    sharpLabel->setBuddy(sharps_[0]);
    auto* entryLayout = new QHBoxLayout(entry);
    entryLayout->addWidget(sharpLabel);
    entryLayout->addWidget(sketch);
    entryLayout->addStretch();

    auto* rhythm = new QGroupBox(QStringLiteral("Rhythmic entry"), this);
    dotted_ = new QComboBox(rhythm);
    dotted_->setObjectName(QString::fromLatin1(kShortestDottedName));
    dotted_->addItems(kNoteValues);
    rest_ = new QComboBox(rhythm);
    rest_->setObjectName(QString::fromLatin1(kShortestRestName));
    rest_->addItems(kNoteValues);
    swap_ = new QCheckBox(QStringLiteral("Swap &Z and Y"), rhythm);
    swap_->setObjectName(QString::fromLatin1(kSwapName));
    through_ = new QCheckBox(QStringLiteral("Pass on to playback"), rhythm);
    through_->setObjectName(QString::fromLatin1(kThroughName));
    smooth_ = new QCheckBox(QStringLiteral("&Level tempo changes"), rhythm);
    smooth_->setObjectName(QString::fromLatin1(kSmoothName));
    auto* dottedLabel = new QLabel(QStringLiteral("Shortest dotted &note"), rhythm);
    dottedLabel->setBuddy(dotted_);
    auto* restLabel = new QLabel(QStringLiteral("Shortest &rest"), rhythm);
    restLabel->setBuddy(rest_);
    auto* rhythmLayout = new QGridLayout(rhythm);
    rhythmLayout->addWidget(dottedLabel, 0, 0);
    rhythmLayout->addWidget(dotted_, 0, 1);
    rhythmLayout->addWidget(swap_, 0, 2);
    rhythmLayout->addWidget(restLabel, 1, 0);
    rhythmLayout->addWidget(rest_, 1, 1);
    rhythmLayout->addWidget(through_, 1, 2);
    rhythmLayout->addWidget(smooth_, 2, 2);
    rhythmLayout->setColumnMinimumWidth(1, dotted_->sizeHint().width());
    rhythmLayout->setHorizontalSpacing(16);

    QDialogButtonBox* buttons = MakeButtons();
    connect(playInput_, &QCheckBox::toggled, this, &CMusikIO::EnableLingering);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(playback);
    layout->addWidget(entry);
    layout->addWidget(rhythm);
    layout->addWidget(buttons);
}

void CMusikIO::FromSettings(const MusikIOSettings& settings) {
    shortestRest = settings.shortestRest;
    shortestDotted = settings.shortestDotted;
    for (std::size_t k = 0; k < sharp.size(); ++k) {
        sharp[k] = settings.spelling[static_cast<std::size_t>(MusikIOSettings::kBlackKeys[k])] == 1 ? 1 : 0;
    }
    swapZY = settings.swapYZ ? 1 : 0;
    midiThrough = settings.midiThrough ? 1 : 0;
    smooth = settings.smooth ? 1 : 0;
    playInput = settings.playInput ? 1 : 0;
    jumpBack = settings.jumpBack ? 1 : 0;
    reverberation = settings.reverberation;
}

void CMusikIO::ToSettings(MusikIOSettings& settings) const {
    settings.shortestRest = shortestRest;
    settings.shortestDotted = shortestDotted;
    for (std::size_t k = 0; k < sharp.size(); ++k) {
        settings.spelling[static_cast<std::size_t>(MusikIOSettings::kBlackKeys[k])] = sharp[k] != 0 ? 1 : -1;
    }
    settings.swapYZ = swapZY != 0;
    settings.midiThrough = midiThrough != 0;
    settings.smooth = smooth != 0;
    settings.playInput = playInput != 0;
    settings.jumpBack = jumpBack != 0;
    settings.reverberation = reverberation;
}

void CMusikIO::InitDialog() {
    // A stored index outside the lists shows no choice, as a drop-down list does.
    rest_->setCurrentIndex(shortestRest >= 0 && shortestRest < rest_->count() ? shortestRest : -1);
    dotted_->setCurrentIndex(shortestDotted >= 0 && shortestDotted < dotted_->count() ? shortestDotted : -1);
    for (std::size_t k = 0; k < sharps_.size(); ++k) {
        SetChecked(sharps_[k], sharp[k]);
    }
    SetChecked(swap_, swapZY);
    SetChecked(through_, midiThrough);
    SetChecked(smooth_, smooth);
    SetChecked(playInput_, playInput);
    SetChecked(jumpBack_, jumpBack);
    lingering_->setText(QString::number(reverberation));
    EnableLingering();
}

void CMusikIO::showEvent(QShowEvent* event) {
    InitDialog();
    QDialog::showEvent(event);
}

void CMusikIO::EnableLingering() {
    lingering_->setEnabled(playInput_->isChecked());
}

void CMusikIO::accept() {
    bool isNumber = false;
    const int value = lingering_->text().trimmed().toInt(&isNumber);
    const bool valid = isNumber && value >= kMinLingering && value <= kMaxLingering;
    // A greyed-out field cannot be corrected, so it cannot refuse OK: it keeps the old time instead.
    if (!valid && lingering_->isEnabled()) {
        ShowMessageBox(isNumber ? "Please enter an integer between " + std::to_string(kMinLingering) +
                                      " and " + std::to_string(kMaxLingering) + "."
                                : std::string("Please enter an integer."),
                       kMbIconExclamation, 0);
        lingering_->setFocus();
        lingering_->selectAll();
        return;
    }
    if (valid) {
        reverberation = value;
    }
    shortestRest = rest_->currentIndex();
    shortestDotted = dotted_->currentIndex();
    for (std::size_t k = 0; k < sharps_.size(); ++k) {
        sharp[k] = Checked(sharps_[k]);
    }
    swapZY = Checked(swap_);
    midiThrough = Checked(through_);
    smooth = Checked(smooth_);
    playInput = Checked(playInput_);
    jumpBack = Checked(jumpBack_);
    QDialog::accept();
}
