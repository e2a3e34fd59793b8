// The note-event list: linking, cutting the list, and splitting a note at a boundary.
#include "document/Notenereignisliste.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Expected fields of one node.
struct Piece {
    // Lengths and starts count in units of which twelve make a quarter note, so 24 is a half note
    // and 9 a dotted eighth.
    int length;
    int start;
    // One where the piece is tied on to what follows it. On the last piece of a split this is the
    // tie the whole note had.
    int tie;
    // A cut inside a triplet note must keep the group whole: a first note gives the marks 1 and 2,
    // a last note gives 2 and 3.
    int triplet;
    // The default lets cases without a fermata leave out the fifth value.
    int fermata = 0;
};

CNotePause Quarter(int length = 12) {
    return CNotePause(5, 0, 11, length, false, 0);
}

/// The nodes of a list with their links checked in both directions.
std::vector<const Notenereignis*> Nodes(const Notenereignisliste& list) {
    // Each back link is compared with the node the walk has just left, so a node linked in one
    // direction only is noticed. After the loop the last node seen must be the tail; for an empty
    // list both are null.
    std::vector<const Notenereignis*> nodes;
    const Notenereignis* previous = nullptr;
    for (const Notenereignis* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        EXPECT_EQ(node->GetPrevious(), previous);
        nodes.push_back(node);
        previous = node;
    }
    EXPECT_EQ(list.GetTail(), previous);
    return nodes;
}

// Expects freshly split pieces. The size check is an ASSERT because the loop indexes both vectors:
// on a mismatch it leaves this helper, though not the calling test.
void ExpectPieces(const Notenereignisliste& list, const std::vector<Piece>& expected, const char* what) {
    const std::vector<const Notenereignis*> nodes = Nodes(list);
    ASSERT_EQ(nodes.size(), expected.size()) << what;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const CNotePause& note = *nodes[k]->GetNote();
        EXPECT_EQ(note.length, expected[k].length) << what << ", piece " << k;
        EXPECT_EQ(nodes[k]->start, expected[k].start) << what << ", piece " << k;
        EXPECT_EQ(note.tie, expected[k].tie) << what << ", piece " << k;
        EXPECT_EQ(note.triplet, expected[k].triplet) << what << ", piece " << k;
        EXPECT_EQ(note.fermata, expected[k].fermata) << what << ", piece " << k;
        // The callers append their notes with a source of 0 or 7, so -1 shows that a split clears
        // the reference to the score element. The pieces must own their notes because the cut
        // lengths exist nowhere else.
        EXPECT_EQ(nodes[k]->source, -1) << what << ", piece " << k;
        EXPECT_TRUE(nodes[k]->OwnsNote()) << what << ", piece " << k;
    }
}

TEST(NoteEventListTest, LinksNodesAtBothEndsAndInside) {
    const CNotePause note = Quarter();
    Notenereignisliste list;
    EXPECT_TRUE(list.IsEmpty());
    Notenereignis* b = list.Append(&note, 12, 1);
    Notenereignis* a = list.Prepend(&note, 0, 0);
    // The nodes are inserted in the order b, a, d, c, e. Since d and then c both go in directly
    // after b, c ends up between b and d, which tests relinking in the middle of the list.
    Notenereignis* d = list.InsertAfter(b, std::make_unique<CNotePause>(note), 36, -1);
    Notenereignis* c = list.InsertAfter(b, &note, 24, 2);
    Notenereignis* e = list.Append(std::make_unique<CNotePause>(note), 48, -1);
    EXPECT_EQ(Nodes(list), (std::vector<const Notenereignis*>{a, b, c, d, e}));
    EXPECT_EQ(list.GetCount(), 5);
    // A raw pointer is only observed, so the note has to outlive the list; a unique_ptr hands the
    // note over to the node.
    EXPECT_FALSE(b->OwnsNote());
    EXPECT_EQ(b->GetNote(), &note);
    EXPECT_TRUE(d->OwnsNote());
    EXPECT_NE(d->GetNote(), &note);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(NoteEventListTest, SplitAfterCutsTheList) {
    const CNotePause note = Quarter();
    Notenereignisliste list;
    Notenereignis* first = list.Append(&note, 0, 0);
    Notenereignis* second = list.Append(&note, 12, 1);
    Notenereignis* third = list.Append(std::make_unique<CNotePause>(note), 24, 2);

    // A cut after the tail has nothing to move, yet it returns an empty list and not null, so the
    // result can be used without a check.
    std::unique_ptr<Notenereignisliste> empty = list.SplitAfter(third);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsEmpty()) << "cut after the tail";
    EXPECT_EQ(list.GetCount(), 3);

    // The comparison is by node address: the cut moves the nodes themselves, and pointers such as
    // second and third stay valid in the new list.
    std::unique_ptr<Notenereignisliste> tail = list.SplitAfter(first);
    EXPECT_EQ(Nodes(list), (std::vector<const Notenereignis*>{first}));
    EXPECT_EQ(Nodes(*tail), (std::vector<const Notenereignis*>{second, third}));

    std::unique_ptr<Notenereignisliste> all = tail->SplitAfter(nullptr);
    EXPECT_TRUE(tail->IsEmpty()) << "a cut before the first node moves the whole list";
    EXPECT_EQ(Nodes(*all), (std::vector<const Notenereignis*>{second, third}));
}

