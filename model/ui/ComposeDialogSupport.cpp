// What the compose commands' dialogs share: the section radios, the chord-scheme list and texts from
// the string table.
#include "model/ui/ComposeDialogSupport.h"

#include "model/app/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

namespace {

constexpr int kVoiceNameIds[] = {32884, 32888, 33247, 33041};

} // namespace

QString StringText(int id) {
    return QString::fromUtf8(LoadStringText(id));
}

QGroupBox* MakeRangeGroup(QWidget* parent, RadioGroup& ranges, const char* all, const char* phrase,
                          const char* marked) {
    auto* group = new QGroupBox(QStringLiteral("Section"), parent);
    auto* column = new QVBoxLayout(group);
    const struct {
        int id;
        const char* text;
    } kRadios[] = {{kIdRangeAll, all}, {kIdRangePhrase, phrase}, {kIdRangeMarked, marked}};
    for (const auto& radio : kRadios) {
        column->addWidget(
            ranges.Add(WithId(new QRadioButton(QString::fromUtf8(radio.text), group), radio.id)));
    }
    ranges.Button(2)->setEnabled(false);
    return group;
}

void ShowRange(RadioGroup& ranges, int rangeMode) {
    ranges.SetChecked(-1);
    if (rangeMode == 0 || rangeMode == 1) {
        ranges.SetChecked(rangeMode);
        return;
    }
    ranges.Button(2)->setEnabled(true);
    ranges.SetChecked(2);
}

void AddOptionsButton(QDialogButtonBox& buttons, const std::function<void()>& onOptions) {
    // At the left of the buttons, where the options dialog has "Standard".
    QPushButton* options = buttons.addButton(QStringLiteral("&Options"), QDialogButtonBox::ResetRole);
    WithId(options, kIdOptionsButton);
    // The handler is read at the click: the caller sets it after construction.
    QObject::connect(options, &QPushButton::clicked, &buttons, [&onOptions] {
        if (onOptions) {
            onOptions();
        }
    });
}

void FillChordSchemes(QComboBox& list, int schema) {
    list.clear();
    for (int i = 0; i < kChordSchemaCount; ++i) {
        list.addItem(QString::fromUtf8(ChordSchemaNameText(i)));
    }
    list.setCurrentIndex(schema >= 0 && schema < kChordSchemaCount ? schema : -1);
}

QString VoiceName(int voice) {
    return voice >= 0 && voice < static_cast<int>(std::size(kVoiceNameIds)) ? StringText(kVoiceNameIds[voice])
                                                                            : QString();
}
