// Tuplet remains rewritten as writable pieces: the length decomposition and the regrouping of a voice.
#include "document/CVarnelDoc.h"
#include "engine/context/VoiceWriter.h"
#include "model/lists/UIntArray.h"
#include "model/score/NotePieces.h"
#include "model/values/Lengths.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <utility>

namespace {

using Run = std::vector<int>;

/// Runs visited at most by one decomposition; bounds the search on long runs.
constexpr int kMaxDecompositionSteps = 4000;

// The test for a length the search may leave uncut; it also filters the values that may be split
// off.
bool IsWholePiece(int length) {
    return IsTripletLength(length) || IsPlainLength(length);
}

/// The search behind SplitLengths, remembering the answer for every run it has seen.
class LengthSplitter {
public:
    // Only a reference to the lengths is kept, so the list must outlive the splitter. The
    // remembered answers hold for that list alone.
    explicit LengthSplitter(const std::vector<int>& notenwerte) : notenwerte_(notenwerte) {}

    // No result need not mean failure: a run such as 8, 4 consists of writable pieces with a plain
    // sum, so nothing proposes a cut. The recursive calls therefore fall back to the run itself.
    // The recursion ends because a cut lowers the sum and a split lengthens the run while keeping
    // its sum.
    std::optional<Run> Decompose(const Run& run) {
        const auto known = memo_.find(run);
        if (known != memo_.end()) {
            return known->second;
        }
        // Remembered runs are answered before this and cost no step. A run given up here is not
        // remembered.
        if (++steps_ > kMaxDecompositionSteps) {
            return std::nullopt;
        }
        std::optional<Run> best;
        // A single piece that is already writable needs no cut.
        if (run.size() == 1 && IsWholePiece(run.front())) {
            best = run;
        }
        const int sum = std::accumulate(run.begin(), run.end(), 0);
        if (!IsPlainLength(sum) || sum <= 3) {
            // For 8, 12 the sum is 20, so cuts at 6 and 12 are tried. The cut at 12 gives 8, 4 and
            // 8, three pieces against four for the cut at 6.
            for (int s = 6; s < sum; s *= 2) {
                auto [left, right] = Cut(run, s);
                Run joined = Decompose(left).value_or(left);
                const Run tail = Decompose(right).value_or(right);
                joined.insert(joined.end(), tail.begin(), tail.end());
                Keep(best, std::move(joined));
            }
        }
        for (std::size_t i = 0; i < run.size(); ++i) {
            const int e = run[i];
            // Writable elements of a longer run are left alone; only the others are split, with
            // the writable value in front and the remainder behind it, as 10 becomes 6, 4.
            if (IsWholePiece(e) && run.size() != 1) {
                continue;
            }
            for (int value : notenwerte_) {
                if (value >= e || !IsWholePiece(value)) {
                    continue;
                }
                Run next = run;
                next[i] = e - value;
                next.insert(next.begin() + static_cast<std::ptrdiff_t>(i), value);
                Keep(best, Decompose(next).value_or(next));
            }
        }
        memo_.emplace(run, best);
        return best;
    }

private:
    static void Keep(std::optional<Run>& best, Run candidate) {
        // On equal counts the earlier candidate stays, so a single writable piece is never
        // replaced.
        if (!best || candidate.size() < best->size()) {
            best = std::move(candidate);
        }
    }

    /// Cuts the run at running sum s: the element in which the sum reaches s is divided. Pieces of
    /// length 0 are dropped.
    static std::pair<Run, Run> Cut(const Run& run, int s) {
        Run left;
        Run right;
        int before = 0;
        for (int e : run) {
            if (before >= s) {
                right.push_back(e);
            } else if (before + e <= s) {
                // An element ending exactly at s goes left whole. Cutting 8, 12 at 12 divides the
                // second element into 4 and 8.
                left.push_back(e);
            } else {
                left.push_back(s - before);
                right.push_back(before + e - s);
            }
            before += e;
        }
        std::erase(left, 0);
        std::erase(right, 0);
        return {left, right};
    }

    const std::vector<int>& notenwerte_;
    std::map<Run, std::optional<Run>> memo_;
    int steps_ = 0;
};

} // namespace