TEST(NoteEventListTest, LongListsAreFreedWithoutRecursion) {
    const CNotePause note = Quarter();
    auto list = std::make_unique<Notenereignisliste>();
    // A chain of 200000 nodes that freed each other one inside the next would exhaust the call
    // stack. The lists therefore have to release their nodes in a loop.
    for (int k = 0; k < 200000; ++k) {
        list->Append(&note, 12 * k, k);
    }
    // Leaves one node in the first list and 199999 in the second, so the long chain is freed from
    // a list that was made by a cut.
    std::unique_ptr<Notenereignisliste> half = list->SplitAfter(list->GetHead());
    list.reset();
    half.reset();
    SUCCEED();
}

using NoteSplitTest = DocumentTest;

TEST_F(NoteSplitTest, SplitsWithinTheList) {
    struct Case {
        const char* what;
        CNotePause note;
        int boundary;
        std::vector<Piece> pieces;
    };
    CNotePause tied = Quarter(24);
    tied.tie = 1;
    CNotePause tripletEnd = Quarter(8);
    tripletEnd.triplet = CNotePause::kTripletLast;
    CNotePause tripletStart = Quarter(8);
    tripletStart.triplet = CNotePause::kTripletFirst;
    const CNotePause rest(CNotePause::kRest, 0, 0, 24, false, 0);
    // A fermata holds its note to the note's end: it stays on the last piece only.
    CNotePause held = tied;
    held.fermata = 1;
    const CNotePause heldRest(CNotePause::kRest, 0, 0, 24, true, 0);
    CNotePause heldTripletEnd = tripletEnd;
    heldTripletEnd.fermata = 1;
    // The part after the boundary is broken into writable values, the larger first. A half cut at
    // 3 leaves 21 units, which become 12 and 9 and start at 3 and 15. A rest cut at 15 is broken
    // up before the boundary as well, into 12 and 3.
    const Case cases[] = {
        {"plain quarter", Quarter(), 3, {{3, 0, 1, 0}, {9, 3, 0, 0}}},
        {"tied half: the last piece keeps the tie", tied, 3, {{3, 0, 1, 0}, {12, 3, 1, 0}, {9, 15, 1, 0}}},
        {"triplet end", tripletEnd, 4, {{4, 0, 1, 2}, {4, 4, 0, 3}}},
        {"triplet start", tripletStart, 4, {{4, 0, 1, 1}, {4, 4, 0, 2}}},
        {"rest: no ties", rest, 15, {{12, 0, 0, 0}, {3, 12, 0, 0}, {9, 15, 0, 0}}},
        {"tied half with a fermata", held, 3, {{3, 0, 1, 0, 0}, {12, 3, 1, 0, 0}, {9, 15, 1, 0, 1}}},
        {"rest with a fermata", heldRest, 15, {{12, 0, 0, 0, 0}, {3, 12, 0, 0, 0}, {9, 15, 0, 0, 1}}},
        {"triplet end with a fermata", heldTripletEnd, 4, {{4, 0, 1, 2, 0}, {4, 4, 0, 3, 1}}},
    };
    for (const Case& c : cases) {
        Notenereignisliste list;
        Notenereignis* node = list.Append(&c.note, 0, 7);
        // The node starts at time 0, so the note's length is also its end time.
        ASSERT_TRUE(list.SplitNoteAt(node, nullptr, 4, c.boundary, c.note.length)) << c.what;
        ExpectPieces(list, c.pieces, c.what);
        EXPECT_EQ(list.GetHead(), node) << c.what;
        // The table's pieces must add up to the length of the observed note, which fails if the
        // split shortens that note in place of a copy.
        int sum = 0;
        for (const Piece& piece : c.pieces) {
            sum += piece.length;
        }
        EXPECT_EQ(sum, c.note.length) << c.what << ": the observed note stays as it was";
        for (const Notenereignis* piece : Nodes(list)) {
            EXPECT_EQ(piece->GetNote()->systemLine, 0) << c.what << ": no second list, no layout line";
        }
    }
}

