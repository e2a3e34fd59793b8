// Test fixture of the playing-in window: a score, a main frame, and a fake score view with scripted
// answers that records what the window asks of it.
#pragma once

#include "exchange/ui/CEinspielen.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/HelpHandler.h"
#include "tests/document/DocumentFixture.h"

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

/// A score view: a plain widget that answers the voice dialog from a script.
class FakeEinspielenView : public QWidget, public EinspielenView {
public:
    explicit FakeEinspielenView(CVarnelDoc* doc) : doc_(doc) { setFocusPolicy(Qt::StrongFocus); }

    QWidget* Widget() override { return this; }
    CVarnelDoc* Document() override { return doc_; }
    bool ChooseVoice(int& voice) override {
        presets.push_back(voice);
        voice = chosenVoice;
        return chooseOk;
    }
    int NoteValueCode() const override { return noteValue; }
    void ChangeVoice(int voice) override { changedVoices.push_back(voice); }
    void EnableMenu(bool enable) override { menu.push_back(enable); }
    int CursorIndex() const override { return cursor; }
    void RepaintAfterEdit() override { ++repaints; }

    bool chooseOk = true;
    int chosenVoice = 0;
    int noteValue = 3;
    int cursor = 0;
    std::vector<int> presets;
    std::vector<int> changedVoices;
    std::vector<bool> menu;
    int repaints = 0;

private:
    CVarnelDoc* doc_;
};

/// Records the help contexts asked for.
class RecordingHelp : public HelpHandler {
public:
    void WinHelp(std::uint32_t data, unsigned command) override { calls.emplace_back(data, command); }
    std::vector<std::pair<std::uint32_t, unsigned>> calls;
};
