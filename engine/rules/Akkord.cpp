// A voicing candidate: semitone numbers and the text dump.
#include "engine/rules/Akkord.h"

#include "model/app/CVarnelApp.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <string_view>

// Turns the notes of a candidate into semitone numbers for the rating rules and into a text line
// for tests. The loop stops at the four voices, so the spare slot never reaches the rules, while
// Dump can print it.
Akkord::Semitones Akkord::GetSemitones(const Tonleiter& key) const {
    Semitones s{};
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        s[v] = toene[v].GetSemitone(key);
    }
    return s;
}

int Akkord::CurrentMelodyVoice() {
    return GetAppMelodyVoice();
}

void Akkord::Dump(std::ostream& out, int slotCount) const {
    const int count = std::clamp(slotCount, 0, kSlotCount);
    for (int i = 0; i < count; ++i) {
        const Note& note = toene[static_cast<std::size_t>(i)];
        out << '(' << static_cast<int>(note.degree) << ' ' << static_cast<int>(note.octave) << ' '
            << static_cast<int>(note.alteration) << ")  ";
    }
    // Six decimals in the C locale, as printf's "%f" writes them.
    char number[64];
    // The longest finite float needs 39 digits before the point, so 64 characters suffice.
    // to_chars writes no terminating zero, hence the explicit length below.
    const auto result = std::to_chars(number, number + sizeof(number), static_cast<double>(kosten),
                                      std::chars_format::fixed, 6);
    out << " Kosten: " << std::string_view(number, static_cast<std::size_t>(result.ptr - number)) << '\n';
}
