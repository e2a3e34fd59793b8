// A demo of the playback library's own windows until the program can show them: a small window with
// the sound, device and music input/output buttons, each opening the library's window through the
// program's binding, and a test note. For a look under Xvfb:
//   brvtunedemo [--open sound|device|io] [--shot file.png]
// opens that window at once and, with --shot, saves a screenshot of the screen while it is up.
#include "model/sound/Brvtune.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <string>

namespace {

BrvtuneRect ScreenRect(const QWidget& button) {
    const QPoint topLeft = button.mapToGlobal(QPoint(0, 0));
    return BrvtuneRect{topLeft.x(), topLeft.y(), topLeft.x() + button.width(), topLeft.y() + button.height()};
}

std::string Describe(const TuneVoiceSettings& record) {
    return "Device: " + record.GetDeviceName() + "\nSound: " + record.GetSoundName() + " (program " +
           std::to_string(record.program + 1) + ")";
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::string open;
    QString shot;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--open") {
            open = argv[i + 1];
        } else if (option == "--shot") {
            shot = QString::fromLocal8Bit(argv[i + 1]);
        }
    }

    Brvtune library;
    if (library.Load(VARNEL_BRVTUNE_LIBRARY, 10) != 0) {
        std::fprintf(stderr, "the playback library was not loaded: %s\n", library.GetLoadError().c_str());
    }
    TuneVoiceSettings record;
    record.Init();
    record.program = 0;
    library.CompleteVoiceSettings(0, 0, record);

    QWidget window;
    window.setWindowTitle("Instruments (demo)");
    auto* state = new QLabel(QString::fromStdString(Describe(record)), &window);
    auto* sound = new QPushButton("&Sound...", &window);
    auto* device = new QPushButton("&Device...", &window);
    auto* music = new QPushButton("&Music input/output...", &window);
    auto* note = new QPushButton("&Test note", &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* widget :
         {static_cast<QWidget*>(state), static_cast<QWidget*>(sound), static_cast<QWidget*>(device),
          static_cast<QWidget*>(music), static_cast<QWidget*>(note)}) {
        layout->addWidget(widget);
    }
    QObject::connect(sound, &QPushButton::clicked, [&] {
        library.ChooseSound(&window, ScreenRect(*sound), 0x10000, record);
        state->setText(QString::fromStdString(Describe(record)));
    });
    QObject::connect(device, &QPushButton::clicked, [&] {
        library.ChooseDevice(&window, ScreenRect(*device), 0x10000, record);
        state->setText(QString::fromStdString(Describe(record)));
    });
    QObject::connect(music, &QPushButton::clicked, [&] { library.MainDlgOpen(&window, 1, 5963779); });
    QObject::connect(note, &QPushButton::clicked, [&] {
        // The instrument test: the record on the default port, middle C for 400 ms.
        TuneRequest request;
        library.GetTuneRequest(-1, request);
        request.settings = record;
        request.settings.size = TuneVoiceSettings::kSize;
        request.program = static_cast<std::uint8_t>(record.program);
        library.SetTuneRequest(-1, request);
        TuneNote tone{TuneNote::kDefaultPort, 0, 2, 0, TuneNote::kNoNote};
        library.NoteOn(tone);
        QTimer::singleShot(400, [&library, id = tone.noteId] { library.StopNote(id); });
    });
    window.resize(320, 200);
    window.move(40, 40);
    window.show();

    if (!shot.isEmpty()) {
        // While the library's window runs its own loop: take the picture, then close it and end.
        QTimer::singleShot(1500, [shot] {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                screen->grabWindow(0).save(shot);
            }
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
            QTimer::singleShot(0, [] { QApplication::quit(); });
        });
    }
    QPushButton* button = open == "sound"    ? sound
                          : open == "device" ? device
                          : open == "io"     ? music
                                             : nullptr;
    if (button != nullptr) {
        QTimer::singleShot(300, button, &QPushButton::click);
    }
    const int result = application.exec();
    library.NotifyShutdown();
    library.Unload();
    return result;
}
