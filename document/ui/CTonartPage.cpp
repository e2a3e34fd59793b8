// The key page: placement, the key buttons, the keys it answers and the small staff.
#include "document/ui/CTonartPage.h"

#include "document/ui/COwnRadioButton.h"
#include "model/ui/MusicFont.h"
#include "model/ui/MusicGlyphTable.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Lets the user choose a key signature on a circle of picture buttons and draws it on a small
// staff. The checked button is the only record of the current choice: clicks, the L and R buttons
// and key presses all end in SelectKeyButton, whose repaint makes PaintStaff read the checked
// index again. OnInitDialog loads the pictures first, since their size decides where the controls
// go. Direction and mode are read back in OnKillActive, but key changes only in OnOK.
constexpr int kMostSharps = 7;

/// Where each key button lies: dx from the picture's left edge, dy from the page's top.
struct KeyPlace {
    int dx;
    int dy;
};
// The order is that of the button indices. The sharps run clockwise from the top (0) past the
// bottom (6), and the flats, 8 to 14, climb back up the left side.
constexpr KeyPlace kKeyPlaces[kKeyButtonCount] = {{166, 45},  {221, 59},  {262, 100}, {277, 156}, {262, 211},
                                                  {232, 271}, {166, 289}, {99, 271},  {210, 233}, {165, 245},
                                                  {120, 233}, {69, 211},  {55, 156},  {69, 100},  {110, 59}};

/// Half staff spaces below the top line of the n-th sharp and of the n-th flat of a signature.
constexpr int kSharpSteps[] = {2, 5, 1, 4, 7, 3, 6};
constexpr int kFlatSteps[] = {6, 3, 7, 4, 8, 5, 9};

/// The letters that choose a key directly, with the button index they choose.
struct KeyLetter {
    int key;
    int index;
};
constexpr KeyLetter kKeyLetters[] = {
    {Qt::Key_C, 0}, {Qt::Key_G, 1}, {Qt::Key_D, 2}, {Qt::Key_F, 14}, {Qt::Key_B, 13}};

/// The music font's em on the small staff: four staff spaces of 6 pixels.
constexpr double kStaffEm = 24.0;
// The clef's x is relative to the staff's x0, but its y is a fixed page coordinate on the fourth
// staff line, so it must move together with kStaffLines.
constexpr int kClefX = 10;
constexpr int kClefY = 173;
// The button places and staff lines are measured from the page's top, not from the picture, so
// changing this alone would shift the circle away from them.
constexpr int kPictureTop = 10;

QRadioButton* PlainRadio(const char* text, int id, QWidget* parent) {
    return WithId(new QRadioButton(QString::fromLatin1(text), parent), id);
}

} // namespace

CTonartPage::CTonartPage(QWidget* parent)
    : OptionPage(kDialogId, QStringLiteral("Key"), parent), directions_(this), modes_(this),
      directionFrame_(WithId(new QGroupBox(QStringLiteral("Direction"), this), 316)),
      modeFrame_(WithId(new QGroupBox(this), 317)),
      left_(WithId(new QPushButton(QStringLiteral("L"), this), kIdLeft)),
      right_(WithId(new QPushButton(QStringLiteral("R"), this), kIdRight)) {
    // The frames are made first, so that the radio buttons placed over them lie above them.
    directions_.Add(PlainRadio("up", kIdUp, this));
    directions_.Add(PlainRadio("down", kIdUp + 1, this));
    directions_.Add(PlainRadio("do not transpose", kIdUp + 2, this));
    modes_.Add(PlainRadio("major", kIdMajor, this));
    modes_.Add(PlainRadio("minor", kIdMajor + 1, this));
    connect(left_, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(right_, &QPushButton::clicked, this, [this] { Step(1); });
    for (int i = 0; i < kKeyButtonCount; ++i) {
        // Ids follow the index without gaps; SelectKeyButton relies on this to turn an id back
        // into a button.
        auto* button = WithId(new COwnRadioButton(this), kIdFirstKey + i);
        // Only the first button is reached with Tab; the keys step between them.
        button->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::NoFocus);
        connect(button, &COwnRadioButton::clicked, this, [this, i] { SelectKeyButton(kIdFirstKey + i); });
        keys_[static_cast<std::size_t>(i)] = button;
    }
    // With the standard picture this is 402 by 456, which leaves 10 pixels below the direction
    // frame that PlaceControls ends at 446.
    setMinimumSize(kCircleOfFifthsSize.width() + 40, kCircleOfFifthsSize.height() + 135);
}

