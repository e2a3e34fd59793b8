// Test fixture for the layout pass: a new score, helpers that fill it, and the records it writes.
#pragma once

#include "document/CVarnelDoc.h"
#include "tests/document/DocumentFixture.h"
#include "view/layout/DrawScore.h"
#include "view/layout/LayoutMessages.h"
#include "view/layout/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

/// A layout position: system index and x relative to the page.
using Place = std::pair<int, int>;

/// Settings of a window that shows every page: each system up to the page limit is drawn.
inline LayoutSettings WholeScoreOnScreen() {
    LayoutSettings settings;
    settings.hasWindow = true;
    settings.visibleWidth = 8 * 529;
    settings.visibleHeight = 1000000;
    return settings;
}

/// WholeScoreOnScreen with a marking of the rows in `mask` from (startSystem, startX) to (endSystem, endX).
inline LayoutSettings MarkedOnScreen(int mask, int startSystem, int startX, int endSystem, int endX) {
    LayoutSettings settings = WholeScoreOnScreen();
    settings.selectionMask = mask;
    settings.selectionStartSystem = startSystem;
    settings.selectionStartX = startX;
    settings.selectionEndSystem = endSystem;
    settings.selectionEndX = endX;
    return settings;
}

/// The lines of a recording that start with `prefix` (every line for an empty prefix).
inline std::vector<std::string> RecordingLines(const std::string& recording, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

/// Appends `count` notes of one length to voice v on the middle line (no snapshot); `pitch` and
/// `accidental` as InsertNote takes them.
inline void AppendNotes(CVarnelDoc& doc, int v, int count, int length, int pitch = 0, int accidental = 0) {
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    for (int k = 0; k < count; ++k) {
        doc.InsertNote(v, doc.GetNotePauseCount(v), pitch, accidental, 14, length, false, 0);
    }
    doc.SetBusy(wasBusy);
}

/// A score in function-theory display (systems end at x 480), with helpers to fill it. The layout
/// messages are due again in every test.
class LayoutTest : public DocumentTest {
protected:
    static constexpr int kSixteenth = 3;
    static constexpr int kEighth = 6;
    static constexpr int kQuarter = 12;
    static constexpr int kHalf = 24;
    static constexpr int kWhole = 48;

    LayoutTest() {
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
        ResetLayoutMessagesForTest();
    }

    /// Starts the score anew, in function-theory display, for the next case of a table.
    void NewScore() {
        doc->OnNewDocument();
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
    }

    /// Appends `count` notes of one length to voice v.
    void AddNotes(int v, int count, int length) { AppendNotes(*doc, v, count, length); }
    /// Plain bar lines every bar length from the first bar up to `end`.
    void AddBarLines(int barLength, int end) {
        doc->SetBusy(true);
        for (int t = barLength; t <= end; t += barLength) {
            doc->InsertTaktstrich(static_cast<unsigned>(t), CTaktstrich::kPlain, false);
        }
        doc->SetBusy(false);
    }

    Place NoteAt(int v, int i) const {
        int line = -1;
        int x = -1;
        doc->GetNoteLayout(v, i, line, x);
        return {line, x};
    }
    Place BarLineAt(int i) const {
        int line = -1;
        int x = -1;
        doc->GetTaktstrichLayout(i, line, x);
        return {line, x};
    }
    /// Layout position and row of symbol n.
    std::pair<Place, int> SymbolAt(int n) const {
        int line = -1;
        int x = -1;
        int row = -1;
        doc->GetFunktionLayout(n, line, x, row);
        return {{line, x}, row};
    }
    /// The records of every element of voice v.
    std::vector<Place> VoiceRecords(int v) const {
        std::vector<Place> places;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            places.push_back(NoteAt(v, i));
        }
        return places;
    }

    /// The pass on a recording canvas; its recording in `recording`.
    LayoutResult Record(const LayoutSettings& settings, TooltipSink* tooltips = nullptr) {
        RecordingCanvas canvas;
        const LayoutResult result = DrawScore(*doc, canvas, settings, tooltips);
        recording = canvas.Text();
        return result;
    }

    /// The last recording's lines that start with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const {
        return RecordingLines(recording, prefix);
    }
    /// The last recording holds exactly this line.
    bool Drew(const std::string& line) const {
        const std::vector<std::string> all = Calls(line);
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    /// The lines drawn whose call ends in `suffix` (a pen width and colour, or a colour).
    std::vector<std::string> LinesEndingIn(const std::string& suffix) const {
        std::vector<std::string> lines;
        for (const std::string& line : Calls("line ")) {
            if (line.size() >= suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::string recording;
};

/// Compares a recording with its golden file in tests/view/layout_data/ (written instead when
/// VARNEL_UPDATE_GOLDEN=1 is set).
inline void ExpectGolden(const std::string& name, const std::string& recording) {
    const std::filesystem::path path =
        std::filesystem::path(VARNEL_TEST_DATA_DIR) / "layout_data" / (name + ".txt");
    const char* update = std::getenv("VARNEL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << recording;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path << " (run with VARNEL_UPDATE_GOLDEN=1 to write it)";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(recording, golden.str()) << "recording differs from " << path;
}
