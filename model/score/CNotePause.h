// One note, rest or spacing placeholder of a voice.
#pragma once

#include "model/score/CGeoObject.h"

/// A note, rest (pitch -1) or placeholder (pitch -2, length 0) of one voice; owned by the document's
/// voice array. Lengths are in 1/48 units; a triplet member holds two thirds of its written value.
class CNotePause : public CGeoObject {
public:
    static constexpr int kRest = -1;
    static constexpr int kPlaceholder = -2;
    static constexpr int kNaturalSign = 3; ///< written accidental value of a natural sign

    // Triplet states.
    static constexpr int kNoTriplet = 0;
    static constexpr int kTripletFirst = 1;
    static constexpr int kTripletInner = 2;
    static constexpr int kTripletLast = 3;

    CNotePause(int pitchValue, int accidentalValue, int staffLine, int lengthValue, bool hasFermata,
               int voltaNumber);
    CNotePause(const CNotePause& source) : CGeoObject() { Assign(source); }
    CNotePause& operator=(const CNotePause& source) {
        Assign(source);
        return *this;
    }

    using CGeoObject::Assign;
    /// Copies every field, colour and annotation included, then the layout position.
    void Assign(const CNotePause& source);

    bool IsRest() const { return pitch == kRest; }
    bool IsPlaceholder() const { return pitch == kPlaceholder; }
    bool IsTriplet() const { return triplet != kNoTriplet; }
    bool IsTripletStart() const { return triplet == kTripletFirst; }
    bool IsTripletEnd() const { return triplet == kTripletLast; }

    /// Makes the element the first (last) of a triplet group and scales its length by 2/3.
    void SetTripletStart();
    void SetTripletEnd();
    /// Makes the element an inner triplet member; scales the length only when it was not in a triplet.
    void MakeTripletMember();
    /// Takes an element out of its triplet, restoring the written length; a plain note is unchanged.
    void ClearTriplet();

    /// The length as written: a triplet member's length × 3 / 2.
    int GetWrittenLength() const { return IsTriplet() ? length * 3 / 2 : length; }
    /// True for a note shorter than a quarter (eighths, sixteenths, dotted eighths and shorter).
    bool IsBeamable() const;

    /// The diatonic step number (line + 13 on the upper staff, voices 0 and 1; line + 1 on the lower)
    /// and the semitone number (pitch + the tonic pitch class of the document key). Either output
    /// may be null.
    void GetAbsolutePitch(int keyTonicPitchClass, int v, int* diatonicStep, int* semitone) const;

    int pitch = 0; ///< semitones above the tonic pitch class of the document key; -1 rest, -2 placeholder
    int accidental = 0;     ///< written accidental: 0 none, -2..2 the alteration written, 3 natural sign
    int alteration = 0;     ///< effective alteration -2..2, computed by the accidental pass; not saved
    int line = 0;           ///< staff position in diatonic steps; line 10 is the bottom line of either staff
    int length = 0;         ///< duration in 1/48 units, 1-72; 0 for a placeholder
    unsigned char beam = 0; ///< beam to the next note
    unsigned char tie = 0;  ///< tie to the next note
    unsigned char fermata = 0; ///< fermata; in the melody it also ends a phrase
    int volta = 0;             ///< volta number
    int triplet = kNoTriplet;  ///< triplet state 0-3
    int colour = 0;            ///< highlight colour as RGB, 0 = none; not saved
    int annotation = -1;       ///< index into the document's annotation texts, -1 = none; not saved
};
