// A command that throws leaves the document as it was before it: contents, undo history, flags.
#include "document/CommandGuard.h"
#include "model/lists/Objektliste.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exercises the two ways back from a command: RunGuardedCommand, which catches an exception,
// restores the document and returns the error text, and the pair MarkUndo and DiscardUndoSince,
// which gives back a snapshot that proved needless. State captures the soprano's lines, the undo
// history and the flags in one DocState before a command, and the same capture afterwards must
// compare equal. Most tests then call Undo as well, since matching counters alone wouldn't show
// that the remaining snapshots hold the right contents.
constexpr int kQuarter = 12;

/// What a rollback must keep: the staff lines of the soprano's notes and the state of the undo history.
struct DocState {
    std::vector<int> lines;
    int snapshots;
    int position;
    int lastAction;
    bool busy;
    bool modified;
    // Compares every field, so a field added here is checked by all tests that compare states.
    bool operator==(const DocState&) const = default;
};

// Found by GoogleTest through the argument's namespace; without it a failed comparison would print
// the struct as raw bytes.
void PrintTo(const DocState& s, std::ostream* out) {
    *out << "lines";
    for (const int line : s.lines) {
        *out << ' ' << line;
    }
    *out << ", snapshots " << s.snapshots << ", position " << s.position << ", action " << s.lastAction
         << ", busy " << s.busy << ", modified " << s.modified;
}

class CommandGuardTest : public DocumentTest {
protected:
    DocState State() const {
        DocState state{{},
                       doc->GetUndoSnapshotCount(),
                       doc->GetUndoPosition(),
                       doc->GetLastActionCode(),
                       doc->IsBusy(),
                       doc->IsModified()};
        // Reads voice 0 only, so a change confined to another voice would not show in the state.
        for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
            state.lines.push_back(doc->GetNotePause(0, i).line);
        }
        return state;
    }
    // Appends a quarter to voice 0 and takes one undo snapshot per call, which the tests rely on
    // when they count steps. It hides any AddNote with other parameters inherited from the
    // fixture.
    void AddNote(int line) { doc->InsertNote(0, doc->GetNotePauseCount(0), 0, 0, line, kQuarter, false, 0); }
    std::optional<std::string> Run(const std::function<void()>& command) {
        // Hands over a way to fetch the document rather than a pointer, because a command may
        // replace or close it. The result is empty on success and holds the error text otherwise.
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
             // Insert and delete each leave a snapshot before the failure, so the rollback has to
             // remove two steps and not just the latest.
             d.InsertNote(0, 0, 0, 0, 14, kQuarter, false, 0);
             d.DeleteNote(0, 1, true);
             (void)d.GetFunktion(5);
         },
         "symbol index 5 outside a list of 0"},
        {"a compound command that marked itself busy",
         [](CVarnelDoc& d) {
             d.PushUndo(CVarnelDoc::kUndoHarmonization);
             // The command never gets to clear the flag; the rollback has to put it back to false.
             d.SetBusy(true);
             d.DeleteNote(0, 0, true);
             throw std::runtime_error("no voicing");
         },
         "no voicing"},
        {"an undo inside the command",
         [](CVarnelDoc& d) {
             // Here the history position has moved backwards, so the rollback must go forward
             // again, to the third note.
             d.Undo();
             throw std::logic_error("late");
         },
         "late"},
        {"an exception without text",
         [](CVarnelDoc& d) {
             d.DeleteNote(0, 0, true);
             // Not derived from std::exception, so there is no text to pass on and a fixed one
             // takes its place.
             throw 7;
         },
         "unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        for (const int line : {10, 11, 12}) {
            AddNote(line);
        }
        // The three notes have marked the document as modified; without this reset, a rollback
        // that forgot the flag would go unnoticed.
        doc->SetModifiedFlag(false);
        const DocState before = State();
        EXPECT_EQ(Run([&] { c.command(*doc); }), c.error);
        EXPECT_EQ(State(), before);
        // The history still leads back through every earlier edit.
        doc->Undo();
        EXPECT_EQ(State().lines, (std::vector<int>{10, 11}));
    }
}