// Index 7 is seven sharps, 8 gives 8 - 15 = -7 and 14 gives -1.
int CTonartPage::KeyOfIndex(int index) {
    return index <= kMostSharps ? index : index - kKeyButtonCount;
}

int CTonartPage::IndexOfKey(int keyValue) {
    if (keyValue < -kMostSharps || keyValue > kMostSharps) {
        return -1;
    }
    return keyValue >= 0 ? keyValue : keyValue + kKeyButtonCount;
}

// Each step is 3 pixels, half a staff space, and the final 6 lifts the sign's origin by two steps.
// The first sharp lands at 155 + 6 - 6 = 155, the top line, the first flat at 155 + 18 - 6 = 167,
// the middle line. n must be 0 to 6, as it indexes the tables unchecked.
int CTonartPage::AccidentalY(bool sharps, int n) {
    const int p = (sharps ? kSharpSteps : kFlatSteps)[n];
    return kStaffLines[0] + 3 * p - 6;
}

int CTonartPage::StaffX0() const {
    const int margin = width() - pictureSize_.width();
    return pictureSize_.width() / 2 + margin / 2 - 47;
}

int CTonartPage::CheckedIndex() const {
    for (int i = 0; i < kKeyButtonCount; ++i) {
        if (keys_[static_cast<std::size_t>(i)]->IsChecked()) {
            return i;
        }
    }
    return 0;
}

// An id that belongs to no button leaves all of them unchecked.
void CTonartPage::SelectKeyButton(int id) {
    for (int i = 0; i < kKeyButtonCount; ++i) {
        keys_[static_cast<std::size_t>(i)]->SetChecked(kIdFirstKey + i == id);
    }
    repaint();
}

void CTonartPage::OnInitDialog() {
    artwork_ = LoadKeyArtwork();
    if (!artwork_.circle.isNull()) {
        // This must come before PlaceControls, which measures everything from the picture's size.
        pictureSize_ = artwork_.circle.size();
    }
    for (int i = 0; i < kKeyButtonCount; ++i) {
        keys_[static_cast<std::size_t>(i)]->SetBitmaps(QPixmap(),
                                                       artwork_.highlighted[static_cast<std::size_t>(i)]);
    }
    PlaceControls();
    directions_.SetChecked(direction);
    modes_.SetChecked(mode);
    const int index = IndexOfKey(key);
    // A key outside -7 to 7 has no button, so none gets checked here.
    if (index >= 0) {
        SelectKeyButton(kIdFirstKey + index);
    }
    installEventFilter(this);
    // Key presses go to the control with the focus, so the filter has to sit on every descendant;
    // a widget added after this loop would not be covered.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void CTonartPage::PlaceControls() {
    const int wp = width();
    const int m = wp - pictureSize_.width();
    // The lower controls are placed upwards from y0. For a page 402 wide and a picture 321 high, m
    // is 40 and y0 is 511, which puts the direction buttons at 406.
    const int y0 = pictureSize_.height() + 190;
    directions_.Button(0)->setGeometry(20, y0 - 105, 140, 30);
    directions_.Button(1)->setGeometry(wp / 2 - 60, y0 - 105, 120, 30);
    directions_.Button(2)->setGeometry(wp - 160, y0 - 105, 140, 30);
    directionFrame_->setGeometry(10, y0 - 120, wp - 20, 55);
    modes_.Button(0)->setGeometry(140, y0 - 165, 60, 30);
    modes_.Button(1)->setGeometry(wp - 180, y0 - 165, 60, 30);
    modeFrame_->setGeometry(100, y0 - 180, wp - 200, 55);
    left_->setGeometry(m / 2, y0 - 220, 28, 28);
    right_->setGeometry(wp - m / 2 - 28, y0 - 220, 28, 28);
    for (int i = 0; i < kKeyButtonCount; ++i) {
        const KeyPlace& place = kKeyPlaces[i];
        keys_[static_cast<std::size_t>(i)]->move(m / 2 + place.dx, place.dy);
    }
}

