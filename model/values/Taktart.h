// A time signature as the engine and the fugue templates hold it.
#pragma once

/// Numerator and denominator of a time signature. Lengths are in sixteenths (16 per whole note)
/// or time units (48 per whole note); all arithmetic is integer division.
struct Taktart {
    int numerator = 4;
    int denominator = 4;

    /// The metre a score's time signature stands for: common time (numerator -1) as 4/4, alla breve
    /// (-2) as 2/2, any other pair as given.
    static Taktart FromSignature(int numerator, int denominator);

    /// Bar length in sixteenths.
    int GetBarLength16() const;
    /// Bar length in 1/48 time units.
    int GetBarLength48() const;
    /// Beat length in sixteenths: 16 / denominator, three times that in 6/8, 9/8, 12/8 (dotted quarters).
    int GetBeatLength16() const;

    /// A length in sixteenths carried from the bar of `other` to this bar and rounded to `grid`
    /// (ties go up; never 0). When the length is not a whole number of `other`'s beats the grid is 1.
    int ScaleLength(int length16, const Taktart& other, int grid) const;

    bool operator==(const Taktart& other) const {
        return numerator == other.numerator && denominator == other.denominator;
    }
    bool operator!=(const Taktart& other) const { return !(*this == other); }
};
