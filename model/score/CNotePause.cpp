// Notes, rests and placeholders: copying, triplet state and beaming.
#include "model/score/CNotePause.h"

// Holds a note's stored length and its triplet state in step. Entering a triplet scales the length
// by 2/3 and leaving scales it back, while beaming is judged on the written length.
CNotePause::CNotePause(int pitchValue, int accidentalValue, int staffLine, int lengthValue, bool hasFermata,
                       int voltaNumber)
    : pitch(pitchValue), accidental(accidentalValue), line(staffLine), length(lengthValue),
      fermata(hasFermata ? 1 : 0), volta(voltaNumber) {}

// The copy constructor and assignment both come here, so a field missing from this list is lost in
// copies.
void CNotePause::Assign(const CNotePause& source) {
    pitch = source.pitch;
    alteration = source.alteration;
    accidental = source.accidental;
    line = source.line;
    length = source.length;
    fermata = source.fermata;
    beam = source.beam;
    tie = source.tie;
    volta = source.volta;
    colour = source.colour;
    annotation = source.annotation;
    triplet = source.triplet;
    CGeoObject::Assign(source);
}

void CNotePause::SetTripletStart() {
    triplet = kTripletFirst;
    // Expects a plain note, as nothing checks the old state: 12 becomes 8, and a second call would
    // give 5.
    length = length * 2 / 3;
}

void CNotePause::SetTripletEnd() {
    triplet = kTripletLast;
    length = length * 2 / 3;
}

void CNotePause::MakeTripletMember() {
    if (!IsTriplet()) {
        length = length * 2 / 3;
    }
    triplet = kTripletInner;
}

void CNotePause::ClearTriplet() {
    if (IsTriplet()) {
        // Exact when the written length is a multiple of 3: 6 was stored as 4 and returns to 6.
        length = length * 3 / 2;
        triplet = kNoTriplet;
    }
}

bool CNotePause::IsBeamable() const {
    // A quarter is 12 and a dotted eighth 9. A triplet quarter stores 8 but counts as 12, so it is
    // not beamed.
    return pitch >= 0 && length > 0 && GetWrittenLength() < 10;
}

void CNotePause::GetAbsolutePitch(int keyTonicPitchClass, int v, int* diatonicStep, int* semitone) const {
    if (diatonicStep != nullptr) {
        *diatonicStep = line + (v < 2 ? 13 : 1);
    }
    if (semitone != nullptr) {
        *semitone = pitch + keyTonicPitchClass;
    }
}
