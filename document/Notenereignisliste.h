// The note-event list: one voice's notes as a doubly linked list that the notation exports cut into slices.
#pragma once

#include "model/score/CNotePause.h"

#include <memory>

class Notenereignisliste;

/// One node of a Notenereignisliste: a note, rest or placeholder with its start time and the index of
/// the document element it came from (-1 for a piece made by splitting). A node either observes a
/// note of the document (which it never changes) or owns a piece made by splitting; the list owns
/// the node.
class Notenereignis {
    struct Key {
        explicit Key() = default;
    };

public:
    /// Only a Notenereignisliste makes nodes (the key is private to it).
    Notenereignis(Key key, const CNotePause* note, std::unique_ptr<CNotePause> owned, int startTime,
                  int sourceIndex);
    ~Notenereignis();
    Notenereignis(const Notenereignis&) = delete;
    Notenereignis& operator=(const Notenereignis&) = delete;

    Notenereignis* GetNext() const { return next_.get(); }
    Notenereignis* GetPrevious() const { return previous_; }
    const CNotePause* GetNote() const { return note_; }
    /// True when the node owns its note (a piece made by splitting) and frees it with itself.
    bool OwnsNote() const { return ownedNote_ != nullptr; }
    /// The node's note for changing: a node that observes a note of the document takes a copy of it
    /// first, so the document's note stays as it was.
    CNotePause& OwnNote();

    int start = 0;   ///< start time in 1/48 units from the beginning of the score
    int source = -1; ///< index of the element in the document voice; -1 for a split piece

private:
    friend class Notenereignisliste;

    std::unique_ptr<Notenereignis> next_;
    Notenereignis* previous_ = nullptr;
    std::unique_ptr<CNotePause> ownedNote_;
    const CNotePause* note_ = nullptr;
};

/// A doubly linked list of note events that a notation export builds per voice and slice. The list
/// owns its nodes (each node owns the next one; the tail and the back links only observe), and the
/// nodes own the pieces that splitting makes. Notes of the document are only observed.
class Notenereignisliste {
public:
    Notenereignisliste() = default;
    ~Notenereignisliste();
    Notenereignisliste(const Notenereignisliste&) = delete;
    Notenereignisliste& operator=(const Notenereignisliste&) = delete;

    Notenereignis* GetHead() const { return head_.get(); }
    Notenereignis* GetTail() const { return tail_; }
    bool IsEmpty() const { return head_ == nullptr; }
    /// Number of nodes (walks the list).
    int GetCount() const;

    /// New node at the tail observing (first form) or owning (second form) the note; returns it.
    Notenereignis* Append(const CNotePause* note, int start, int source);
    Notenereignis* Append(std::unique_ptr<CNotePause> note, int start, int source);
    /// New node at the head; returns it.
    Notenereignis* Prepend(const CNotePause* note, int start, int source);
    Notenereignis* Prepend(std::unique_ptr<CNotePause> note, int start, int source);
    /// New node right after `node` (a node of this list; null inserts at the head); returns it.
    Notenereignis* InsertAfter(Notenereignis* node, const CNotePause* note, int start, int source);
    Notenereignis* InsertAfter(Notenereignis* node, std::unique_ptr<CNotePause> note, int start, int source);

    /// Cuts the list after `node` (a node of this list) and returns the following nodes as a new list,
    /// possibly empty; `node` becomes the tail. A null node moves the whole list into the new one.
    std::unique_ptr<Notenereignisliste> SplitAfter(Notenereignis* node);

    /// Splits the note of `node` (starting at node->start, ending at `end`) at `boundary` into pieces
    /// of writable lengths. The pieces before the boundary replace the note in `node` and follow it;
    /// the pieces after it go to the head of `second` (taking `systemLine` as their layout line), or
    /// follow in this list when `second` is null. The pieces carry the marks of their place
    /// (MarkNotePiece): all tie on except the last, which keeps the note's own tie and its fermata;
    /// rests never tie. Returns false (nothing changed) unless the boundary lies strictly inside the
    /// note.
    bool SplitNoteAt(Notenereignis* node, Notenereignisliste* second, int systemLine, int boundary, int end);

    /// Deletes every node and the pieces they own.
    void RemoveAll();

private:
    /// Links a new node after `after` (null: at the head).
    Notenereignis* Link(Notenereignis* after, const CNotePause* note, std::unique_ptr<CNotePause> owned,
                        int start, int source);

    std::unique_ptr<Notenereignis> head_;
    Notenereignis* tail_ = nullptr;
};
