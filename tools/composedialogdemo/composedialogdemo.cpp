// composedialogdemo: shows the dialog of the vary, canon or fugue command on its own, filled as its
// command fills it, for a look and a screenshot under Xvfb.
//
//   composedialogdemo vary|canon|fugue [--shot file.png]
//
// The dialogs' buttons run on a stand-in for the score view: a document in 3/4 with a quarter-note
// harmonisation rhythm and a dotted-eighth variation rhythm; "&Edit" of the fugue dialog opens the
// template editor on the shipped templates. With --shot the dialog's window is grabbed once it has
// painted and the demo ends; run it under `xvfb-run -a` for that.
#include "compose/ComposeUi.h"
#include "compose/ui/CFuge.h"
#include "compose/ui/CKanon.h"
#include "compose/ui/CVariation.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CFugenschemata.h"
#include "model/app/CVarnelApp.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

/// The score view behind the buttons: fixed rhythms and metre, the template editor for "&Edit".
class DemoHost : public ComposeDialogHost {
public:
    void RunOptionen() override {}
    void RunVariationsmodell() override {}
    void ProposeRhythm(int, int, int& vary, int& overlap) override {
        vary = 1;
        overlap = 2;
    }
    int HarmonyRhythm() const override { return 4; }
    int VariationRhythm() const override { return 3; }
    void GetMetre(int& numerator, int& denominator) const override {
        numerator = 3;
        denominator = 4;
    }
    bool EditTemplates(Formschemaliste& list, std::string& name) override {
        return EditFugueTemplates(list, name, QApplication::activeModalWidget());
    }
    /// A subject of two bars of 3/4 as the demo's score would have.
    int LongestSubjectOverlap(int, int) override { return 23; }
};

std::unique_ptr<QDialog> MakeDialog(const QString& which, DemoHost& host, Formschemaliste& templates) {
    if (which == QStringLiteral("vary")) {
        auto dialog = std::make_unique<CVariation>();
        dialog->varyingMode = 2;
        dialog->fixedVoice = 0;
        dialog->flags = {1, 0, 0, 1, 0};
        dialog->pattern = QStringLiteral("SB SAT");
        return dialog;
    }
    if (which == QStringLiteral("canon")) {
        auto dialog = std::make_unique<CKanon>();
        dialog->fields.rangeMode = 1;
        dialog->fields.entryCount = 3;
        dialog->fields.entryVoice = {1, 0, 3, 0};
        dialog->fields.entryForm = {0, 1, 2, 0};
        dialog->fields.cueInterval = 7;
        dialog->fields.maxLength = 9999;
        dialog->host = &host;
        return dialog;
    }
    if (which == QStringLiteral("fugue")) {
        auto dialog = std::make_unique<CFuge>();
        dialog->fields.rangeMode = 1;
        dialog->templates = &templates;
        dialog->fields.templateIndex = 0;
        dialog->fields.voiceAllocation = {0, 1, 2, 3};
        dialog->fields.varyAccompaniment = 1;
        dialog->host = &host;
        return dialog;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: composedialogdemo vary|canon|fugue [--shot file.png]\n");
        return 2;
    }
    const int shotAt = static_cast<int>(args.indexOf(QStringLiteral("--shot")));
    const QString shot = shotAt > 0 && shotAt + 1 < args.size() ? args[shotAt + 1] : QString();
    CVarnelApp app;
    app.SetProgramDataFolder(VARNEL_SOURCE_DATA_DIR);
    Formschemaliste templates;
    templates.LoadFromFile(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml");
    DemoHost host;
    std::unique_ptr<QDialog> dialog = MakeDialog(args[1], host, templates);
    if (dialog == nullptr) {
        std::fprintf(stderr, "composedialogdemo: no dialog \"%s\"\n", args[1].toLocal8Bit().constData());
        return 2;
    }
    if (!shot.isEmpty()) {
        QTimer::singleShot(800, dialog.get(), [&dialog, shot] {
            QScreen* screen = dialog->screen();
            const QPixmap pixmap = screen != nullptr ? screen->grabWindow(dialog->winId()) : QPixmap();
            if (pixmap.isNull() || !pixmap.save(shot)) {
                std::fprintf(stderr, "composedialogdemo: cannot save %s\n", shot.toLocal8Bit().constData());
            }
            dialog->reject();
        });
    }
    dialog->exec();
    return 0;
}
