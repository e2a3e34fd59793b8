// The numbers the score gives its bars.
#pragma once

#include <vector>

class CVarnelDoc;

/// The bar numbers the score shows: the layout prints them above its systems, and every message that
/// names a bar gives them. The first bar is 1; a bar line raises the number only when it lies at least
/// one bar length (of the document's metre) after the last bar line that raised it (time 0 at the start).
/// So a pick-up bar has number 1 with the first full bar after it, and the two parts of a bar that a
/// repeat sign splits keep one number. Made from the bar lines as they are; it does not follow later
/// changes.
class BarNumbers {
public:
    explicit BarNumbers(const CVarnelDoc& doc);

    /// The number of the bar in which time t lies; a bar line at t begins that bar.
    int At(long long t) const;

    /// Whether a bar line at `time` raises the number, `counted` being the time of the last one that did
    /// (0 before the first).
    static bool Raises(long long time, long long counted, int barLength) {
        return time - counted >= barLength;
    }

private:
    std::vector<long long> raising_; ///< the times of the bar lines that raise the number, ascending
};
