// A demo of the note-input windows for a look at them: the on-screen piano in a main window, the MIDI
// track selection for a file, the playing-in window, the music options and the instrument choices.
//
//   inputdemo piano|tracks|playingin|options|instruments [--midi file.mid] [--row N] [--bar N]
//             [--shot out.png]
//
// With --shot the window is grabbed from the screen after it has settled and the demo ends.
#include "document/CVarnelDoc.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/ui/CEinspielen.h"
#include "exchange/ui/CInstrument.h"
#include "exchange/ui/CMidiSel.h"
#include "exchange/ui/CMusikIO.h"
#include "exchange/ui/CPianoDockBar.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <string>

namespace {

// Shows one note-input window per run, filled with sample data and picked by the first argument.
// main stores the --shot path here before it calls a demo function, because ShootLater reads it as
// soon as it is called. An empty path leaves the window open for hand use; otherwise a timer takes
// the picture once the function has entered its event loop.
QString g_shot;

/// Grabs `window` from the screen into the shot file, then ends the demo.
void ShootLater(QWidget* window, int delayMs = 700) {
    // Without --shot no timer is started, so the demo runs until its window is closed.
    if (g_shot.isEmpty()) {
        return;
    }
    // The window is also the timer's context object, so if it is destroyed first the callback
    // never runs with a dangling pointer.
    QTimer::singleShot(delayMs, window, [window] {
        // The frame geometry includes the title bar, and window id 0 grabs the screen itself, so
        // whatever covers the window is in the picture too.
        const QRect frame = window->frameGeometry();
        const QPixmap pixmap =
            window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        std::printf("%s %s\n", pixmap.save(g_shot) ? "saved" : "could not save", g_shot.toUtf8().constData());
        std::fflush(stdout);
        // This ends nested loops as well: a dialog's exec() returns and the demo function runs to
        // its end.
        QApplication::exit(0);
    });
}

// Stands in for the score behind the piano: what is entered is printed, not stored.
class DemoTarget : public PianoTarget {
public:
    int EnterMidiNote(int pitch, int modifier) override {
        std::printf("note %d modifier %d\n", pitch, modifier);
        // Pitches 36 to 96 give 0, both ends included; 35 gives -1 and 97 gives 1.
        return pitch < 36 ? -1 : (pitch > 96 ? 1 : 0);
    }
    void EnterRest(int modifier) override { std::printf("rest modifier %d\n", modifier); }
    void FlashText(const std::string& text) override { std::printf("flash \"%s\"\n", text.c_str()); }
    void ForwardKey(QKeyEvent*) override {}
};

int Piano() {
    // Declared before the window, so it is destroyed after the window and the pane that was given
    // a reference to it.
    DemoTarget target;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("varnel"));
    auto* score = new QLabel(QStringLiteral("(score)"), &window);
    score->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(score);
    auto* pane = new CPianoDockBar(target, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, pane);
    window.resize(1000, 420);
    window.show();
    // Middle C pressed for the look: a press without its release.
    QTimer::singleShot(300, pane->Piano(), [pane] {
        CPianoWnd* piano = pane->Piano();
        // Taken inside the callback, when the window has its final size. With a width of 1000 and
        // white keys of 20, x is 500 - 80 + 10 = 430.
        const QPoint c(piano->width() / 2 - 4 * piano->Layout().whiteWidth + 10, piano->height() - 20);
        QMouseEvent press(QEvent::MouseButtonPress, c, piano->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(piano, &press);
    });
    // The default delay of 700 ms lies after the press at 300 ms, so the key is still held down in
    // the picture.
    ShootLater(&window);
    return QApplication::exec();
}

int Tracks(const QString& path, int row, int bar) {
    CVarnelDoc doc;
    doc.OnNewDocument();
    MidiScan scan(doc);
    const int code = scan.ScanMidiFile(path.toStdString());
    if (code != 0) {
        std::fprintf(stderr, "scan failed: %d\n", code);
        return 1;
    }
    CMidiSel dialog(scan);
    dialog.InitDialog();
    // A missing or non-numeric option arrives as 0 and leaves the scroll bar where InitDialog put
    // it.
    if (row > 1) {
        dialog.findChild<QScrollBar*>(QStringLiteral("scroll152"))->setValue(row);
    }
    if (bar > 0) {
        dialog.findChild<QScrollBar*>(QStringLiteral("scroll156"))->setValue(bar);
    }
    ShootLater(&dialog);
    const int result = dialog.exec();
    // The voice tracks are read from the scan, which the dialog was built on, and are printed
    // after Cancel too.
    std::printf("%s; voices take records %d %d %d %d\n", result == QDialog::Accepted ? "OK" : "Cancel",
                scan.GetVoiceTrack(0), scan.GetVoiceTrack(1), scan.GetVoiceTrack(2), scan.GetVoiceTrack(3));
    return 0;
}

// A label that serves as both the widget and the view for the playing-in window.
class DemoView : public QLabel, public EinspielenView {
public:
    explicit DemoView(CVarnelDoc& doc) : QLabel(QStringLiteral("(score)")), doc_(doc) {}
    QWidget* Widget() override { return this; }
    CVarnelDoc* Document() override { return &doc_; }
    bool ChooseVoice(int& voice) override {
        // Answers without asking; CursorIndex counts the same voice 0, so the cursor stands behind
        // its last element.
        voice = 0;
        return true;
    }
    int NoteValueCode() const override { return 3; }
    void ChangeVoice(int) override {}
    void EnableMenu(bool) override {}
    int CursorIndex() const override { return doc_.GetNotePauseCount(0); }
    void RepaintAfterEdit() override {}

private:
    CVarnelDoc& doc_;
};

int PlayingIn() {
    CVarnelDoc doc;
    doc.OnNewDocument();
    CMainFrame_t frame;
    DemoView view(doc);
    view.resize(400, 300);
    view.show();
    CEinspielen window(frame);
    window.Open(view);
    // A tapped beat and a first note, as during a recording.
    frame.GetEinspielen().beatMs = 575;
    doc.RecordNoteOn(60, -1);
    // Placed relative to the view, which therefore has to be shown first.
    window.Window()->move(view.geometry().topLeft() + QPoint(60, 60));
    ShootLater(window.Window());
    return QApplication::exec();
}

int Options() {
    CMusikIO dialog;
    // Starts from default-constructed settings, so the picture doesn't depend on stored ones.
    dialog.FromSettings(MusikIOSettings());
    dialog.sharp[1] = 0;
    ShootLater(&dialog);
    dialog.exec();
    return 0;
}

int Instruments() {
    CInstrument dialog;
    const char* sounds[4] = {"Church Organ", "Flute", "Clarinet", "Bassoon"};
    for (int v = 0; v < 4; ++v) {
        dialog.records[static_cast<std::size_t>(v)].SetDeviceName("FluidSynth");
        dialog.records[static_cast<std::size_t>(v)].SetSoundName(sounds[v]);
    }
    // One volume per voice, in the order of the sounds above; selected voice 1 is thus the flute
    // at 90.
    dialog.volumes = {100, 90, 90, 110};
    dialog.selectedVoice = 1;
    ShootLater(&dialog);
    dialog.exec();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CVarnelApp app;
    app.InitFolders();
    const QStringList args = QApplication::arguments();
    // Returns the word after the option, or an empty string if the option is absent or comes last.
    // For "tracks --midi a.mid --row 5", --row gives "5" and --bar gives an empty string, which
    // toInt() turns into 0.
    const auto option = [&args](const char* name) {
        const int at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    g_shot = option("--shot");
    const QString what = args.size() >= 2 ? args[1] : QString();
    if (what == "piano") {
        return Piano();
    }
    // Without a MIDI file this choice falls through to the usage text and exit code 2.
    if (what == "tracks" && !option("--midi").isEmpty()) {
        return Tracks(option("--midi"), option("--row").toInt(), option("--bar").toInt());
    }
    if (what == "playingin") {
        return PlayingIn();
    }
    if (what == "options") {
        return Options();
    }
    if (what == "instruments") {
        return Instruments();
    }
    std::fprintf(stderr, "usage: inputdemo piano|tracks --midi file.mid|playingin|options|instruments "
                         "[--row N] [--bar N] [--shot out.png]\n");
    return 2;
}
