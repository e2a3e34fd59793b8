// The program's instruments dialog and playing-in window for the score view's commands.
#include "shell/ui/ScoreViewDialogs.h"

#include "document/CVarnelDoc.h"
#include "document/ui/CStimmeWahl.h"
#include "exchange/ui/CEinspielen.h"
#include "exchange/ui/CInstrument.h"
#include "model/app/CMainFrame_t.h"
#include "view/ui/CVarnelView.h"

#include <QObject>

namespace {

/// The score view as the playing-in window sees it. It lives as long as its view (a child object of
/// it), so the playing-in window can reach it for as long as it is open.
class ViewPlayingIn final : public QObject, public EinspielenView {
public:
    explicit ViewPlayingIn(CVarnelView& view) : QObject(&view), view_(view) {}

    QWidget* Widget() override { return &view_; }
    CVarnelDoc* Document() override { return &view_.GetDocument(); }
    bool ChooseVoice(int& voice) override {
        CStimmeWahl dialog(&view_);
        dialog.voice = voice;
        if (view_.RunModalDialog(dialog) != QDialog::Accepted) {
            return false;
        }
        voice = dialog.voice;
        return true;
    }
    int NoteValueCode() const override { return view_.GetMainFrame().GetNoteValue(); }
    void ChangeVoice(int voice) override { view_.ChangeVoice(voice); }
    void EnableMenu(bool enable) override {
        if (enable) {
            view_.GetMainFrame().AktivateMenu();
        } else {
            view_.GetMainFrame().DeaktivateMenu();
        }
    }
    int CursorIndex() const override { return view_.GetCursorIndex(); }
    void RepaintAfterEdit() override { view_.PlaceCaret(1); }

private:
    CVarnelView& view_;
};

} // namespace

bool ScoreViewDialogs::EditInstruments(CVarnelView& view, std::array<TuneVoiceSettings, 4>& records,
                                       std::array<int, 4>& volumes) {
    CInstrument dialog(&view);
    dialog.records = records;
    dialog.volumes = volumes;
    if (view.RunModalDialog(dialog) != QDialog::Accepted) {
        return false;
    }
    records = dialog.records;
    volumes = dialog.volumes;
    return true;
}

void ScoreViewDialogs::OpenPlayingIn(CVarnelView& view) {
    ViewPlayingIn* adapter = nullptr;
    for (QObject* child : view.children()) {
        adapter = adapter != nullptr ? adapter : dynamic_cast<ViewPlayingIn*>(child);
    }
    if (adapter == nullptr) {
        adapter = new ViewPlayingIn(view);
    }
    einspielen_.Open(*adapter);
}
