// Prints the keyed hash of one fixed text under the key this run drew: a fingerprint of the run's key
// that tells two runs apart without showing the key.
#include "platform/KeyedHash.h"

#include <cinttypes>
#include <cstdio>

int main() {
    std::printf("%016" PRIx64 "\n", platform::KeyedHash("a fingerprint of the run's key"));
    return 0;
}
