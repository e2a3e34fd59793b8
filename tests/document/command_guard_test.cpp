// A command that throws leaves the document as it was before it: contents, undo history, flags.
#include "document/CommandGuard.h"
#include "model/lists/Objektliste.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kQuarter = 12;

/// What a rollback must keep: the notes of the soprano and the state of the undo history.
struct DocState {
    std::vector<int> pitches;
    int snapshots;
    int position;
    int lastAction;
    bool busy;
    bool modified;
    bool operator==(const DocState&) const = default;
};

class CommandGuardTest : public DocumentTest {
protected:
    DocState State() const {
        DocState state{{},
                       doc->GetUndoSnapshotCount(),
                       doc->GetUndoPosition(),
                       doc->GetLastActionCode(),
                       doc->IsBusy(),
                       doc->IsModified()};
        for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
            state.pitches.push_back(doc->GetNotePause(0, i).pitch);
        }
        return state;
    }
    void AddNote(int pitch) {
        doc->InsertNote(0, doc->GetNotePauseCount(0), pitch, 0, 0, kQuarter, false, 0);
    }
    std::optional<std::string> Run(const std::function<void()>& command) {
        return RunGuardedCommand([this] { return doc.get(); }, command);
    }
};

TEST_F(CommandGuardTest, FailedCommandsLeaveTheDocumentAsItWas) {
    struct Case {
        const char* name;
        std::function<void(CVarnelDoc&)> command;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"an access outside the voice before any change", [](CVarnelDoc& d) { (void)d.GetNotePause(0, 99); },
         "element index 99 outside a list of 3"},
        {"an edit with its snapshot, then the failure",
         [](CVarnelDoc& d) {
             d.InsertNote(0, 0, 72, 0, 0, kQuarter, false, 0);
             d.DeleteNote(0, 1, true);
             (void)d.GetFunktion(5);
         },
         "symbol index 5 outside a list of 0"},
        {"a compound command that marked itself busy",
         [](CVarnelDoc& d) {
             d.PushUndo(CVarnelDoc::kUndoHarmonization);
             d.SetBusy(true);
             d.DeleteNote(0, 0, true);
             throw std::runtime_error("no voicing");
         },
         "no voicing"},
        {"an undo inside the command",
         [](CVarnelDoc& d) {
             d.Undo();
             throw std::logic_error("late");
         },
         "late"},
        {"an exception without text",
         [](CVarnelDoc& d) {
             d.DeleteNote(0, 0, true);
             throw 7;
         },
         "unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        for (const int pitch : {60, 62, 64}) {
            AddNote(pitch);
        }
        doc->SetModifiedFlag(false);
        const DocState before = State();
        EXPECT_EQ(Run([&] { c.command(*doc); }), c.error);
        EXPECT_EQ(State(), before);
        // The history still leads back through every earlier edit.
        doc->Undo();
        EXPECT_EQ(State().pitches, (std::vector<int>{60, 62}));
    }
}

TEST_F(CommandGuardTest, AFullHistoryKeepsItsStepsAfterARollback) {
    for (int i = 0; i < CVarnelDoc::kMaxUndoSnapshots + 3; ++i) {
        AddNote(48 + i);
    }
    const DocState before = State();
    ASSERT_EQ(before.snapshots, CVarnelDoc::kMaxUndoSnapshots);
    EXPECT_EQ(Run([&] {
                  doc->DeleteNote(0, 0, true);
                  doc->DeleteNote(0, 0, true);
                  throw InvalidArgumentError("bad");
              }),
              "bad");
    // Two of the oldest snapshots made room for the failed command's; the rest are as they were.
    EXPECT_EQ(State().pitches, before.pitches);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), before.snapshots - 2);
    EXPECT_EQ(doc->GetUndoPosition(), before.position - 2);
    doc->Undo();
    EXPECT_EQ(State().pitches.size(), before.pitches.size() - 1);
    EXPECT_EQ(State().pitches.back(), before.pitches[before.pitches.size() - 2]);
}

TEST_F(CommandGuardTest, ACommandThatRunsThroughKeepsItsEdit) {
    EXPECT_EQ(Run([&] { AddNote(67); }), std::nullopt);
    EXPECT_EQ(State().pitches, std::vector<int>{67});
    // No document: the error still comes back.
    EXPECT_EQ(RunGuardedCommand({}, [] { throw std::runtime_error("x"); }), "x");
}

TEST_F(CommandGuardTest, ADocumentTheCommandClosedIsNotTouched) {
    CVarnelDoc* current = doc.get();
    EXPECT_EQ(RunGuardedCommand([&] { return current; },
                                [&] {
                                    doc.reset();
                                    current = nullptr;
                                    throw std::runtime_error("closed");
                                }),
              "closed");
}

} // namespace