TEST_F(CommandGuardTest, AFullHistoryKeepsItsStepsAfterARollback) {
    // Three edits more than the history can hold, so the oldest snapshots have already been
    // dropped before the command runs.
    for (int i = 0; i < CVarnelDoc::kMaxUndoSnapshots + 3; ++i) {
        AddNote(i % 20);
    }
    const DocState before = State();
    // Stops the test if the history isn't full, as the two lost steps expected below would then
    // make no sense.
    ASSERT_EQ(before.snapshots, CVarnelDoc::kMaxUndoSnapshots);
    EXPECT_EQ(Run([&] {
                  doc->DeleteNote(0, 0, true);
                  doc->DeleteNote(0, 0, true);
                  throw InvalidArgumentError("bad");
              }),
              "bad");
    // Two of the oldest snapshots made room for the failed command's; the rest are as they were.
    EXPECT_EQ(State().lines, before.lines);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), before.snapshots - 2);
    EXPECT_EQ(doc->GetUndoPosition(), before.position - 2);
    doc->Undo();
    // Undo must take back the last note added before the command, so the steps nearest the present
    // survived.
    EXPECT_EQ(State().lines.size(), before.lines.size() - 1);
    EXPECT_EQ(State().lines.back(), before.lines[before.lines.size() - 2]);
}

// A command that took its snapshot and then changed nothing gives the snapshot back: the history is as
// before the command (less the oldest snapshot a full history gave up for it), the document and its
// flags are untouched, and Undo takes back the step before the command.
TEST_F(CommandGuardTest, ADiscardedSnapshotLeavesTheHistoryAsBeforeTheCommand) {
    struct Case {
        const char* name;
        int edits;
        int undos;
        // Old snapshots lost for good: a full history drops one to take in the command's, and
        // discarding that one doesn't bring the old one back.
        int givenUp;
    };
    const Case cases[] = {{"a short history", 3, 0, 0},
                          {"after an undo, with a redo waiting", 4, 1, 0},
                          {"a full history", CVarnelDoc::kMaxUndoSnapshots + 3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        for (int i = 0; i < c.edits; ++i) {
            AddNote(i % 20);
        }
        for (int i = 0; i < c.undos; ++i) {
            doc->Undo();
        }
        doc->SetModifiedFlag(true);
        const DocState before = State();
        // Has to be taken before PushUndo, since it records the state of the history to which the
        // discard returns.
        const CVarnelDoc::UndoMark mark = doc->MarkUndo();
        doc->PushUndo(CVarnelDoc::kUndoPassingNotes);
        doc->SetBusy(true);

        doc->DiscardUndoSince(mark);

        DocState expected = before;
        expected.snapshots -= c.givenUp;
        expected.position -= c.givenUp;
        // Discarding concerns the history alone: the busy flag set after the mark stays on, and
        // the caller clears it.
        expected.busy = true;
        EXPECT_EQ(State(), expected);
        doc->SetBusy(false);
        // PushUndo came after an undo in the second case, yet the waiting redo must be there again
        // after the discard.
        EXPECT_EQ(doc->CanRedo(), c.undos > 0);
        doc->Undo();
        // In the second case 4 edits less 1 undo leave 3 notes, and this further undo leaves 2.
        EXPECT_EQ(State().lines, std::vector<int>(before.lines.begin(), before.lines.end() - 1));
    }
}

TEST_F(CommandGuardTest, ACommandThatRunsThroughKeepsItsEdit) {
    // Success is reported by an empty optional, which differs from an empty error text.
    EXPECT_EQ(Run([&] { AddNote(13); }), std::nullopt);
    EXPECT_EQ(State().lines, std::vector<int>{13});
    // No document: the error still comes back.
    EXPECT_EQ(RunGuardedCommand({}, [] { throw std::runtime_error("x"); }), "x");
}

TEST_F(CommandGuardTest, ADocumentTheCommandClosedIsNotTouched) {
    // Stands in for the application's current document. The command frees the object and then
    // clears this pointer, so the guard must ask again after the failure; a pointer kept from
    // before would refer to a destroyed document.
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
