// The [MusikIO] preferences: their defaults and how they are read from and written to "varnel.ini".
#include "model/app/MusikIOSettings.h"

#include "model/app/CVarnelApp.h"
#include "model/app/SettingsKeys.h"

#include <cstddef>

namespace {

// Read and Write walk this table and kBlackKeys with one index, so the two must keep the same
// order and length: index 2 pairs pitch class 6 with kAlter6. Reordering one alone would store a
// preference under another key's name.
constexpr std::array<const IniIntKey*, 5> kBlackKeyEntries = {&ini::kAlter1, &ini::kAlter3, &ini::kAlter6,
                                                              &ini::kAlter8, &ini::kAlter10};

} // namespace

MusikIOSettings::MusikIOSettings() {
    // The white keys keep the 0 of the member initialiser; the black keys start out as sharps.
    for (const int pc : kBlackKeys) {
        spelling[static_cast<std::size_t>(pc)] = 1;
    }
}

void MusikIOSettings::Read(const CVarnelApp& app) {
    for (std::size_t k = 0; k < kBlackKeys.size(); ++k) {
        spelling[static_cast<std::size_t>(kBlackKeys[k])] =
            static_cast<std::int8_t>(app.GetSetting(*kBlackKeyEntries[k]));
    }
    shortestRest = app.GetSetting(ini::kPause);
    shortestDotted = app.GetSetting(ini::kNote);
    playInput = app.GetSetting(ini::kPlayInput) != 0;
    jumpBack = app.GetSetting(ini::kJumpBack) != 0;
    midiThrough = app.GetSetting(ini::kMidiThrough) != 0;
    smooth = app.GetSetting(ini::kSmooth) != 0;
    reverberation = app.GetSetting(ini::kReverberation);
}

void MusikIOSettings::Write(CVarnelApp& app) const {
    for (std::size_t k = 0; k < kBlackKeys.size(); ++k) {
        const IniIntKey& key = *kBlackKeyEntries[k];
        // A spelling such as 0 or 5 goes out as -1, so reading and writing back may change the
        // stored number. The spelling itself stays the same, because SpellMidiKey tests for
        // nothing but 1.
        app.WriteMyProfileInt(key.section, key.key,
                              spelling[static_cast<std::size_t>(kBlackKeys[k])] == 1 ? 1 : -1);
    }
    const auto write = [&app](const IniIntKey& key, int value) {
        app.WriteMyProfileInt(key.section, key.key, value);
    };
    write(ini::kPause, shortestRest);
    // Choice indexes go out unchecked, just as Read takes them in.
    write(ini::kNote, shortestDotted);
    write(ini::kPlayInput, playInput ? 1 : 0);
    write(ini::kJumpBack, jumpBack ? 1 : 0);
    write(ini::kMidiThrough, midiThrough ? 1 : 0);
    write(ini::kSmooth, smooth ? 1 : 0);
    write(ini::kReverberation, reverberation);
}
