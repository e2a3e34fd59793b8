// Key index conversion of the document's key.
#include "model/values/Tonart.h"

void Tonart::SetIndex(int index) {
    accidentals = index % 15 - 7;
    minor = index >= 15 ? 1 : 0;
}
