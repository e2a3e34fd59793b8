// The library's own windows: the music input/output dialog and the device and sound choosers (Qt).
#include "brvtune/Choosers.h"

#include "brvtune/LibrarySettings.h"
#include "brvtune/MidiInput.h"
#include "brvtune/TuneEngine.h"
#include "model/sound/TuneRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace brvtune {

namespace {

// The cast is unchecked: the pointer must have been a QWidget* when it became void*. Null stays
// null and gives a dialog without a parent.
QWidget* OwnerOf(void* owner) {
    return static_cast<QWidget*>(owner);
}

/// Places a chooser with its top left corner at the button's bottom left, kept on the screen.
void PlaceBelow(QDialog& dialog, const BrvtuneRect* button) {
    // Without a button, or with one of no width, the dialog keeps the position Qt gives it.
    if (button == nullptr || button->right <= button->left) {
        return;
    }
    QPoint at(button->left, button->bottom);
    const QScreen* screen = QGuiApplication::screenAt(at);
    // A point outside every screen belongs to none, so the primary screen's area then sets the
    // limits.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // The maximum comes last, so a dialog wider than the area keeps its left edge visible.
        // With an area from 0 to 1919 and a width of 340, a button at 1800 gives min(1800, 1579) =
        // 1579.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - dialog.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - dialog.height())));
    }
    dialog.move(at);
}

/// Centres a dialog over its owner's window, or on the screen without one.
void CenterOver(QDialog& dialog, const QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = owner != nullptr ? owner->window()->frameGeometry()
                                        : (screen != nullptr ? screen->availableGeometry() : QRect());
    // With neither owner nor screen the rectangle is a default one, which is invalid, and the
    // dialog is not moved.
    if (area.isValid()) {
        QRect placed(QPoint(0, 0), dialog.size());
        placed.moveCenter(area.center());
        // An owner partly off the screen would pull the centred dialog out with it, so the result
        // is pushed back inside the screen's free area.
        if (screen != nullptr) {
            const QRect bounds = screen->availableGeometry();
            placed.moveLeft(
                std::max(bounds.left(), std::min(placed.left(), bounds.right() - placed.width())));
            placed.moveTop(std::max(bounds.top(), std::min(placed.top(), bounds.bottom() - placed.height())));
        }
        dialog.move(placed.topLeft());
    }
}

/// A modal list of choices; the row picked (by OK, Enter or a double click), or -1.
int ChooseFromList(void* owner, const char* objectName, const QString& title, const QStringList& items,
                   int current, const BrvtuneRect* button) {
    QDialog dialog(OwnerOf(owner));
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("choices");
    list->addItems(items);
    // A row out of range falls back to the first. An empty list has no row to select, and the
    // check after exec then answers -1.
    list->setCurrentRow(current >= 0 && current < items.size() ? current : 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // As tall as the choices, between 3 and 20 rows.
    const int rows = std::clamp(static_cast<int>(items.size()), 3, 20);
    // The first row's height stands for all rows, and the frame counts at top and bottom: 128
    // items get the height of 20 rows and scroll, a single one gets that of 3.
    list->setFixedHeight(list->sizeHintForRow(0) * rows + 2 * list->frameWidth());
    // The size must be set before PlaceBelow, which reads the dialog's width and height to keep it
    // on the screen.
    dialog.resize(340, dialog.sizeHint().height());
    PlaceBelow(dialog, button);
    list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return -1;
    }
    return list->currentRow();
}

// N is deduced from the array itself, so the limit always fits the field, and a plain pointer does
// not compile. Longer text is cut to N - 1 characters plus the terminator.
template <std::size_t N>
void PutText(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// The value is kept as the item's data and goes into the settings; the label is only shown.
struct OutputChoice {
    const char* value;
    const char* label;
};
// The first entry is also the fallback: the dialog selects it when the stored setting matches none
// of these values.
constexpr OutputChoice kOutputs[] = {
    {kAutomaticOutput, "Automatic (PulseAudio, else ALSA)"},
    {kPulseAudioOutput, "PulseAudio"},
    {kAlsaOutput, "ALSA"},
    {kNoOutput, "None (silent)"},
};

/// The MIDI input sources to choose from: every input, each source, and a chosen one that is absent.
QComboBox* MakeInputChoice(QDialog& dialog, const std::vector<MidiSource>& sources,
                           const std::string& chosen) {
    auto* input = new QComboBox(&dialog);
    input->setObjectName("midiInput");
    // Empty data stands for every input, and this item must stay first, since index 0 is the
    // fallback below.
    input->addItem(QStringLiteral("All MIDI inputs"), QString());
    for (const MidiSource& source : sources) {
        input->addItem(QString::fromStdString(source.name), QString::fromStdString(source.name));
    }
    const QString chosenName = QString::fromStdString(chosen);
    // Without this extra item an unplugged source would show as "All MIDI inputs", and confirming
    // the dialog would overwrite the stored choice.
    if (!chosen.empty() && input->findData(chosenName) < 0) {
        input->addItem(QString::fromStdString(chosen + " (not connected)"), chosenName);
    }
    input->setCurrentIndex(std::max(0, input->findData(chosenName)));
    return input;
}

} // namespace

