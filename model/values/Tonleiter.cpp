// Signature, tonic step and step alterations of a key given as tonic and mode.
#include "model/values/Tonleiter.h"

namespace {
int Mod7(int v) {
    return ((v % 7) + 7) % 7;
}
} // namespace

void Tonleiter::ComputeSignature() {
    // The walk only ends on a pitch class 0-11, so the tonic is taken modulo 12.
    const int pitchClass = ((tonic % 12) + 12) % 12;
    int a = 0;
    while (a % 12 != pitchClass) {
        a += 7;
    }
    int c = a / 7 - (minor ? 3 : 0);
    signature = static_cast<int8_t>(c > 6 ? c - 12 : c);
}

int Tonleiter::GetTonicStep() const {
    return Mod7(4 * signature + (minor ? 54 : 42));
}

void Tonleiter::FillStepAlterations(int8_t alterations[7], int startStep) const {
    for (int i = 0; i < 7; ++i) {
        alterations[i] = 0;
    }
    const int n = signature;
    if (n > 0) {
        int i = Mod7(10 - startStep);
        for (int k = 0; k < n; ++k) {
            alterations[i] = static_cast<int8_t>(alterations[i] + 1);
            i = (i + 4) % 7;
        }
    } else {
        int i = Mod7(13 - startStep);
        for (int k = 0; k < -n; ++k) {
            alterations[i] = static_cast<int8_t>(alterations[i] - 1);
            i = (i + 3) % 7;
        }
    }
}

void Tonleiter::GetStepAlterations(int8_t alterations[7]) const {
    FillStepAlterations(alterations, GetTonicStep());
}

bool Tonleiter::IsMinorFor(int selector) const {
    switch (selector) {
    case 0:
        return false;
    case 1:
        return true;
    case 3:
        return minor == 0;
    default:
        return minor != 0;
    }
}
