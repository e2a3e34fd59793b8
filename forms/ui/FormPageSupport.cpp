// The shared lists, fields and buttons of the template editor's property pages.
#include "forms/ui/FormPageSupport.h"

#include "forms/ui/CDauer.h"
#include "model/app/StringTable.h"
#include "model/ui/DialogSupport.h"
#include "platform/AsciiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <climits>

namespace {

// Builds the controls the property pages are made of and moves numbers between them and the pages.
// List texts are loaded by string id in a fixed order, because the pages treat an entry's index as
// the stored value, shifted at most by a constant. Adding, dropping or reordering an entry
// therefore changes what saved records mean. Number fields are read back as plain integers, and
// the duration dialog works on such a field in place. The voice check boxes follow the same
// pattern: built once, then loaded from and saved to a record.
QString Text(int id) {
    return QString::fromUtf8(LoadStringText(id));
}

/// Entries "<n>. <word>" for n = 1 to count.
void FillNumbered(QComboBox& list, int count, int wordId) {
    for (int n = 1; n <= count; ++n) {
        list.addItem(QStringLiteral("%1. %2").arg(n).arg(Text(wordId)));
    }
}

} // namespace

namespace formpage {

void FillVoiceList(QComboBox& list) {
    FillNumbered(list, 4, 33163);
}

void FillModeList(QComboBox& list) {
    for (const int id : {33149, 33150, 33161, 33162}) {
        list.addItem(Text(id));
    }
}

void FillPositionList(QComboBox& list) {
    for (int id = 33164; id <= 33170; ++id) {
        list.addItem(Text(id));
    }
}

void FillNoteValueList(QComboBox& list) {
    list.addItem(Text(33161));
    list.addItem(Text(33171));
}

void FillIntervalList(QComboBox& list, bool withPrime) {
    // Without the prime the list starts one id later, so the minor second moves from index 1 to
    // index 0; a caller must shift its value by one to match.
    for (int id = withPrime ? 33045 : 33046; id <= 33056; ++id) {
        list.addItem(Text(id));
    }
}

void FillPedalPointList(QComboBox& list, bool withNone) {
    // The extra entry takes index 0 and moves step n from index n - 1 to n. Callers make up for it
    // with an offset of 1.
    if (withNone) {
        list.addItem(Text(33174));
    }
    FillNumbered(list, 12, 33244);
}

void FillList(QComboBox& list, const std::vector<QString>& texts) {
    for (const QString& text : texts) {
        list.addItem(text);
    }
}

void ShowIndex(QComboBox& list, int index) {
    // Index 12 in a list of 12 gives -1, which Qt shows as an empty box.
    list.setCurrentIndex(index >= 0 && index < list.count() ? index : -1);
}

int ChosenIndex(const QComboBox& list) {
    return list.currentIndex();
}

QLineEdit* DigitEdit(QWidget* parent, int id) {
    auto* edit = WithId(new QLineEdit(parent), id);
    // The pattern also accepts an empty text, so a field can be left blank and then reads as 0.
    // The edit is the validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

int ReadNumber(const QLineEdit& edit) {
    return platform::ParseLeadingInt(edit.text().toStdString());
}

QString MagnitudeText(int value) {
    // Widened before negating, since the lowest int has no positive counterpart: -2147483648
    // becomes 2147483648 and is then held at 2147483647.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    return QString::number(std::min<long long>(magnitude, INT_MAX));
}

QComboBox* DropDown(QWidget* parent, int id) {
    auto* list = WithId(new QComboBox(parent), id);
    list->setEditable(false);
    return list;
}

QCheckBox* CheckBox(QWidget* parent, int id, const QString& text) {
    return WithId(new QCheckBox(text, parent), id);
}

void RunDuration(QWidget* parent, QLineEdit& field, const Taktart& metre) {
    CDauer dialog(parent);
    dialog.numerator = metre.numerator;
    dialog.denominator = metre.denominator;
    dialog.total = ReadNumber(field);
    if (dialog.exec() == QDialog::Accepted) {
        field.setText(QString::number(dialog.total));
    }
}

QPushButton* DurationButton(QWidget* parent, int id, QLineEdit& field, std::function<Taktart()> metre) {
    auto* button = WithId(new QPushButton(QStringLiteral("..."), parent), id);
    button->setFixedWidth(32);
    // The connection ends with `parent`, but `field` is captured by reference, so it must live as
    // long as the button can be clicked.
    QObject::connect(button, &QPushButton::clicked, parent,
                     [parent, &field, metre = std::move(metre)] { RunDuration(parent, field, metre()); });
    return button;
}

void AddRow(QGridLayout& grid, int row, const QString& label, QWidget* control, QWidget* extra,
            QWidget* button) {
    // An empty label leaves column 0 blank, which sets a sign list under the field it belongs to.
    // The grid must already be installed on a widget, or the label gets no parent here.
    if (!label.isEmpty()) {
        grid.addWidget(new QLabel(label, grid.parentWidget()), row, 0);
    }
    grid.addWidget(control, row, 1);
    if (extra != nullptr) {
        grid.addWidget(extra, row, 2);
    }
    if (button != nullptr) {
        grid.addWidget(button, row, 3);
    }
}

} // namespace formpage

FormteilPage::FormteilPage(int dialogId, QWidget* parent) : QWidget(parent), dialogId_(dialogId) {
    setObjectName(QString::number(dialogId));
}

QGroupBox* FormteilPage::MakeActiveVoices(const std::array<const char*, 4>& texts) {
    auto* group = new QGroupBox(QStringLiteral("Active voices"), this);
    auto* row = new QHBoxLayout(group);
    // Loading and saving dereference these boxes without a check, so a page that uses them has to
    // call this in its constructor.
    for (std::size_t v = 0; v < activeVoices_.size(); ++v) {
        activeVoices_[v] = formpage::CheckBox(group, kIdActiveVoices[v], QString::fromUtf8(texts[v]));
        row->addWidget(activeVoices_[v]);
    }
    return group;
}

void FormteilPage::LoadActiveVoices(const FormteilData& record) {
    for (std::size_t v = 0; v < activeVoices_.size(); ++v) {
        activeVoices_[v]->setChecked(record.StimmeAktiv[v] == 1);
    }
}

void FormteilPage::SaveActiveVoices(FormteilData& record) const {
    for (std::size_t v = 0; v < activeVoices_.size(); ++v) {
        record.StimmeAktiv[v] = activeVoices_[v]->isChecked() ? 1 : 0;
    }
}
