// The marks of the pieces a note or rest is cut into.
#include "model/score/NotePieces.h"

#include "model/score/CNotePause.h"

void MarkNotePiece(const CNotePause& element, CNotePause& piece, bool first, bool last) {
    piece.tie = element.IsRest() ? 0 : (last ? element.tie : 1);
    piece.fermata = PieceKeepsFermata(element.fermata != 0, last) ? element.fermata : 0;
    piece.volta = first ? element.volta : 0;
    if (element.IsTriplet() && !(first && last)) {
        const bool keeps = (first && element.IsTripletStart()) || (last && element.IsTripletEnd());
        piece.triplet = keeps ? element.triplet : CNotePause::kTripletInner;
    }
}
