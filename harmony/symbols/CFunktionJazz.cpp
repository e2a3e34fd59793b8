// Copying and clearing jazz chord-name symbols.
#include "harmony/symbols/CFunktionJazz.h"

// Each field is overwritten without a Clear first, so copying a symbol onto itself keeps its chord
// name.
void CFunktionJazz::CopyFrom(const CFunktionJazz& other, bool withText) {
    jazz_base = other.jazz_base;
    jazz_base_shift = other.jazz_base_shift;
    jazz_info1 = other.jazz_info1;
    jazz_info2 = other.jazz_info2;
    jazz_bass = other.jazz_bass;
    jazz_bass_shift = other.jazz_bass_shift;
    CAbstractFunktion::CopyFrom(other, withText);
}

// The default constructor runs this too; IsEmpty looks at jazz_base alone.
void CFunktionJazz::Clear() {
    jazz_base = kEmpty;
    jazz_base_shift = 0;
    jazz_info1.clear();
    jazz_info2.clear();
    jazz_bass = 0;
    jazz_bass_shift = 0;
}
