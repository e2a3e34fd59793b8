// Copying bar lines.
#include "model/score/CTaktstrich.h"

// Serves copy construction and assignment alike, so a field unlisted here isn't copied.
void CTaktstrich::Assign(const CTaktstrich& source) {
    time = source.time;
    type = source.type;
    CGeoObject::Assign(source);
}
