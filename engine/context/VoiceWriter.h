// The note writer: durations written into a document voice as notes and rests of writable lengths,
// split at metrically strong positions, tied, and grouped as triplets.
#pragma once

#include "model/score/CNotePause.h"
#include "model/values/Taktart.h"

#include <optional>
#include <vector>

class CVarnelDoc;

/// Writes durations into the voices of one document. A duration that no single writable value fits
/// is cut into pieces whose ends fall on the strongest positions of the bar (after the beat weights);
/// note pieces are tied, triplet values are collected into triplet groups. The writer observes the
/// document (never owns it) and keeps only the writable lengths, the bar length and the beat weights.
class VoiceWriter {
public:
    /// An open triplet group of one voice: the index of its first element and the sum of the written
    /// (nominal) lengths so far; a sum of 0 means no group is open. Kept per voice by the caller.
    struct TripletState {
        int groupStart = 0;
        int groupEnd = 0; ///< index of the group's last element so far
        int sum = 0;
    };

    /// `notenwerte`: the writable lengths, ascending; `taktart` gives the bar length and the beat
    /// weights (a bar of 0 units or less makes every writer write nothing).
    VoiceWriter(CVarnelDoc& doc, std::vector<int> notenwerte, const Taktart& taktart);

    int GetBarLength() const { return barLength_; }

    /// Beat weights of the span [from, to) for a metre numerator n: the span's first unit gains one,
    /// then the span is cut into d equal parts (d the smallest divisor >= 2 of n, or 2 when n < 2),
    /// each weighted recursively with n / d. `weights` must hold at least `to` entries.
    static void ComputeTaktgewichte(int from, int to, int n, std::vector<int>& weights);

    /// Inserts a note of `length` units at index `pos` of voice v, starting at bar position `barPos`;
    /// pieces are tied. On return `pos` is the index after the last element written.
    void InsertSplitNote(int v, int& pos, int pitch, int accidental, int line, int length, bool fermata,
                         int barPos, TripletState& triplet);
    /// Ends an open group that can no longer close: its elements take back their own (real) lengths
    /// instead of the three halves they were written with, and stay plain notes and rests.
    void DissolveTriplet(int v, TripletState& triplet);
    /// Inserts a rest the same way; rest pieces never reach past the bar's end.
    void InsertSplitRest(int v, int& pos, int length, int barPos, TripletState& triplet);
    /// Changes element `pos` into the first piece of a note and inserts the further pieces after it;
    /// the last piece keeps the element's own tie to the next; a member of a triplet group keeps its
    /// length as one element. `pos` becomes the index after the last.
    void RewriteSplitNote(int v, int& pos, int pitch, int accidental, int line, int length, bool fermata,
                          int barPos);

    /// Rewrites elements first..last of voice v (the remains of a cut triplet group) as the fewest
    /// writable pieces of the same total duration: notes keep the spelling of the element in which
    /// each piece ends, rests stay rests. Returns the change in the voice's element count.
    int RegroupTuplets(int v, int first, int last, TripletState& triplet);
    /// Writes the durations `lengths` (1/48 units) of the elements `sources` at `pos` of voice v as
    /// the fewest writable pieces: each piece is spelled like the source in which it ends (a rest for
    /// a rest), pieces of one source are tied. `pos` becomes the index after the last element written.
    void WriteRegrouped(int v, int& pos, const std::vector<CNotePause>& sources,
                        const std::vector<int>& lengths, TripletState& triplet);

    /// The decomposition of a run of lengths (1/48 units) into writable pieces with as few pieces
    /// as possible; none when no decomposition is found. Pieces of length 0 are dropped.
    static std::optional<std::vector<int>> SplitLengths(const std::vector<int>& lengths,
                                                        const std::vector<int>& notenwerte);

private:
    /// The next piece for a remaining length e at bar position p; 0 when nothing fits.
    int ChoosePiece(int e, int p, bool rest) const;
    /// Writes one piece (with the triplet bookkeeping) at `pos`; false when the document refused it.
    bool WritePiece(int v, int pos, bool rest, int pitch, int accidental, int line, int value, bool fermata,
                    TripletState& triplet);
    /// Closes the open group at element `last` when its sum became a dotted length.
    void CloseTripletIfComplete(int v, int last, TripletState& triplet);

    CVarnelDoc& doc_;
    std::vector<int> notenwerte_;
    int barLength_ = 48;
    std::vector<int> weights_;
};