TEST_F(NoteSplitTest, PiecesAfterTheBoundaryGoToTheSecondList) {
    CNotePause tied = Quarter(24);
    tied.tie = 1;
    tied.systemLine = 2;
    Notenereignisliste list;
    list.Append(std::make_unique<CNotePause>(Quarter()), 0, 0);
    Notenereignis* node = list.Append(std::make_unique<CNotePause>(tied), 12, 1); // owned: replaced
    Notenereignisliste next;
    const CNotePause following = Quarter();
    Notenereignis* old = next.Append(&following, 36, 2);

    // The note runs from 12 to 36. The cut at 15 leaves 3 units in this list and sends 12 and 9 to
    // the front of the next one, ahead of the note at 36.
    ASSERT_TRUE(list.SplitNoteAt(node, &next, 3, 15, 36));
    const std::vector<const Notenereignis*> before = Nodes(list);
    ASSERT_EQ(before.size(), 2u);
    // The node is kept for the first piece, so a caller's pointer to it survives the split.
    EXPECT_EQ(before[1], node);
    EXPECT_EQ(node->GetNote()->length, 3);
    EXPECT_EQ(node->GetNote()->tie, 1);
    EXPECT_EQ(node->GetNote()->systemLine, 2) << "pieces before the boundary keep their line";
    EXPECT_EQ(node->source, -1);

    const std::vector<const Notenereignis*> after = Nodes(next);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0]->GetNote()->length, 12);
    EXPECT_EQ(after[0]->GetNote()->tie, 1);
    EXPECT_EQ(after[0]->start, 15);
    EXPECT_EQ(after[1]->GetNote()->length, 9);
    EXPECT_EQ(after[1]->GetNote()->tie, 1) << "the last piece keeps the note's tie";
    EXPECT_EQ(after[1]->start, 27);
    // Just the two new pieces take the line number 3 passed to the split; the third node was there
    // before.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(after[k]->GetNote()->systemLine, 3);
        EXPECT_TRUE(after[k]->OwnsNote());
    }
    EXPECT_EQ(after[2], old);
}

TEST_F(NoteSplitTest, BoundaryOutsideTheNoteChangesNothing) {
    const CNotePause note = Quarter();
    Notenereignisliste list;
    Notenereignis* node = list.Append(&note, 0, 3);
    // The note covers 0 to 12. Its two ends count as outside, since a cut there would make a piece
    // of length zero.
    for (const int boundary : {0, 12, 20, -3}) {
        EXPECT_FALSE(list.SplitNoteAt(node, nullptr, 0, boundary, 12)) << boundary;
    }
    EXPECT_FALSE(list.SplitNoteAt(nullptr, nullptr, 0, 3, 12));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(node->GetNote(), &note);
    EXPECT_EQ(node->source, 3);
}

TEST_F(NoteSplitTest, AnUnwritableRemainderStaysInOnePiece) {
    const CNotePause note = Quarter(5);
    Notenereignisliste list;
    Notenereignis* node = list.Append(&note, 0, 0);
    // Cutting 5 units at 1 leaves 4, which are kept as one piece and not broken into 3 and 1.
    ASSERT_TRUE(list.SplitNoteAt(node, nullptr, 0, 1, 5));
    ExpectPieces(list, {{1, 0, 1, 0}, {4, 1, 0, 0}}, "length 5 at 1");
    // A triplet note cut a unit before a bar line leaves such a piece in every export: no message.
    EXPECT_TRUE(presenter_.shown.empty());
}

} // namespace
