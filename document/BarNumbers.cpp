// The numbers the score gives its bars.
#include "document/BarNumbers.h"

#include "document/CVarnelDoc.h"

#include <algorithm>

// Collects the times of number-raising bar lines in ascending order, so At needs only a binary
// search.
BarNumbers::BarNumbers(const CVarnelDoc& doc) {
    const int barLength = doc.GetBarLength48();
    long long counted = 0;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        const long long time = doc.GetTaktstrichTime(i);
        if (Raises(time, counted, barLength)) {
            raising_.push_back(time);
            counted = time;
        }
    }
}

int BarNumbers::At(long long t) const {
    // With 192 and 384 stored, t = 192 gives 2, because upper_bound steps past equal times.
    return 1 + static_cast<int>(std::upper_bound(raising_.begin(), raising_.end(), t) - raising_.begin());
}
