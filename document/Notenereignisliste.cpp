// The note-event list: linking, cutting and splitting of note events.
#include "document/Notenereignisliste.h"

#include "document/CVarnelDoc.h"
#include "model/score/NotePieces.h"

#include <utility>

namespace {

/// Length of the next piece of a remaining length: the longest writable value. A remainder that has
/// none (below 2 units, possible only with lengths off the 2- and 3-unit grids, as where a triplet
/// note is cut a unit before a bar line) stays whole in one last piece, so the pieces still add up to
/// the note; MakePartLength, which would report it as an internal error, is not asked.
int PieceLength(int remaining) {
    if (remaining < 2) {
        return remaining;
    }
    const int p = CVarnelDoc::MakePartLength(remaining);
    return p > 0 && p <= remaining ? p : remaining;
}

/// A piece of `length` units of the note, with the marks of its place among the pieces (MarkNotePiece).
std::unique_ptr<CNotePause> MakePiece(const CNotePause& note, int length, bool first, bool last) {
    auto piece = std::make_unique<CNotePause>(note);
    piece->length = length;
    MarkNotePiece(note, *piece, first, last);
    return piece;
}

} // namespace

Notenereignis::Notenereignis(Key /*key*/, const CNotePause* note, std::unique_ptr<CNotePause> owned,
                             int startTime, int sourceIndex)
    : start(startTime), source(sourceIndex), ownedNote_(std::move(owned)), note_(note) {
    if (ownedNote_ != nullptr) {
        note_ = ownedNote_.get();
    }
}

Notenereignis::~Notenereignis() {
    // Frees the chain behind this node one by one instead of recursively, so long lists cannot
    // exhaust the stack.
    std::unique_ptr<Notenereignis> rest = std::move(next_);
    while (rest != nullptr) {
        rest = std::move(rest->next_);
    }
}

CNotePause& Notenereignis::OwnNote() {
    if (ownedNote_ == nullptr) {
        ownedNote_ = note_ != nullptr ? std::make_unique<CNotePause>(*note_)
                                      : std::make_unique<CNotePause>(CNotePause::kRest, 0, 0, 0, false, 0);
        note_ = ownedNote_.get();
    }
    return *ownedNote_;
}

Notenereignisliste::~Notenereignisliste() {
    RemoveAll();
}

int Notenereignisliste::GetCount() const {
    int count = 0;
    for (const Notenereignis* node = head_.get(); node != nullptr; node = node->GetNext()) {
        ++count;
    }
    return count;
}

Notenereignis* Notenereignisliste::Link(Notenereignis* after, const CNotePause* note,
                                        std::unique_ptr<CNotePause> owned, int start, int source) {
    auto node = std::make_unique<Notenereignis>(Notenereignis::Key{}, note, std::move(owned), start, source);
    Notenereignis* added = node.get();
    std::unique_ptr<Notenereignis>& slot = after != nullptr ? after->next_ : head_;
    node->next_ = std::move(slot);
    node->previous_ = after;
    if (node->next_ != nullptr) {
        node->next_->previous_ = added;
    } else {
        tail_ = added;
    }
    slot = std::move(node);
    return added;
}

Notenereignis* Notenereignisliste::Append(const CNotePause* note, int start, int source) {
    return Link(tail_, note, nullptr, start, source);
}

Notenereignis* Notenereignisliste::Append(std::unique_ptr<CNotePause> note, int start, int source) {
    return Link(tail_, nullptr, std::move(note), start, source);
}

Notenereignis* Notenereignisliste::Prepend(const CNotePause* note, int start, int source) {
    return Link(nullptr, note, nullptr, start, source);
}

Notenereignis* Notenereignisliste::Prepend(std::unique_ptr<CNotePause> note, int start, int source) {
    return Link(nullptr, nullptr, std::move(note), start, source);
}

Notenereignis* Notenereignisliste::InsertAfter(Notenereignis* node, const CNotePause* note, int start,
                                               int source) {
    return Link(node, note, nullptr, start, source);
}

Notenereignis* Notenereignisliste::InsertAfter(Notenereignis* node, std::unique_ptr<CNotePause> note,
                                               int start, int source) {
    return Link(node, nullptr, std::move(note), start, source);
}

std::unique_ptr<Notenereignisliste> Notenereignisliste::SplitAfter(Notenereignis* node) {
    auto following = std::make_unique<Notenereignisliste>();
    std::unique_ptr<Notenereignis>& slot = node != nullptr ? node->next_ : head_;
    if (slot == nullptr) {
        return following;
    }
    following->head_ = std::move(slot);
    following->head_->previous_ = nullptr;
    following->tail_ = tail_;
    tail_ = node;
    return following;
}

bool Notenereignisliste::SplitNoteAt(Notenereignis* node, Notenereignisliste* second, int systemLine,
                                     int boundary, int end) {
    if (node == nullptr || node->note_ == nullptr) {
        return false;
    }
    // The split note is set aside as a copy; a note the node owned dies when the first piece
    // replaces it.
    const CNotePause note(*node->note_);
    const int after = end - boundary;
    const int before = note.length - after;
    if (after <= 0 || before <= 0) {
        return false;
    }
    Notenereignis* last = node;
    int running = node->start;
    bool first = true;
    for (int remaining = before; remaining > 0;) {
        const int p = PieceLength(remaining);
        auto piece = MakePiece(note, p, first, false);
        if (first) {
            node->ownedNote_ = std::move(piece);
            node->note_ = node->ownedNote_.get();
            node->source = -1;
        } else {
            last = InsertAfter(last, std::move(piece), running, -1);
        }
        first = false;
        remaining -= p;
        running += p;
    }
    Notenereignisliste* target = second != nullptr ? second : this;
    running = boundary;
    first = true;
    for (int remaining = after; remaining > 0;) {
        const int p = PieceLength(remaining);
        auto piece = MakePiece(note, p, false, p == remaining);
        if (second != nullptr) {
            piece->systemLine = systemLine;
        }
        last = first && second != nullptr ? second->Prepend(std::move(piece), running, -1)
                                          : target->InsertAfter(last, std::move(piece), running, -1);
        first = false;
        remaining -= p;
        running += p;
    }
    return true;
}

void Notenereignisliste::RemoveAll() {
    while (head_ != nullptr) {
        head_ = std::move(head_->next_);
    }
    tail_ = nullptr;
}
