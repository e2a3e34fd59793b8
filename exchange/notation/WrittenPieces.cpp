// How the notation writers write the pieces of a voice's elements, and whether a reader takes every
// piece back at its time.
#include "exchange/notation/WrittenPieces.h"

#include "exchange/notation/TripletRuns.h"
#include "model/values/Lengths.h"

WrittenKind WrittenKindOf(bool triplet, int length) {
    if (length <= 0) {
        return WrittenKind::kNone;
    }
    // An odd piece of a triplet falls through to the plain test. With three units to a sixteenth,
    // a triplet piece of 4 is kTriplet, one of 3 is kPlain and one of 5 is kNone.
    if (triplet && length % 2 == 0) {
        return WrittenKind::kTriplet;
    }
    return length % kUnitsPerSixteenth == 0 ? WrittenKind::kPlain : WrittenKind::kNone;
}

void WrittenVoiceCheck::Add(WrittenKind kind, int length, int time, bool rest) {
    if (problem_) {
        return;
    }
    if (kind == WrittenKind::kTriplet) {
        if (run_.empty()) {
            runTime_ = time;
        }
        // Exact because WrittenKindOf calls only even lengths triplets: 4 units sounding are 6
        // written.
        run_.push_back(static_cast<long long>(length) * 3 / 2);
        return;
    }
    // Any other kind ends the run, which is checked first: its fault begins earlier and must win
    // over this piece's.
    CloseRun();
    if (kind == WrittenKind::kNone && !problem_) {
        problem_ = WrittenProblem{time, std::string(rest ? "a rest" : "a note") + " of " +
                                            std::to_string(length) + "/48 of a whole has no written value"};
    }
}

void WrittenVoiceCheck::Refuse(int time, const std::string& what) {
    if (!problem_) {
        problem_ = WrittenProblem{time, what};
    }
}

void WrittenVoiceCheck::End() {
    if (!problem_) {
        CloseRun();
    }
}

void WrittenVoiceCheck::CloseRun() {
    if (run_.empty()) {
        return;
    }
    std::size_t unfinished = 0;
    if (!SplitTripletRun(run_, barLength_, unfinished) && !problem_) {
        // Dated at the run's first piece, since the grouping fails for the run as a whole.
        problem_ = WrittenProblem{runTime_, "triplet notes make no complete triplet group"};
    }
    run_.clear();
}
