// accompanimentdemo: the accompaniment dialog over the shipped pattern library, as the accompaniment
// command will show it, for a look until the command exists. The playback library is loaded when it was
// built, so the sound button shows the library's names; "&Help" opens the help window.
// Usage: accompanimentdemo [--section 0|1|2] [--melody VOICE] [--pattern ID] [--adapt] [--plain]
//                          [--press sound|help]
// --plain: "harmonize again" unticked; --press: the button is pressed once the dialog is up (for a
// screenshot of the sound chooser or the help window). OK prints what the dialog returns.
#include "forms/accompaniment/Begleitpatternliste.h"
#include "forms/ui/CBegleitPatDlg.h"
#include "model/app/CVarnelApp.h"
#include "platform/Folders.h"
#include "shell/help/HelpSystem.h"
#include "shell/ui/HelpWindow.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CVarnelApp app;
    app.SetProgramDataFolder(platform::ProgramDataFolder().string());
    app.SetHelpFolder((platform::ProgramDataFolder() / "help").string());
    HelpWindow helpWindow;
    HelpSystem help(helpWindow, app);
    app.SetHelpHandler(&help);
    if (app.GetBrvtune().Load(VARNEL_BRVTUNE_LIBRARY, 10) != 0) {
        std::fprintf(stderr, "the playback library was not loaded: %s\n",
                     app.GetBrvtune().GetLoadError().c_str());
    }

    Begleitpatternliste patterns;
    if (!patterns.LoadIfEmpty() || patterns.IsEmpty()) {
        std::fprintf(stderr, "no pattern library at %s\n", GetPatternLibraryPath().c_str());
        return 1;
    }
    CBegleitPatDlg dialog(patterns);
    dialog.patternIndex = patterns.FindForBeats(4);
    dialog.harmonizeAgain = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--adapt") {
            dialog.adaptRhythm = dialog.adaptTempo = dialog.adaptInstruments = 1;
        } else if (option == "--plain") {
            dialog.harmonizeAgain = 0;
        } else if (option == "--press" && valued) {
            const std::string button = argv[++i];
            QTimer::singleShot(500, &dialog, [&dialog, button] {
                if (button == "sound") {
                    dialog.OnSoundButton();
                } else {
                    dialog.OnHelp();
                }
            });
        } else if (option == "--section" && valued) {
            dialog.sectionChoice = std::atoi(argv[++i]);
        } else if (option == "--melody" && valued) {
            dialog.melodyVoice = std::atoi(argv[++i]);
        } else if (option == "--pattern" && valued) {
            dialog.patternIndex = patterns.FindById(argv[++i]);
        }
    }
    dialog.SetOptionsHandler([] { std::printf("options\n"); });
    if (dialog.exec() == QDialog::Accepted) {
        std::printf("section %d, melody voice %d, harmonize %d, pattern %d, rhythm %d (%d sixteenths) %d, "
                    "tempo %d %d, sound %d \"%s\" %d\n",
                    dialog.sectionChoice, dialog.melodyVoice, dialog.harmonizeAgain, dialog.patternIndex,
                    dialog.rhythmIndex, dialog.GetHarmonisierungsrhythmus(), dialog.adaptRhythm,
                    dialog.tempoPerMinute, dialog.adaptTempo, dialog.soundSettings.program,
                    dialog.soundSettings.GetSoundName().c_str(), dialog.adaptInstruments);
    }
    app.SetHelpHandler(nullptr);
    app.GetBrvtune().Unload();
    return 0;
}
