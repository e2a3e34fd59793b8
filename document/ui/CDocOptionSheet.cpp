// The tabbed sheet and the life of its pages.
#include "document/ui/CDocOptionSheet.h"

#include <QDialogButtonBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs a set of option pages in tabs and decides when each one is initialised, read back and told
// of OK. Opening the sheet activates the start page; later tab changes first ask the page being
// left, then activate the new one. The index of the page last accepted as shown links these steps,
// and it stays -1 until the sheet opens.
OptionPage::OptionPage(int dialogId, const QString& title, QWidget* parent)
    : QWidget(parent), dialogId_(dialogId), title_(title) {}

void OptionPage::Activate() {
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
}

CDocOptionSheet::CDocOptionSheet(const QString& caption, QWidget* parent, int selectPage)
    : HelpDialog(0, parent), tabs_(new QTabWidget(this)), selectPage_(selectPage) {
    setWindowTitle(caption);
    connect(tabs_, &QTabWidget::currentChanged, this, &CDocOptionSheet::OnTabChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(MakeButtons());
}

void CDocOptionSheet::AddPage(OptionPage* page) {
    pages_.push_back(page);
    // QTabWidget makes the first added tab current and signals it; unblocked, that would activate
    // the page before the sheet opens.
    const QSignalBlocker quiet(tabs_);
    tabs_->addTab(page, page->Title());
}

OptionPage* CDocOptionSheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int CDocOptionSheet::GetActiveIndex() const {
    return tabs_->currentIndex();
}

void CDocOptionSheet::SetActivePage(int index) {
    if (GetPage(index) == nullptr) {
        return;
    }
    if (shown_ < 0) {
        selectPage_ = index; // not shown yet: the page to open on
        return;
    }
    tabs_->setCurrentIndex(index);
}

void CDocOptionSheet::OnInitDialog() {
    if (pages_.empty()) {
        return;
    }
    const int first = GetPage(selectPage_) != nullptr ? selectPage_ : 0;
    {
        // Selecting a tab that is already current sends no signal, so the page is activated by
        // hand below and the signal is kept quiet in every case.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(first);
    }
    shown_ = first;
    pages_[static_cast<std::size_t>(first)]->Activate();
}

void CDocOptionSheet::OnTabChanged(int index) {
    // The tab widget has already switched when this runs, so the page being left comes from
    // shown_. On refusal the old tab is restored with signals blocked; otherwise the same page
    // would be asked again.
    OptionPage* left = GetPage(shown_);
    if (left != nullptr && left->IsInitialised() && !left->OnKillActive()) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(shown_);
        return;
    }
    shown_ = index;
    if (OptionPage* page = GetPage(index)) {
        page->Activate();
    }
}

void CDocOptionSheet::accept() {
    OptionPage* active = GetPage(shown_);
    if (active != nullptr && active->IsInitialised() && !active->OnKillActive()) {
        return;
    }
    // Pages left earlier gave their fields back at that time, so only the active one had to be
    // asked above.
    for (OptionPage* page : pages_) {
        if (page->IsInitialised()) {
            page->OnOK();
        }
    }
    HelpDialog::accept();
}

void CDocOptionSheet::OnHelp() {
    if (OptionPage* page = GetPage(GetActiveIndex())) {
        ShowDialogHelp(page->DialogId());
    }
}