bool CanShowWindows() {
    const QCoreApplication* application = QCoreApplication::instance();
    // The cast gives null both without an application and for one that is not a QApplication, so
    // the thread is only asked of an existing object.
    return qobject_cast<const QApplication*>(application) != nullptr &&
           QThread::currentThread() == application->thread();
}

std::int32_t RunDeviceChooser(void* owner, const BrvtuneRect* button, TuneVoiceSettings* record) {
    const QString device = QString::fromStdString(TuneEngine::DeviceName());
    if (ChooseFromList(owner, "brvtuneDeviceChooser", QStringLiteral("Output device"), {device}, 0, button) <
        0) {
        return 0;
    }
    // The record is written only after a choice; cancelling leaves it as it was.
    PutText(record->deviceName, TuneEngine::DeviceName());
    return 1;
}

std::int32_t RunSoundChooser(void* owner, const BrvtuneRect* button, TuneVoiceSettings* record) {
    // The names come from the soundfont's headers at once; a sound chosen is likely tried next.
    TuneEngine::Instance().PrepareSound();
    // The position in this list is the program number, counted from 0, and the rows keep that
    // order, so a chosen row can be stored as the program directly.
    const std::vector<std::string> names = TuneEngine::Instance().SoundNames();
    QStringList items;
    for (int program = 0; program < static_cast<int>(names.size()); ++program) {
        const QString name = names[static_cast<std::size_t>(program)].empty()
                                 ? QStringLiteral("Program %1").arg(program + 1)
                                 : QString::fromStdString(names[static_cast<std::size_t>(program)]);
        // Shown numbers count from 1 and are padded to three digits: program 0 appears as "001".
        // The name is inserted last, so a percent sign in it is not taken for a placeholder.
        items << QStringLiteral("%1  %2").arg(program + 1, 3, 10, QLatin1Char('0')).arg(name);
    }
    const int chosen =
        ChooseFromList(owner, "brvtuneSoundChooser", QStringLiteral("Sound"), items, record->program, button);
    if (chosen < 0) {
        return 0;
    }
    record->program = chosen;
    // This stores the soundfont's own name, not the row's text, so the number and the "Program N"
    // substitute stay out of the record.
    PutText(record->soundName, names[static_cast<std::size_t>(chosen)]);
    return 1;
}

std::int32_t RunMusicIoDialog(void* owner) {
    QDialog dialog(OwnerOf(owner));
    dialog.setObjectName("brvtuneMusicIoDialog");
    dialog.setWindowTitle(QStringLiteral("Music input and output"));

    std::string inputReason;
    const std::vector<MidiSource> sources = ListMidiSources(&inputReason);
    // Both stored choices are read before the dialog runs and compared with the selection
    // afterwards.
    const std::string chosenSource = LibrarySettings::MidiSource();
    QComboBox* input = MakeInputChoice(dialog, sources, chosenSource);

    const std::string chosenOutput = LibrarySettings::AudioOutput();
    auto* output = new QComboBox(&dialog);
    output->setObjectName("audioOutput");
    for (const OutputChoice& choice : kOutputs) {
        output->addItem(QString::fromUtf8(choice.label), QString::fromUtf8(choice.value));
    }
    output->setCurrentIndex(std::max(0, output->findData(QString::fromStdString(chosenOutput))));

    std::string state = TuneEngine::Instance().Status();
    // The reason for missing inputs is added only when no source was listed; without a stated
    // reason a general line takes its place.
    if (sources.empty()) {
        state += "\n" + (inputReason.empty() ? std::string("MIDI input: no input ports") : inputReason);
    }
    auto* status = new QLabel(QString::fromStdString(state), &dialog);
    status->setObjectName("status");
    status->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("MIDI &input:"), input);
    form->addRow(QStringLiteral("Audio &output:"), output);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(status);
    layout->addWidget(buttons);
    dialog.resize(460, dialog.sizeHint().height());
    CenterOver(dialog, OwnerOf(owner));
    // Cancelling returns before any setting is touched.
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    // The item's data is read, not its label, so the "(not connected)" suffix never reaches the
    // settings.
    const std::string newSource = input->currentData().toString().toStdString();
    const std::string newOutput = output->currentData().toString().toStdString();
    // An unchanged source causes no reconnect. A new one is stored first, because Reconnect is not
    // told the source.
    if (newSource != chosenSource) {
        LibrarySettings::SetMidiSource(newSource);
        TuneEngine::Instance().Input().Reconnect();
    }
    // The output follows the same order, and the restart is skipped when the choice stayed the
    // same.
    if (newOutput != chosenOutput) {
        LibrarySettings::SetAudioOutput(newOutput);
        TuneEngine::Instance().RestartAudioOutput();
    }
    return 1;
}

} // namespace brvtune
