// The pieces a note or rest is cut into (at bar lines, at a system's end, into writable values): which
// of the whole element's marks each piece carries.
#pragma once

class CNotePause;

/// Whether a piece of an element cut into pieces carries the element's fermata: the fermata holds the
/// note to its end, so it stands on the last piece only.
constexpr bool PieceKeepsFermata(bool fermata, bool lastPiece) {
    return fermata && lastPiece;
}

/// Gives `piece`, a piece of `element` (a copy of it with a length of its own), the marks of its place
/// among the pieces, the first and the last in time: every piece but the last is tied onward and the
/// last keeps the element's own tie (a rest is never tied); only the last keeps the fermata
/// (PieceKeepsFermata); only the first keeps the volta, which begins where the element begins; of a
/// triplet member cut into several pieces, the first keeps a triplet start, the last a triplet end, and
/// the others are inner members. A whole element (first and last) keeps its marks.
void MarkNotePiece(const CNotePause& element, CNotePause& piece, bool first, bool last);