std::optional<std::vector<int>> VoiceWriter::SplitLengths(const std::vector<int>& lengths,
                                                          const std::vector<int>& notenwerte) {
    Run run = lengths;
    // Dropped entries shift the rest, so positions in the result do not match those in `lengths`.
    std::erase_if(run, [](int e) { return e <= 0; });
    if (run.empty()) {
        return std::nullopt;
    }
    LengthSplitter splitter(notenwerte);
    return splitter.Decompose(run);
}

void VoiceWriter::WriteRegrouped(int v, int& pos, const std::vector<CNotePause>& sources,
                                 const std::vector<int>& lengths, TripletState& triplet) {
    if (sources.size() != lengths.size()) {
        return;
    }
    TriolenArray durations;
    for (int length : lengths) {
        durations.Add(static_cast<uint32_t>(std::max(length, 0)));
    }
    const std::vector<int> pieces = SplitLengths(lengths, notenwerte_).value_or(lengths);
    std::vector<int> owners;
    // The search divides elements but never joins them, so the running sum is enough to find a
    // piece's source. Lengths 8, 12 cut into 8, 4, 8 reach 8, 12 and 20, giving sources 0, 1 and
    // 1.
    int reached = 0;
    for (int piece : pieces) {
        reached += piece;
        owners.push_back(durations.FindIndexForSum(static_cast<uint64_t>(reached)));
    }
    int previousSource = -1;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const int piece = pieces[k];
        const int owner = owners[k];
        if (owner < 0 || piece <= 0) {
            continue;
        }
        const CNotePause& source = sources[static_cast<std::size_t>(owner)];
        const bool lastOfSource = k + 1 == pieces.size() || owners[k + 1] != owner;
        // One piece may be written as several elements or none, so the start index is kept to find
        // the first of them and to see whether pos moved.
        const int at = pos;
        if (source.IsRest()) {
            InsertSplitRest(v, pos, piece, 0, triplet);
            // InsertSplitRest writes no fermata, so it is added to the last rest afterwards. The
            // length is read back because a triplet value was stored at three halves.
            if (PieceKeepsFermata(source.fermata != 0, lastOfSource) && pos > at) {
                doc_.ChangeToRest(v, pos - 1, doc_.GetNotePause(v, pos - 1).length, true);
            }
        } else {
            InsertSplitNote(v, pos, source.pitch, source.accidental, source.line, piece,
                            PieceKeepsFermata(source.fermata != 0, lastOfSource), 0, triplet);
            // InsertSplitNote ties only within one call; this joins two calls for the same source.
            if (owner == previousSource && at > 0 && pos > at) {
                doc_.SetTie(v, at - 1, true);
            }
        }
        previousSource = owner;
    }
}

// The new elements are written behind the old ones, which are deleted only then. The sources are
// copied first, so they do not depend on the voice while it changes.
int VoiceWriter::RegroupTuplets(int v, int first, int last, TripletState& triplet) {
    const int countBefore = doc_.GetNotePauseCount(v);
    if (first < 0 || last < first || last >= countBefore) {
        return 0;
    }
    // A triplet member holds a power of two; the others were written at three halves of what they last.
    std::vector<CNotePause> sources;
    std::vector<int> lengths;
    for (int k = first; k <= last; ++k) {
        const CNotePause& element = doc_.GetNotePause(v, k);
        if (element.length > 0) {
            sources.push_back(element);
            // Brings all elements to the duration they really last: a written 12 counts as 8,
            // while a 4 stays 4.
            lengths.push_back(IsTripletLength(element.length) ? element.length : element.length * 2 / 3);
        }
    }
    const bool tiedIn = first > 0 && doc_.GetTie(v, first - 1);
    int pos = last + 1;
    WriteRegrouped(v, pos, sources, lengths, triplet);

    const int removed = last - first + 1;
    for (int k = 0; k < removed; ++k) {
        // Each deletion moves the next element up to `first`, so the index stays the same.
        // Elements of length 0 go too, though they were not collected.
        doc_.DeleteNote(v, first, false);
    }
    // A group left open among the new elements moves forward with them: after deleting 3 to 5, a
    // start at 6 becomes 3.
    if (triplet.sum > 0 && triplet.groupStart > last) {
        triplet.groupStart -= removed;
        triplet.groupEnd -= removed;
    }
    // Set last, when the element before `first` borders on the new ones.
    if (tiedIn) {
        doc_.SetTie(v, first - 1, true);
    }
    return doc_.GetNotePauseCount(v) - countBefore;
}
