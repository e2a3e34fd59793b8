// Where the figured-bass operations look up the bass note under a symbol.
#pragma once

/// The lookup of the bass-voice note at a layout position, which the figured-bass symbols need to
/// read their figures against. The score document implements it; tests use a fake. The symbols only
/// observe the source for the duration of one call.
class BassNoteSource {
public:
    virtual ~BassNoteSource() = default;

    /// The bass-voice note sounding at layout position (line, x) as absolute diatonic step and
    /// absolute pitch; with `exact` set only a note that starts exactly there counts. A rest, or no
    /// note, gives -1 for both.
    virtual void GetBassNoteAt(int line, int x, bool exact, int& step, int& pitch) const = 0;

protected:
    BassNoteSource() = default;
    BassNoteSource(const BassNoteSource&) = default;
    BassNoteSource& operator=(const BassNoteSource&) = default;
};
