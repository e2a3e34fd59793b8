// The note writer: durations written into a document voice as notes and rests of writable lengths.
#include "engine/context/VoiceWriter.h"

#include "document/CVarnelDoc.h"
#include "model/score/NotePieces.h"
#include "model/values/Lengths.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

/// The longest total a triplet group can reach (a dotted whole); a group summing past it never closes.
constexpr int kLongestTripletSum = 72;

} // namespace

// The length and order of the weight table depend on barLength_, so the weights are filled last. A
// 3/4 bar has 3 * 48 / 4 = 36 units. With a numerator or denominator of 0 or less the table stays
// empty, and ChoosePiece stops before it reads it.
VoiceWriter::VoiceWriter(CVarnelDoc& doc, std::vector<int> notenwerte, const Taktart& taktart)
    : doc_(doc), notenwerte_(std::move(notenwerte)) {
    const int numerator = taktart.numerator;
    const int denominator = taktart.denominator;
    barLength_ = (numerator > 0 && denominator > 0) ? numerator * kUnitsPerWhole / denominator : 0;
    if (barLength_ > 0) {
        weights_.assign(static_cast<std::size_t>(barLength_), 0);
        ComputeTaktgewichte(0, barLength_, numerator, weights_);
    }
}

// A unit's weight is the number of nested spans that start on it. Both 3/4 and 6/8 have 36 units,
// but 3/4 is cut by three first, giving unit 12 weight 3 and unit 18 weight 2, while 6/8 is cut by
// two first and gives them 2 and 3. Once n is down to 1, the halving goes on until a span has a
// single unit.
void VoiceWriter::ComputeTaktgewichte(int from, int to, int n, std::vector<int>& weights) {
    if (to - from <= 1 || from < 0 || to > static_cast<int>(weights.size())) {
        return;
    }
    int d = 2;
    if (n >= 2) {
        d = 2;
        while (n % d != 0) {
            ++d;
        }
        n /= d;
    }
    ++weights[static_cast<std::size_t>(from)];
    const int part = (to - from) / d;
    if (part < 1) {
        return;
    }
    for (int k = 0; k < d; ++k) {
        ComputeTaktgewichte(from + k * part, from + (k + 1) * part, n, weights);
    }
}

// An exact fit wins at once, whatever its end position weighs. Otherwise the piece ending on the
// heaviest unit wins, and the longer one on a tie, since the scan runs downwards and needs a
// strictly greater weight. In 4/4 with lengths 6, 12 and 24, a note of 30 from position 12 could
// end at 36 (weight 3), 24 (weight 4) or 18 (weight 2), so 12 is chosen.
int VoiceWriter::ChoosePiece(int e, int p, bool rest) const {
    if (barLength_ <= 0) {
        return 0;
    }
    int l = -1;
    for (int i = 0; i < static_cast<int>(notenwerte_.size()); ++i) {
        if (notenwerte_[static_cast<std::size_t>(i)] <= e) {
            l = i;
        }
    }
    int best = 0;
    int bestWeight = 0;
    for (int n = l; n >= 0; --n) {
        const int value = notenwerte_[static_cast<std::size_t>(n)];
        // A rest never runs over the bar line, so it is split there.
        if (rest && p + value > barLength_) {
            continue;
        }
        if (value == e) {
            return value;
        }
        // The remainder turns an end on the bar line into unit 0, the heaviest of the bar.
        const int weight = weights_[static_cast<std::size_t>((p + value) % barLength_)];
        if (best == 0 || weight > bestWeight) {
            best = value;
            bestWeight = weight;
        }
    }
    return best;
}

bool VoiceWriter::WritePiece(int v, int pos, bool rest, int pitch, int accidental, int line, int value,
                             bool fermata, TripletState& triplet) {
    // Only triplet values join a group: a plain value stretched by three halves would shift every
    // later onset, so it ends the open group instead.
    if (triplet.sum > 0 && !IsTripletLength(value)) {
        DissolveTriplet(v, triplet);
    }
    int written = value;
    if (IsTripletLength(value)) {
        written = value * 3 / 2;
        if (triplet.sum == 0) {
            triplet.groupStart = pos;
        }
        triplet.sum += written;
    }
    const int before = doc_.GetNotePauseCount(v);
    if (rest) {
        doc_.InsertRest(v, pos, written);
    } else {
        doc_.InsertNote(v, pos, pitch, accidental, line, written, fermata, 0);
    }
    // An unchanged element count is the sign of a refusal. The sum was raised before the
    // insertion, so it is taken back here, and groupEnd still names the last element that was
    // really written.
    if (doc_.GetNotePauseCount(v) == before) {
        if (triplet.sum > 0) {
            triplet.sum -= written;
            DissolveTriplet(v, triplet);
        }
        return false;
    }
    if (triplet.sum > 0) {
        triplet.groupEnd = pos;
    }
    CloseTripletIfComplete(v, pos, triplet);
    return true;
}

