// The figured-bass dialog.
#include "document/ui/CGeneralbassDlg.h"

#include "model/ui/MusicFont.h"
#include "model/ui/MusicGlyphTable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// The number edits take text of any length (QLineEdit's own largest limit).
constexpr int kNumberLimit = 32767;
constexpr QSize kButtonSize(34, 34);
constexpr QSize kSignSize(24, 30);
constexpr double kSignEm = 30.0;

/// The signs of buttons 1-5 by the layout pass's codes: double flat, flat, natural, sharp, double sharp.
constexpr int kSignCodes[] = {'P', 'Q', 'R', 'S', 'T'};

/// The sign of a code of the music glyph table, centred in a small picture; null without the font.
QIcon SignIcon(int code, const QColor& colour) {
    // The glyph is looked up before its outline, and a failure at either step gives a null icon,
    // which the caller replaces with text.
    const MusicFont& font = ShippedMusicFont();
    const MusicGlyph* glyph = FindMusicGlyph(code);
    const QPainterPath* outline = glyph != nullptr ? font.Outline(glyph->codePoint) : nullptr;
    if (!font.IsLoaded() || outline == nullptr) {
        return {};
    }
    const qreal ratio = qApp->devicePixelRatio();
    // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 2 it holds
    // 48 x 60 pixels for a 24 x 30 sign.
    QPixmap picture(kSignSize * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = kSignEm / font.UnitsPerEm();
    // Moves the middle of the scaled outline to the middle of the picture. If it lies at (5, -10),
    // the origin becomes (12 - 5, 15 + 10) = (7, 25).
    const QPointF middle = outline->boundingRect().center() * scale;
    const QPointF origin(kSignSize.width() / 2.0 - middle.x(), kSignSize.height() / 2.0 - middle.y());
    FillMusicSign(painter, font, glyph->codePoint, kSignEm, origin, colour);
    return QIcon(picture);
}

QToolButton* MakeSuffixButton(QWidget* parent, int id, int button) {
    auto* tool = WithId(new QToolButton(parent), id);
    tool->setCheckable(true);
    tool->setFixedSize(kButtonSize);
    tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // These two buttons carry text and return early. The sign table has no entry for them, and
    // button 0 would index it at -1.
    if (button == 0 || button == figurerows::kPlusButton) {
        tool->setText(button == 0 ? QStringLiteral("None") : QStringLiteral("+"));
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (button == 0) {
            // The word needs more room than a sign: 34 * 3 / 2 = 51 pixels.
            tool->setFixedWidth(kButtonSize.width() * 3 / 2);
        }
        return tool;
    }
    const QIcon icon = SignIcon(kSignCodes[button - 1], parent->palette().color(QPalette::ButtonText));
    if (icon.isNull()) {
        // Without the music font the accidental is spelt as the figures spell it.
        tool->setText(QString::fromStdString(figurerows::SuffixOfButton(button)));
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        tool->setIcon(icon);
        tool->setIconSize(kSignSize);
    }
    tool->setToolTip(QString::fromStdString(figurerows::SuffixOfButton(button)));
    return tool;
}

} // namespace

CGeneralbassDlg::CGeneralbassDlg(CVarnelDoc* document, QWidget* parent)
    : CAllgFunktionDlg(kDialogId, document, parent) {
    setWindowTitle(QStringLiteral("Figured bass"));
    auto* grid = new QGridLayout;
    for (int row = 0; row < figurerows::kRowCount; ++row) {
        const int line = figurerows::kRowCount - 1 - row; // the top row stands first
        // The callback ignores its text because normalising reads every row anew. Typing here does
        // not set the changed flag, as the third argument is false.
        numbers_[row] = MakeFieldEdit(kIdNumbers[row], kNumberLimit, false,
                                      [this](std::string_view) { NormaliseRows(); });
        grid->addWidget(numbers_[row], line, 0);
        buttons_[row] = new QButtonGroup(this);
        buttons_[row]->setExclusive(true);
        for (int button = 0; button < figurerows::kButtonCount; ++button) {
            QToolButton* tool = MakeSuffixButton(this, ButtonId(row, button), button);
            // The button's index serves as its group id, so checkedId gives back the index that
            // the figure rows store.
            buttons_[row]->addButton(tool, button);
            grid->addWidget(tool, line, button + 1);
        }
    }
    // The edits take column 0 and the buttons the columns from 1 to kButtonCount; the empty column
    // after them absorbs spare width.
    grid->setColumnStretch(figurerows::kButtonCount + 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeSymbolButtons(false));
}

FigureRows CGeneralbassDlg::ReadRows() const {
    FigureRows rows;
    for (int row = 0; row < figurerows::kRowCount; ++row) {
        // checkedId is -1 when no button is checked; max turns that into button 0, "None".
        rows[static_cast<std::size_t>(row)] = {numbers_[row]->text().toStdString(),
                                               std::max(0, buttons_[row]->checkedId())};
    }
    return rows;
}

void CGeneralbassDlg::ShowRows(const FigureRows& rows) {
    for (int row = 0; row < figurerows::kRowCount; ++row) {
        const FigureRow& shown = rows[static_cast<std::size_t>(row)];
        numbers_[row]->setText(QString::fromStdString(shown.text));
        // An index outside the button range falls back to 0, since the group would have no button
        // to check for it.
        const int button = shown.button >= 0 && shown.button < figurerows::kButtonCount ? shown.button : 0;
        buttons_[row]->button(button)->setChecked(true);
    }
}

// Takes the whole set of rows through the controls and back, so leaving one edit can rewrite the
// others.
void CGeneralbassDlg::NormaliseRows() {
    FigureRows rows = ReadRows();
    figurerows::Normalise(rows);
    ShowRows(rows);
}

void CGeneralbassDlg::OnOpen() {
    // Each showing rebuilds the rows from the three stored values. From here to OK the controls
    // alone hold the entries.
    ShowRows(figurerows::ShowFigures(chordFlag, anticipation, figures));
    numbers_[0]->setFocus(Qt::OtherFocusReason);
    numbers_[0]->selectAll();
}

bool CGeneralbassDlg::MayClose() {
    // A negative row means that all rows can be read. Otherwise the message names the text of the
    // first unreadable row, and the result of RefuseEdit decides whether the dialog closes. The
    // focused edit has already been read and normalised by accept.
    const int row = figurerows::FirstUnreadableRow(ReadRows());
    return row < 0 ||
           RefuseEdit(*numbers_[row], figurerows::UnreadableRowMessage(numbers_[row]->text().toStdString()));
}

void CGeneralbassDlg::OnClose() {
    // The stored values are written only here, after MayClose has agreed, so Cancel leaves them as
    // they were.
    FigureRows rows = ReadRows();
    figurerows::Close(rows, chordFlag, anticipation, figures);
}
