// The distances page.
#include "document/ui/CAbstaendePage.h"

#include "document/ui/SpinEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

// Edits the two distances of a score in spin edits. The sheet's first showing of the page copies
// the fields into the controls; after that the controls alone hold the user's entries until
// leaving the page or OK reads them back through the range check.
CAbstaendePage::CAbstaendePage(QWidget* parent)
    : OptionPage(kDialogId, QStringLiteral("Space"), parent),
      staff_(WithId(new SpinEdit(kStaffLow, kStaffHigh), kIdStaffDistance)),
      system_(WithId(new SpinEdit(kSystemLow, kSystemHigh), kIdSystemDistance)) {
    auto* frame = new QGroupBox(this);
    auto* form = new QFormLayout(frame);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    staff_->setMinimumWidth(90);
    system_->setMinimumWidth(90);
    form->addRow(QStringLiteral("&Soprano/Alto and Tenor/Bass"), staff_);
    form->addRow(QStringLiteral("S&ystem"), system_);
    auto* standard = WithId(new QPushButton(QStringLiteral("Stan&dard"), frame), kIdStandard);
    form->addRow(QString(), standard);
    // Only the controls change here; the fields follow when OnKillActive reads them.
    connect(standard, &QPushButton::clicked, this, [this] {
        staff_->SetValue(kStandardStaff);
        system_->SetValue(kStandardSystem);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addStretch();
}

void CAbstaendePage::OnInitDialog() {
    staff_->SetRange(kStaffLow, kStaffHigh);
    system_->SetRange(kSystemLow, kSystemHigh);
    staff_->SetValue(staffDistance);
    system_->SetValue(systemDistance);
}

// The staff distance is read first, and a refusal there skips the system distance. With 120 and
// 300 the second read refuses, because 300 is above 210, and the page stays.
bool CAbstaendePage::OnKillActive() {
    return ReadIntegerInRange(staff_->Edit(), kStaffLow, kStaffHigh, staffDistance) &&
           ReadIntegerInRange(system_->Edit(), kSystemLow, kSystemHigh, systemDistance);
}
