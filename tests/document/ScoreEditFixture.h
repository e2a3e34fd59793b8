// Fixture of the invariants over seeded scores: a new score for each edit, the edit checked by a rule,
// then undone and redone exactly.
#pragma once

#include "document/ScoreLayouter.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/MarkedScore.h"
#include "tests/document/TestLayouter.h"
#include "tests/document/UndoneState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class ScoreEditTest : public DocumentTest {
protected:
    /// What a seeded score gets besides its notes and rests (the harmony symbols), from the same
    /// random numbers.
    using Dress = std::function<void(CVarnelDoc&, MarkedScore&)>;

    /// A new document filled with the score of `seed` (dressed by `dress`), laid out; `before_` is what
    /// undo must give back of it (the same for every document of one seed).
    MarkedScore NewScore(unsigned seed, const Dress& dress = {}) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        MarkedScore score(seed);
        score.Fill(*doc);
        if (dress) {
            dress(*doc, score);
        }
        layouter_.LayoutScore(*doc);
        if (seed != seed_) {
            seed_ = seed;
            before_ = UndoneState(*doc);
        }
        return score;
    }

    /// Runs `edit` on the new score and checks `rule` against the score before it; then Undo must give
    /// that score back exactly, in as many steps as the edit took snapshots, and Redo the score after it.
    void Check(const std::string& name, const std::function<void()>& edit,
               const std::function<void(const std::string&)>& rule) {
        const std::string& before = before_;
        const int snapshots = doc->GetUndoSnapshotCount();
        edit();
        // The window brings the pitches in line with the writing after every edit (a note pasted into
        // the other staff keeps its pitch until then).
        doc->RefreshAccidentalsAndTies();
        rule(name);
        const int steps = doc->GetUndoSnapshotCount() - snapshots;
        ASSERT_LT(doc->GetUndoSnapshotCount(), CVarnelDoc::kMaxUndoSnapshots) << name;
        const std::string after = UndoneState(*doc);
        for (int k = 0; k < steps; ++k) {
            doc->Undo();
        }
        EXPECT_EQ(StateDifference(UndoneState(*doc), before), "") << name << ": undone";
        for (int k = 0; k < steps; ++k) {
            doc->Redo();
        }
        EXPECT_EQ(StateDifference(UndoneState(*doc), after), "") << name << ": redone";
    }

    TestLayouter layouter_;
    ScopedScoreLayouter scope_{&layouter_};
    unsigned seed_ = ~0U;
    std::string before_;
};
