// The fields every part of a fugue template shares, their attributes and their bounds.
#include "forms/fugue/Formteil.h"

#include "engine/formhelpers/FormSpelling.h"
#include "model/values/Tonleiter.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

constexpr const char* kAktivNames[Formteil::kVoiceCount] = {"Stimme0Aktiv", "Stimme1Aktiv", "Stimme2Aktiv",
                                                            "Stimme3Aktiv"};

/// The spellings of "Geschlechtsart", indexed by its value.
constexpr const char* kGeschlechtsarten[] = {"Dur", "Moll", "unveraendert", "DurMollWechsel"};

// A missing or unknown spelling leaves `value` alone, so a new part keeps `kUnveraendert`.
void ReadGeschlechtsart(const XMLNode& element, int& value) {
    const std::string* text = element.GetAttribute("Geschlechtsart");
    if (text == nullptr) {
        return;
    }
    // The index found is stored as the value, so the table must stay in the order `kDur` to
    // `kDurMollWechsel`, and the 4 must match its length.
    for (int i = 0; i < 4; ++i) {
        if (*text == kGeschlechtsarten[i]) {
            value = i;
        }
    }
}

void ReadNotenwertaenderung(const XMLNode& element, int& value) {
    const std::string* text = element.GetAttribute("Notenwertaenderung");
    if (text == nullptr) {
        return;
    }
    // Shortened note values are not composed: a file that asks for them keeps the values.
    if (*text == "KeineAenderung" || *text == "Diminution") {
        value = 0;
    } else if (*text == "Augmentation") {
        value = 1;
    }
}

} // namespace

const char* GeschlechtsartText(int value) {
    // The clamp keeps the table access in range for a part not yet bounded: 7 gives
    // "DurMollWechsel".
    return kGeschlechtsarten[std::clamp(value, 0, 3)];
}

// The match is exact, so "true" or "1" changes nothing and the caller's default survives.
void ReadFlagAttribute(const XMLNode& element, const char* name, bool& flag) {
    const std::string* text = element.GetAttribute(name);
    if (text != nullptr && *text == "True") {
        flag = true;
    } else if (text != nullptr && *text == "False") {
        flag = false;
    }
}

void WriteFlagAttribute(XMLNode& element, const char* name, bool flag) {
    element.SetAttribute(name, flag ? "True" : "False");
}

void ReadAktivAttributes(const XMLNode& element, StimmenAktiv& aktiv) {
    for (std::size_t t = 0; t < aktiv.size(); ++t) {
        ReadFlagAttribute(element, kAktivNames[t], aktiv[t]);
    }
}

// Leaving out a default works only if reading starts from the same defaults, so `defaults` must be
// the flags of a new part of that kind.
void WriteAktivAttributes(XMLNode& element, const StimmenAktiv& aktiv, const StimmenAktiv& defaults) {
    for (std::size_t t = 0; t < aktiv.size(); ++t) {
        if (aktiv[t] != defaults[t]) {
            WriteFlagAttribute(element, kAktivNames[t], aktiv[t]);
        }
    }
}

void WriteIntIfChanged(XMLNode& element, const char* name, int value, int defaultValue) {
    if (value != defaultValue) {
        SetIntAttribute(element, name, value);
    }
}

int BoundMagnitude(int value) {
    return std::clamp(value, -Formteil::kMaxLength16, Formteil::kMaxLength16);
}

int BoundOrgelpunkt(int value) {
    // 14 becomes 2 and 12 becomes 0, the tonic again, while -7 becomes -1, no pedal point.
    return value < 0 ? -1 : value % 12;
}

int BoundVoice(int voice, int voiceCount) {
    // Wraps instead of clamping: with 4 voices, voice 5 becomes 1. The test for a positive count
    // avoids a modulo by zero.
    return voiceCount > 0 ? PositiveMod(voice, voiceCount) : 0;
}

// Attributes that are absent keep their current values, and nothing is range-checked here.
// `Formschema::ReadXML` calls `Bound` once all parts are read, so `Lage` may be out of range until
// then.
void Formteil::ReadXML(const XMLNode& element) {
    ReadFlagAttribute(element, "Comes", Comes);
    ReadGeschlechtsart(element, Geschlechtsart);
    ReadIntAttribute(element, "Lage", Lage);
    ReadFlagAttribute(element, "Umkehrung", Umkehrung);
    ReadNotenwertaenderung(element, Notenwertaenderung);
}

// Each test compares with the member's initial value in the header. Changing an initial value
// there means changing the test here, or a saved template reads back differently.
void Formteil::WriteCommonAttributes(XMLNode& element) const {
    if (Comes) {
        WriteFlagAttribute(element, "Comes", Comes);
    }
    if (Geschlechtsart != kUnveraendert) {
        element.SetAttribute("Geschlechtsart", GeschlechtsartText(Geschlechtsart));
    }
    WriteIntIfChanged(element, "Lage", Lage, 0);
    if (Umkehrung) {
        WriteFlagAttribute(element, "Umkehrung", Umkehrung);
    }
    if (Notenwertaenderung != 0) {
        element.SetAttribute("Notenwertaenderung",
                             Notenwertaenderung == 1 ? "Augmentation" : "KeineAenderung");
    }
}

// The voice count is unused because the common fields hold no voice number; kinds that do have one
// need it in their override. `Lage` wraps where the other fields clamp: 9 becomes 2 and -1 becomes
// 6.
void Formteil::Bound(int /*voiceCount*/) {
    abschnitt = std::max(abschnitt, 0);
    abschnittstyp = std::clamp(abschnittstyp, kExposition, kCoda);
    Geschlechtsart = std::clamp(Geschlechtsart, kDur, kDurMollWechsel);
    // Positions repeat by the octave: a shift of 7 steps is the tonic again.
    Lage = PositiveMod(Lage, 7);
    Notenwertaenderung = std::clamp(Notenwertaenderung, 0, 1);
}

// `Geschlechtsart` alone cannot settle the mode, since `kUnveraendert` depends on the piece, so
// the key decides and its answer is turned into 0 or 1.
int Formteil::ResolveMode(const Tonleiter& key) const {
    return key.IsMinorFor(Geschlechtsart) ? 1 : 0;
}
