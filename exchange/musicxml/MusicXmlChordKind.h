// A jazz chord name's suffix as MusicXML describes a chord: a kind and the degrees that differ from it.
#pragma once

#include <string>
#include <vector>

/// One `degree` of a MusicXML chord: a tone added to the kind, an altered tone of it, or one taken
/// away from it.
struct MusicXmlDegree {
    int value = 0;            ///< 5 the fifth, 9 the ninth
    int alter = 0;            ///< semitones against the tone of the major scale
    std::string type = "add"; ///< "add", "alter" or "subtract"
    bool operator==(const MusicXmlDegree&) const = default;
};

/// A chord as MusicXML's `harmony` holds it besides its root and bass: a `kind` value, the text the
/// program shows for it (the suffix and alteration texts as written), and the degrees.
struct MusicXmlChordKind {
    std::string kind;
    std::string text;
    std::vector<MusicXmlDegree> degrees;
};

/// The kind of a jazz chord name's suffix (`jazz_info1`, "m7", "maj9", "dim7") and its further
/// alterations and additions (`jazz_info2`, "(b5)", "(b5 #9)", "/ 9", "(sus4)"): the quality word
/// and number of the suffix give the kind ("m7" minor-seventh, "9" dominant-ninth, "" major); the
/// words of the rest change it (a lowered fifth makes a minor seventh half-diminished, "sus4" a
/// suspended fourth, "maj7" a minor chord major-minor) or become degrees. A word the program does not
/// write leaves the kind as it is; the text still shows it.
MusicXmlChordKind MakeMusicXmlChordKind(const std::string& info1, const std::string& info2);
