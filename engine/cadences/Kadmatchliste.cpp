// The cadences that fit a melody at one time point, and the random choice among them.
#include "engine/cadences/Kadmatchliste.h"

#include "platform/Random.h"

int Kadmatchliste::Pick(bool uniform, platform::RandomGenerator& random) const {
    const int n = static_cast<int>(matches.size());
    if (n == 0) {
        return -1;
    }
    if (uniform) {
        return random.Next() % n;
    }
    return random.Next() % (n + 1) - 1;
}
