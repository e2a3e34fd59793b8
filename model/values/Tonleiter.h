// A key as tonic pitch class and mode, with the signature it implies.
#pragma once

#include <cstdint>

/// Key as the engine and the forms hold it: tonic pitch class 0-11, minor flag, signature in fifths.
struct Tonleiter {
    int8_t tonic = 0;     ///< tonic pitch class 0-11 (C = 0)
    int minor = 0;        ///< 1 for minor, 0 for major
    int8_t signature = 0; ///< signature in fifths, sharps positive

    int GetIndex() const { return signature + 7 + 15 * minor; }

    /// Derives the signature from tonic and mode by walking the circle of fifths from C.
    /// The result lies in -5..6 (F-sharp major has 6 sharps; E-flat minor comes out as D-sharp minor).
    void ComputeSignature();

    /// Letter step 0-6 (C = 0) of the tonic, from the signature and mode.
    int GetTonicStep() const;

    /// The signature's alteration (-1, 0, +1) of each of the 7 steps, indexed from step `startStep`.
    void FillStepAlterations(int8_t alterations[7], int startStep) const;

    /// `FillStepAlterations` indexed from the tonic's step.
    void GetStepAlterations(int8_t alterations[7]) const;

    /// 0 gives major, 1 minor, 3 the opposite of the own mode, any other value the own mode.
    bool IsMinorFor(int selector) const;
};
