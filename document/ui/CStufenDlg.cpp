// The chord-degree dialog.
#include "document/ui/CStufenDlg.h"

#include "harmony/ui/StufenDialogFields.h"
#include "harmony/ui/SymbolFieldText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Edits a chord-degree symbol through a degree, three figures and an alteration of the third. Each
// handler passes its text and `fields` to a reader from stufenfields and gives the returned bit
// mask to Show, which rewrites the edits named in it. OnOpen resets and shows all the fields, and
// OnClose passes them to stufenfields::Close.
constexpr int kTitle = 32876;
constexpr int kInsertTitle = 32877;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CStufenDlg::CStufenDlg(CVarnelDoc* document, QWidget* parent)
    : CAllgFunktionDlg(kDialogId, document, parent) {
    using namespace stufenfields;
    setWindowTitle(QStringLiteral("Chord theory"));
    RecordMoves();
    degree_ = MakeFieldEdit(kIdDegree, kDegreeLimit, true, [this](std::string_view text) {
        Show(ReadDegree(text, key.minor != 0, fields));
    });
    for (int k = 0; k < StufenFields::kFigureCount; ++k) {
        // k is captured by value, so each handler keeps its own figure index after the loop has
        // ended.
        figures_[k] = MakeFieldEdit(kIdFigures[k], kFigureLimit, true,
                                    [this, k](std::string_view text) { Show(ReadFigure(k, text, fields)); });
    }
    thirdAlteration_ =
        MakeFieldEdit(kIdThirdAlteration, kAlterationLimit, true, [this](std::string_view text) {
            Show(ReadThirdAlteration(text, key.minor != 0, fields));
        });

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel("&Chord:", degree_), 0, 0);
    grid->addWidget(degree_, 0, 1);
    grid->addWidget(MakeLabel("&Upper voices:", figures_[0]), 0, 2);
    for (int k = 0; k < StufenFields::kFigureCount; ++k) {
        grid->addWidget(figures_[k], k, 3);
    }
    grid->addWidget(MakeLabel("&Third:", thirdAlteration_), 1, 0);
    grid->addWidget(thirdAlteration_, 1, 1);
    grid->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeSymbolButtons(true));
}

void CStufenDlg::Show(unsigned shown) {
    using namespace stufenfields;
    if ((shown & kShowDegree) != 0) {
        degree_->setText(Text(DegreeText(fields.degree)));
    }
    if ((shown & kShowThirdAlteration) != 0) {
        thirdAlteration_->setText(Text(symbolfields::AlterationSignText(fields.thirdAlteration)));
    }
    for (int k = 0; k < StufenFields::kFigureCount; ++k) {
        // The figures use consecutive bits from kShowFigure upwards: figure 2 is tested with
        // kShowFigure shifted left by two. Those bits must not overlap the degree and alteration
        // bits.
        if ((shown & (kShowFigure << k)) != 0) {
            figures_[k]->setText(Text(FigureText(fields.figures[static_cast<std::size_t>(k)])));
        }
    }
}

void CStufenDlg::OnOpen() {
    // The reset comes first because Show reads the fields it may change.
    stufenfields::ResetWhenEmpty(fields);
    Show(~0u);
    ShowTitleAndSteps(kTitle, kInsertTitle);
}

void CStufenDlg::OnClose() {
    stufenfields::Close(fields);
}