void CTonartPage::resizeEvent(QResizeEvent* event) {
    OptionPage::resizeEvent(event);
    // Before OnInitDialog the picture's real size is not known yet, and OnInitDialog places the
    // controls itself.
    if (IsInitialised()) {
        PlaceControls();
    }
}

void CTonartPage::Step(int by) {
    // Adding the count keeps the remainder from going negative: one step left of 0 is 14, one
    // flat. With nothing checked, stepping starts from 0.
    const int index = (CheckedIndex() + by + kKeyButtonCount) % kKeyButtonCount;
    SelectKeyButton(kIdFirstKey + index);
}

bool CTonartPage::HandleKey(int pressed, Qt::KeyboardModifiers modifiers) {
    // Combinations with these modifiers stay free for shortcuts; Shift is not tested, so a capital
    // letter works too.
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    if (pressed == Qt::Key_Left || pressed == Qt::Key_Right) {
        Step(pressed == Qt::Key_Left ? -1 : 1);
        return true;
    }
    for (const KeyLetter& letter : kKeyLetters) {
        if (letter.key == pressed) {
            SelectKeyButton(kIdFirstKey + letter.index);
            return true;
        }
    }
    return false;
}

bool CTonartPage::eventFilter(QObject* watched, QEvent* event) {
    // The page answers its keys before the control with the focus sees them (the arrows would
    // otherwise move between radio buttons).
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (HandleKey(press->key(), press->modifiers())) {
            return true;
        }
    }
    return OptionPage::eventFilter(watched, event);
}

void CTonartPage::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    const int m = width() - pictureSize_.width();
    if (!artwork_.circle.isNull()) {
        painter.drawPixmap(m / 2, kPictureTop, artwork_.circle);
    }
    PaintStaff(painter);
}

void CTonartPage::PaintStaff(QPainter& painter) const {
    const MusicFont& font = ShippedMusicFont();
    if (!font.IsLoaded()) {
        return;
    }
    const int x0 = StaffX0();
    painter.setPen(QPen(Qt::black, 1));
    for (const int y : kStaffLines) {
        painter.drawLine(x0 + kStaffFrom, y, x0 + kStaffTo, y);
    }
    // Set only after the staff lines, so that these stay sharp while the music signs are smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    FillMusicSign(painter, font, FindMusicGlyph('A')->codePoint, kStaffEm, QPointF(x0 + kClefX, kClefY),
                  Qt::black);
    const int signature = KeyOfIndex(CheckedIndex());
    const bool sharps = signature > 0;
    const char32_t sign = FindMusicGlyph(sharps ? 'S' : 'Q')->codePoint;
    // A signature of -3 draws three flats; 0 takes the flat sign too, but the loop then draws
    // nothing.
    const int count = sharps ? signature : -signature;
    for (int n = 0; n < count; ++n) {
        const QPointF origin(x0 + kFirstAccidental + kAccidentalStep * n, AccidentalY(sharps, n));
        FillMusicSign(painter, font, sign, kStaffEm, origin, Qt::black);
    }
}

bool CTonartPage::OnKillActive() {
    direction = directions_.Checked();
    mode = modes_.Checked();
    return true;
}

void CTonartPage::OnOK() {
    bool anyChecked = false;
    for (const COwnRadioButton* button : keys_) {
        anyChecked = anyChecked || button->IsChecked();
    }
    // With no button checked the key becomes 0, whatever value the page was given.
    key = anyChecked ? KeyOfIndex(CheckedIndex()) : 0;
}
