// dialogdemo: shows one of the document's dialogs on its own, as its command will open it, until the
// program's commands open them.
//
//   dialogdemo <dialog> [--shot file.png]
//
// Dialogs: key (the document options on the key page, a score in E flat major), time (on the time
// signature page, a score in common time), title, space, print, parallels, modulation, message, voice,
// tempo, and list (a report list with in-cell combo boxes, the combo of its second row open, its
// last column cut by the list's edge). With --shot the dialog's window (for list the screen around
// it, so that the open drop-down shows) is grabbed after it has painted and the demo ends; run it under
// `xvfb-run -a` for that.
#include "document/CVarnelDoc.h"
#include "document/ui/CDruckbild.h"
#include "document/ui/CMeldung.h"
#include "document/ui/CParallelen.h"
#include "document/ui/CStimmeWahl.h"
#include "document/ui/CTempWahl.h"
#include "document/ui/DocumentOptions.h"
#include "exchange/ui/CListCtrlEx.h"
#include "harmony/ui/CModulation.h"
#include "model/app/CVarnelApp.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

/// The score the sheet is filled from: four bars of quarter notes.
std::unique_ptr<CVarnelDoc> DemoScore(const Tonart& key, int numerator, int denominator) {
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    doc->SetScoreTitle("Ein feste Burg ist unser Gott");
    doc->SetKey(key);
    doc->SetTimeSignature(numerator, denominator);
    for (int i = 0; i < 16; ++i) {
        doc->InsertNote(0, i, i % 7, 0, 14 + i % 5, 12, false, 0);
    }
    return doc;
}

/// A dialog with a report list: parts of a file and the voices they go to, the voice column cut by the
/// list's edge, and the last row's voice typed in an editable combo box.
std::unique_ptr<QDialog> ReportListDialog() {
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("Report list"));
    auto* list = new CListCtrlEx(dialog.get());
    list->InsertColumn(0, QStringLiteral("Part"), 150);
    list->InsertColumn(1, QStringLiteral("Staff"), 60);
    list->InsertColumn(2, QStringLiteral("Voice"), 200);
    const char* const parts[] = {"Sopran", "Alt", "Tenor", "Bass", "Continuo"};
    const char* const voices[] = {"Soprano", "Alto", "Tenor", "Bass", "(none)"};
    for (int row = 0; row < 5; ++row) {
        list->InsertItem(row, QString::fromLatin1(parts[row]));
        list->SetItemText(row, 1, QString::number(row / 2 + 1));
        list->SetComboItem(row, 2, QString::fromLatin1(voices[row]), row == 4, nullptr, nullptr);
        for (const char* voice : voices) {
            if (voice != voices[row]) {
                list->AddComboString(row, 2, QString::fromLatin1(voice));
            }
        }
    }
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(list);
    dialog->resize(360, 260);
    QTimer::singleShot(300, list, [list] {
        list->setCurrentItem(list->topLevelItem(1));
        list->ShowCombo(1, 2);
    });
    return dialog;
}

/// Runs a dialog; with a shot file, grabs its window once it is up and closes it.
int Run(QDialog& dialog, const QString& shot, bool withPopups = false) {
    if (!shot.isEmpty()) {
        QTimer::singleShot(800, &dialog, [&dialog, shot, withPopups] {
            QScreen* screen = dialog.screen();
            const QRect around = dialog.frameGeometry().adjusted(0, 0, 0, 40);
            const QPixmap pixmap =
                screen == nullptr ? QPixmap()
                : withPopups ? screen->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                             : screen->grabWindow(dialog.winId());
            const bool saved = !pixmap.isNull() && pixmap.save(shot);
            if (!saved) {
                std::fprintf(stderr, "dialogdemo: cannot save %s\n", shot.toLocal8Bit().constData());
            }
            dialog.reject();
        });
    }
    return dialog.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: dialogdemo key|time|title|space|print|parallels|modulation|message|"
                             "voice|tempo|list [--shot file.png]\n");
        return 2;
    }
    const QString which = args[1];
    const int shotAt = static_cast<int>(args.indexOf(QStringLiteral("--shot")));
    const QString shot = shotAt > 0 && shotAt + 1 < args.size() ? args[shotAt + 1] : QString();
    CVarnelApp app;

    const std::map<QString, int> pages = {{QStringLiteral("title"), DocumentOptions::kTitlePage},
                                          {QStringLiteral("key"), DocumentOptions::kKeyPage},
                                          {QStringLiteral("time"), DocumentOptions::kTimePage},
                                          {QStringLiteral("space"), DocumentOptions::kSpacePage}};
    if (const auto page = pages.find(which); page != pages.end()) {
        const bool commonTime = which == QStringLiteral("time");
        auto doc = DemoScore(Tonart(-3, false), commonTime ? -1 : 4, 4);
        DocumentOptions options(*doc, page->second, nullptr);
        Run(options.Sheet(), shot);
        return 0;
    }
    const std::map<QString, std::function<std::unique_ptr<QDialog>()>> dialogs = {
        {QStringLiteral("print"),
         [] {
             auto dialog = std::make_unique<CDruckbild>();
             dialog->scale = 75;
             return dialog;
         }},
        {QStringLiteral("parallels"),
         [] {
             auto dialog = std::make_unique<CParallelen>();
             dialog->choice = 1;
             return dialog;
         }},
        {QStringLiteral("modulation"), [] { return std::make_unique<CModulation>(); }},
        {QStringLiteral("message"),
         [] {
             auto dialog = std::make_unique<CMeldung>();
             dialog->caption = "varnel style import";
             dialog->message = "File Choral.sty already exists! Overwrite?";
             return dialog;
         }},
        {QStringLiteral("voice"), [] { return std::make_unique<CStimmeWahl>(); }},
        {QStringLiteral("tempo"), [] { return std::make_unique<CTempWahl>(); }},
        {QStringLiteral("list"), ReportListDialog},
    };
    const auto found = dialogs.find(which);
    if (found == dialogs.end()) {
        std::fprintf(stderr, "dialogdemo: no dialog \"%s\"\n", which.toLocal8Bit().constData());
        return 2;
    }
    std::unique_ptr<QDialog> dialog = found->second();
    Run(*dialog, shot, which == QStringLiteral("list"));
    return 0;
}
