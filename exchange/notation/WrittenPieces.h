// How the notation writers write the pieces of a voice's elements, and whether a reader takes every
// piece back at its time.
#pragma once

#include <optional>
#include <string>
#include <vector>

/// How a piece of a voice element (a note or rest, or a part of one cut at a bar line or at a system's
/// end) is written: in triplet values (its length x 3/2 under tuplets, which an even length has), in
/// plain values at its sounding length (a whole number of sixteenths), or in no written value at all.
enum class WrittenKind { kTriplet, kPlain, kNone };

/// The kind of a piece of `length` units of a triplet member (`triplet`) or of a plain element. A
/// triplet member's piece of an odd length, which no triplet value holds, is written at its sounding
/// length in plain values when that is a whole number of sixteenths.
WrittenKind WrittenKindOf(bool triplet, int length);

/// Where a voice's written pieces first fail a reader: the time the piece or run begins at, and what
/// is wrong with it.
struct WrittenProblem {
    int time = 0;
    std::string what;
};

/// Follows the pieces one voice writes, in order, and finds the first a reader would not take back at
/// its time: a piece without written value, or a run of triplet pieces (a reader's run goes on over
/// system breaks and ends at the first plain piece) that splits into no complete triplet groups
/// (SplitTripletRun), whose members a reader would not hold at two thirds of their values.
class WrittenVoiceCheck {
public:
    /// The bar length (1/48 units) the reader splits whole-bar groups by.
    explicit WrittenVoiceCheck(int barLength) : barLength_(barLength) {}

    /// The next piece, of `length` units from `time`, written as `kind`.
    void Add(WrittenKind kind, int length, int time, bool rest);
    /// A piece a reader would take at another time for a reason of the layout's own (`what`).
    void Refuse(int time, const std::string& what);
    /// The voice has ended: its last run is checked.
    void End();
    /// The first problem; nothing while every piece is read back at its time.
    const std::optional<WrittenProblem>& Problem() const { return problem_; }

private:
    void CloseRun();

    int barLength_;
    std::vector<long long> run_; ///< written lengths of the open run's pieces
    int runTime_ = 0;
    std::optional<WrittenProblem> problem_;
};
