// What a document file holds: the checks and repairs made before the document takes it over.
#include "document/DocFileContents.h"

#include "document/CVarnelDoc.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "model/app/CVarnelApp.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <string>

namespace {

constexpr int kMaxLength = 72;
constexpr int kMaxKeyAccidentals = 7;
constexpr int kMaxVolume = 127;
constexpr int kPartVoices = 4;

/// Table of the older tempo scale: index 1-8 to a quarter of the milliseconds per quarter note.
constexpr std::array<int, 8> kOlderTempoTable = {250, 228, 191, 161, 135, 123, 111, 101};

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

template <std::size_t N>
bool AllInRange(const std::array<int, N>& values, int low, int high) {
    return std::all_of(values.begin(), values.end(), [low, high](int v) { return InRange(v, low, high); });
}

/// The option values that later code divides by or indexes with.
bool OptionsUsable(const DocFileContents& c) {
    const KompPar& komp = c.kompPar;
    const bool kompOk = komp.distance > 0 && komp.ana_distance > 0 &&
                        InRange(komp.nr_of_voices, 1, kPartVoices) && InRange(komp.cadence, 0, 2);
    const bool varOk = c.varPar.distance > 0 && InRange(c.varPar.voice, 0, VarPar::kVoiceCount - 1);
    const bool canonOk = InRange(c.canonPar.nr_of_voices, 1, kPartVoices) &&
                         AllInRange(c.canonPar.voice_cue, 0, kPartVoices - 1);
    // The number of fugue templates is known only where they are loaded; here the pattern can only be
    // kept from indexing below the list.
    const bool fugueOk =
        c.fugenPar.pattern >= 0 && AllInRange(c.fugenPar.voice_assignment, 0, kPartVoices - 1);
    return kompOk && varOk && canonOk && fugueOk;
}

bool ElementUsable(const CNotePause& e) {
    return e.pitch >= CNotePause::kPlaceholder && InRange(e.accidental, -2, CNotePause::kNaturalSign) &&
           InRange(e.line, kMinStaffLine, kMaxStaffLine) &&
           InRange(e.triplet, CNotePause::kNoTriplet, CNotePause::kTripletLast) && e.length >= 0;
}

/// Keeps every complete triplet group (a first element, inner elements, a last element; elements of
/// length 0 stand outside groups) and takes every other element out of its triplet, as the editor
/// does when an edit breaks a group. Each element is looked at a bounded number of times.
void RepairTripletGroups(std::vector<CNotePause>& voice) {
    const std::size_t count = voice.size();
    std::size_t i = 0;
    while (i < count) {
        CNotePause& e = voice[i];
        if (e.length == 0) {
            e.triplet = CNotePause::kNoTriplet;
            ++i;
            continue;
        }
        if (!e.IsTripletStart()) {
            e.ClearTriplet();
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = false;
        for (; j < count; ++j) {
            CNotePause& next = voice[j];
            if (next.length == 0) {
                next.triplet = CNotePause::kNoTriplet;
            } else if (next.triplet != CNotePause::kTripletInner) {
                complete = next.IsTripletEnd();
                break;
            }
        }
        if (complete) {
            i = j + 1;
            continue;
        }
        // The group breaks at j (a plain element, a new group or the end of the voice): its members
        // are dissolved and the walk goes on at j.
        for (std::size_t k = i; k < j; ++k) {
            voice[k].ClearTriplet();
        }
        i = j;
    }
}

bool VoiceUsable(std::vector<CNotePause>& voice) {
    if (voice.size() > static_cast<std::size_t>(CVarnelDoc::kVoiceCapacity)) {
        return false;
    }
    if (!std::all_of(voice.begin(), voice.end(), ElementUsable)) {
        return false;
    }
    RepairTripletGroups(voice);
    // Lengths are checked last: taking an element out of its triplet restores its written length.
    return std::all_of(voice.begin(), voice.end(),
                       [](const CNotePause& e) { return e.length <= kMaxLength; });
}

bool BarLinesUsable(const std::vector<CTaktstrich>& barLines) {
    if (barLines.size() > static_cast<std::size_t>(CVarnelDoc::kMaxTaktstriche)) {
        return false;
    }
    unsigned int previous = 0;
    for (const CTaktstrich& barLine : barLines) {
        if (barLine.time <= previous || barLine.time > static_cast<unsigned int>(INT_MAX) ||
            !InRange(barLine.type, CTaktstrich::kPlain, CTaktstrich::kRepeatEndBegin)) {
            return false;
        }
        previous = barLine.time;
    }
    return true;
}

/// A text as the document file keeps it: the XML reader drops the characters 1-32 that open a text and
/// XML cannot hold a zero character, so a text read from any file is trimmed the same way at once.
/// Otherwise a title read from an older file, or given by a character reference, would change
/// between a save and the next open.
void NormalizeFileText(std::string& text) {
    std::erase(text, '\0');
    const auto first = std::find_if(text.begin(), text.end(), [](char c) { return c < 1 || c > 32; });
    text.erase(text.begin(), first);
}

void NormalizeFileTexts(DocFileContents& c) {
    NormalizeFileText(c.title);
    for (TuneVoiceSettings& settings : c.voiceSettings) {
        std::string device = settings.GetDeviceName();
        std::string sound = settings.GetSoundName();
        NormalizeFileText(device);
        NormalizeFileText(sound);
        settings.SetDeviceName(device);
        settings.SetSoundName(sound);
    }
    for (const auto& symbol : c.funktionen) {
        if (auto* jazz = dynamic_cast<CFunktionJazz*>(symbol.get())) {
            NormalizeFileText(jazz->jazz_info1);
            NormalizeFileText(jazz->jazz_info2);
        }
    }
}

} // namespace

DocFileContents::DocFileContents() {
    for (TuneVoiceSettings& settings : voiceSettings) {
        settings.Init();
    }
}

bool CheckFileContents(DocFileContents& c) {
    if (!InRange(c.key.accidentals, -kMaxKeyAccidentals, kMaxKeyAccidentals) || c.denominator < 1 ||
        c.maxline < 0 || !InRange(c.tempo, 1, kMaxTempo) || !OptionsUsable(c)) {
        return false;
    }
    for (int& volume : c.volume) {
        volume = std::clamp(volume, 0, kMaxVolume);
    }
    for (std::vector<CNotePause>& voice : c.voices) {
        if (!VoiceUsable(voice)) {
            return false;
        }
    }
    const bool symbolsUsable =
        c.funktionen.size() <= static_cast<std::size_t>(CVarnelDoc::kMaxFunktionen) + 1 &&
        std::none_of(c.funktionen.begin(), c.funktionen.end(),
                     [](const auto& symbol) { return symbol == nullptr; });
    if (!symbolsUsable || !BarLinesUsable(c.taktstriche)) {
        return false;
    }
    NormalizeFileTexts(c);
    return true;
}

int TempoOfOlderScale(int index) {
    const int clamped = std::clamp(index, 1, static_cast<int>(kOlderTempoTable.size()));
    return 4 * kOlderTempoTable[static_cast<std::size_t>(clamped - 1)];
}

TuneVoiceSettings DefaultRequestSettings() {
    TuneRequest request;
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->GetBrvtune().GetTuneRequest(-1, request);
    }
    return request.settings;
}

void LookupFileInstrument(std::string_view deviceName, int program, TuneVoiceSettings& record) {
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->LookupInstrument(deviceName, program, record);
        return;
    }
    record.Init();
    record.program = program;
    record.SetDeviceName(deviceName);
}