// Three values of 8 are written as 12 each, so the sum runs 12, 24, 36 and closes at 36, a group
// that lasts 24. An 8 and a 4 close as well, at 12 + 6 = 18.
void VoiceWriter::CloseTripletIfComplete(int v, int last, TripletState& triplet) {
    if (triplet.sum > 0 && IsDottedLength(triplet.sum) && triplet.sum <= kLongestTripletSum) {
        doc_.SetTriplet(v, triplet.groupStart, last, true);
        triplet.sum = 0;
    } else if (triplet.sum > kLongestTripletSum) {
        DissolveTriplet(v, triplet);
    }
}

void VoiceWriter::DissolveTriplet(int v, TripletState& triplet) {
    if (triplet.sum > 0) {
        const int last = std::min(triplet.groupEnd, doc_.GetNotePauseCount(v) - 1);
        for (int i = std::max(triplet.groupStart, 0); i <= last; ++i) {
            const CNotePause& e = doc_.GetNotePause(v, i);
            if (e.length <= 0 || e.IsTriplet()) {
                continue;
            }
            // Undoes the three halves of WritePiece: a written 12 becomes 8 again.
            const int real = e.length * 2 / 3;
            if (e.IsRest()) {
                doc_.ChangeToRest(v, i, real, e.fermata != 0);
            } else {
                // The tie is read before the change and set again after it, so it does not depend
                // on what ChangeNote does to it.
                const bool tied = doc_.GetTie(v, i);
                doc_.ChangeNote(v, i, e.pitch, e.accidental, e.line, real, e.fermata != 0);
                doc_.SetTie(v, i, tied);
            }
        }
    }
    triplet.sum = 0;
}

// With lengths 6, 12 and 24 in 4/4, a note of 30 from position 12 becomes 12, 12 and 6 with two
// ties. If a piece cannot be written, the earlier ones stay and pos stands after them.
void VoiceWriter::InsertSplitNote(int v, int& pos, int pitch, int accidental, int line, int length,
                                  bool fermata, int barPos, TripletState& triplet) {
    int e = length;
    int p = barLength_ > 0 ? barPos % barLength_ : 0;
    bool first = true;
    while (e > 0) {
        const int value = ChoosePiece(e, p, false);
        if (value <= 0 || !WritePiece(v, pos, false, pitch, accidental, line, value,
                                      PieceKeepsFermata(fermata, value == e), triplet)) {
            return;
        }
        if (!first) {
            doc_.SetTie(v, pos - 1, true);
        }
        first = false;
        ++pos;
        e -= value;
        // Cannot divide by 0: without a bar length ChoosePiece gives 0 and the loop has already
        // returned.
        p = (p + value) % barLength_;
    }
}

// In 4/4 a rest of 24 from position 36 becomes 12 and 12, where a note of that length would stay
// whole across the bar line.
void VoiceWriter::InsertSplitRest(int v, int& pos, int length, int barPos, TripletState& triplet) {
    int e = length;
    int p = barLength_ > 0 ? barPos % barLength_ : 0;
    while (e > 0) {
        const int value = ChoosePiece(e, p, true);
        if (value <= 0 || !WritePiece(v, pos, true, 0, 0, 0, value, false, triplet)) {
            return;
        }
        ++pos;
        e -= value;
        p = (p + value) % barLength_;
    }
}

void VoiceWriter::RewriteSplitNote(int v, int& pos, int pitch, int accidental, int line, int length,
                                   bool fermata, int barPos) {
    if (pos < 0 || pos >= doc_.GetNotePauseCount(v)) {
        return;
    }
    // Read before anything changes, because this tie has to move from the rewritten element to the
    // last piece.
    const bool tiedOn = doc_.GetTie(v, pos);
    if (doc_.GetNotePause(v, pos).IsTriplet()) {
        // A member of a triplet group stays one element: pieces at the bar's strong positions would no
        // longer add up to the group, which the document then dissolves into its written lengths.
        doc_.ChangeNote(v, pos, pitch, accidental, line, length, fermata);
        doc_.SetTie(v, pos, tiedOn);
        ++pos;
        return;
    }
    int e = length;
    int p = barLength_ > 0 ? barPos % barLength_ : 0;
    bool first = true;
    while (e > 0) {
        const int value = ChoosePiece(e, p, false);
        if (value <= 0) {
            break;
        }
        const int before = doc_.GetNotePauseCount(v);
        const bool lastPiece = value == e;
        if (first) {
            doc_.ChangeNote(v, pos, pitch, accidental, line, value, PieceKeepsFermata(fermata, lastPiece));
        } else {
            doc_.InsertNote(v, pos, pitch, accidental, line, value, PieceKeepsFermata(fermata, lastPiece), 0);
            if (doc_.GetNotePauseCount(v) == before) {
                break;
            }
            doc_.SetTie(v, pos - 1, true);
        }
        first = false;
        ++pos;
        e -= value;
        p = (p + value) % barLength_;
    }
    if (!first) {
        // Also sets the tie when it is false, and after a refused insertion it lands on the last
        // piece that exists. When no piece was written, the element is left as it was.
        doc_.SetTie(v, pos - 1, tiedOn);
    }
}
