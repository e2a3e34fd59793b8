// The voice-range dialog: one tab per voice-range preset, of which the four-part one is offered.
#include "compose/ui/CAmbitus.h"

#include "compose/ui/CAmbitusReiter.h"
#include "model/ui/ComposeDialogSupport.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

/// The tab of the four-part preset: "Compose".
constexpr int kComposeTabId = 33135;

} // namespace

AmbitusTabCtrl::AmbitusTabCtrl(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QString::number(kId));
    for (CAmbitusReiter*& page : pages_) {
        page = new CAmbitusReiter(this);
        page->hide();
    }
    addTab(pages_[0], StringText(kComposeTabId));
}

CAmbitusReiter* AmbitusTabCtrl::Page(int index) const {
    return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

CAmbitus::CAmbitus(QWidget* parent) : HelpDialog(kDialogId, parent), tabs_(new AmbitusTabCtrl(this)) {
    setWindowTitle(QStringLiteral("Define range"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(MakeButtons());
}

void CAmbitus::SetAmbitus(int index, Ambitus* ambitus) {
    if (CAmbitusReiter* page = tabs_->Page(index)) {
        page->SetAmbitus(ambitus);
    }
}
