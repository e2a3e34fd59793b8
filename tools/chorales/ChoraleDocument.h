// The chorale filler: a chorale record written into a score document through the document's own editing.
#pragma once

#include "tools/chorales/ChoraleJson.h"

#include <string>

class CVarnelDoc;

/// Which voices of a chorale go into the document.
enum class ChoraleVoices {
    kMelody,  ///< the soprano alone: a melody to harmonise
    kAllFour, ///< soprano, alto, tenor and bass
};

/// Makes `doc` a new score holding the chorale: title, key (signature and mode), time signature,
/// bar lines at the record's bar times (the last one, at the score's end, a final bar line; a bar
/// line that cuts a bar of the metre into two short bars, where a section ends inside a bar, is left
/// out, so that the two parts make the one bar they are), and the
/// chosen voices' notes and rests with their fermatas. A length no single note value holds becomes
/// notes tied as the document splits lengths; a fermata stands on the last of them. Pitches are
/// spelled in the key: leading tones and raised degrees sharp, the lowered seventh of major flat, other
/// chromatic notes raised when their voice rises a semitone and lowered when it falls; the accidental
/// pass of the document writes the signs. The undo history starts afresh and the document counts as
/// modified. On failure (a key too low or a score too long for
/// the document) returns false with a reason in `error`; the document is then a new empty score.
bool FillDocument(const ChoraleRecord& record, CVarnelDoc& doc, ChoraleVoices which, std::string& error);

/// The chorale `copies` times one after the other (at least once): a long score of real music.
ChoraleRecord RepeatedChorale(const ChoraleRecord& one, int copies);
