// The `systems` of a notation file read voice by voice into the score.
#include "exchange/notation/NotationSystemsReader.h"

#include "document/CVarnelDoc.h"
#include "document/DocFileContents.h"
#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/SourceVoices.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/score/CNotePause.h"
#include "model/values/Lengths.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kElementErrorStringId = 40026;
constexpr int kDefaultTempo = 500;
constexpr int kFastestTempo = 200;
constexpr int kSlowestTempo = 2000;
constexpr int kMaxNumerator = 20;
constexpr int kVoices = CVarnelDoc::kVoiceCount;

bool IsNotationDenominator(int denominator) {
    return denominator == 1 || denominator == 2 || denominator == 4 || denominator == 8 || denominator == 16;
}

std::string_view AttributeOf(const XMLNode& node, std::string_view name) {
    const std::string* value = node.GetAttribute(name);
    return value != nullptr ? std::string_view(*value) : std::string_view();
}

int BarlineType(std::string_view type) {
    static constexpr std::string_view kTypes[] = {"double", "end", "repBegin", "repEnd", "repEndBegin"};
    for (int i = 0; i < 5; ++i) {
        if (type == kTypes[i]) {
            return i + 1;
        }
    }
    return CTaktstrich::kPlain;
}

} // namespace

void NotationSystemsReader::Read(const XMLNode& systems) {
    defaultDevice_ = DefaultRequestSettings().GetDeviceName();
    doc_.SetTempo(kDefaultTempo);
    bool first = true;
    for (const XMLNode* system : systems.FindChildren("system")) {
        ReadSystem(*system, first);
        first = false;
    }
}

void NotationSystemsReader::ReadSystem(const XMLNode& system, bool first) {
    if (first && system.HasAttribute("tempo")) {
        const int tempo = ParseDecimal(AttributeOf(system, "tempo"));
        if (tempo > 0) {
            doc_.SetTempo(std::clamp(ConvertNotationTempo(tempo), kFastestTempo, kSlowestTempo));
        }
    }
    const XMLNode* staves = system.FindChild("staves");
    if (staves == nullptr) {
        return;
    }
    int staffIndex = 0;
    for (const XMLNode* staff : staves->FindChildren("staff")) {
        const int i = staffIndex++;
        const std::string layout(AttributeOf(*staff, "layout"));
        const XMLNode* voices = staff->FindChild("voices");
        if (voices == nullptr || i >= kMaxMappedStaves) {
            continue;
        }
        int k = 0;
        for (const XMLNode* voice : voices->FindChildren("voice")) {
            const int number = k++;
            const XMLNode* noteObjects = voice->FindChild("noteObjects");
            if (number >= kMaxVoicesPerStaff || noteObjects == nullptr) {
                continue;
            }
            // Each note of the voice's chords may go to a score voice of its own.
            std::vector<Part> parts;
            for (int head = 0; head < kMaxVoicesPerStaff; ++head) {
                const auto mapped = voiceMap_.find(NotationSourceVoice::KeyOf(i, head, number));
                if (mapped != voiceMap_.end() && mapped->second >= 0 && mapped->second < kVoices) {
                    parts.push_back({head, mapped->second});
                }
            }
            if (!parts.empty()) {
                ReadVoice(*noteObjects, parts, layout + "@@" + std::to_string(number), first);
            }
        }
    }
}

void NotationSystemsReader::ReadVoice(const XMLNode& noteObjects, const std::vector<Part>& parts,
                                      const std::string& soundKey, bool firstSystem) {
    const auto found = sounds_.find(soundKey);
    const NotationSound* sound = found != sounds_.end() ? &found->second : nullptr;
    std::vector<bool> firstElement(parts.size(), true);
    for (int c = 0; c < noteObjects.GetChildCount(); ++c) {
        const XMLNode* child = noteObjects.GetChild(c)->AsElement();
        if (child == nullptr) {
            continue;
        }
        int failed = -1;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const Part& part = parts[p];
            ApplyQueuedTimeChange(part.target);
            const std::string& name = child->GetName();
            if (name == "chord" || name == "rest") {
                const bool first = firstElement[p];
                firstElement[p] = false;
                if (!ReadNote(*child, part, sound, firstSystem, first) && failed < 0) {
                    failed = part.target;
                }
            } else if (name == "timeSign") {
                ReadTimeSign(*child, part.target);
            } else if (name == "barline") {
                ReadBarline(*child, part.target);
            } else if (name == "keySign") {
                ReadKeySign(*child);
            }
        }
        // One message for an element, however many voices it was read into.
        if (failed >= 0) {
            ReportElementError(failed);
        }
    }
}

bool NotationSystemsReader::ReadNote(const XMLNode& element, const Part& part, const NotationSound* sound,
                                     bool firstSystem, bool firstElement) {
    const int target = part.target;
    VoiceState& voice = voices_[target];
    if (firstElement) {
        // A system always begins with a bar.
        if (voice.time != 0 && voice.time != voice.lastBar) {
            doc_.InsertTaktstrich(static_cast<unsigned int>(voice.time), CTaktstrich::kPlain, false);
            voice.lastBar = voice.time;
        }
        if (firstSystem) {
            SetSound(target, sound);
        }
    }
    CNotePause note(0, 0, 0, 0, false, 0);
    long long count = 1;
    bool headMissing = false;
    if (!ReadNotationElement(element, part.head, target < 2, voice.barLength, voice.tie,
                             voice.tripletRemainder, note, count, headMissing)) {
        return false;
    }
    if (headMissing && unevenChordBar_ == 0) {
        unevenChordBar_ = BarNumberAt(target);
    }
    AppendElements(target, note, count);
    return true;
}

void NotationSystemsReader::AppendElements(int target, const CNotePause& note, long long count) {
    // An element longer than the longest note (a bar of 7/4 given as a whole bar) goes in as tied
    // pieces of writable values; rests are not tied. A triplet member is held at two thirds of its
    // written value, which may not pass the longest note either.
    const int longest = note.IsTriplet() ? kMaxNoteLength * 2 / 3 : kMaxNoteLength;
    std::vector<CNotePause> pieces;
    for (int rest = note.length; rest > 0;) {
        const int length = rest > longest ? std::min(CVarnelDoc::MakePartLength(rest), longest) : rest;
        CNotePause piece(note);
        piece.length = length;
        rest -= length;
        if (rest > 0 && !note.IsRest()) {
            piece.tie = 1;
        }
        pieces.push_back(piece);
    }
    const auto size = static_cast<long long>(pieces.size());
    for (long long k = 0; k < count; ++k) {
        const bool last = k + 1 == count;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            CNotePause copy(pieces[p]);
            if (!last) {
                if (!note.IsRest()) {
                    copy.tie = 1;
                }
                if (note.IsTripletEnd()) {
                    copy.triplet = CNotePause::kTripletInner;
                }
            }
            if (k > 0 && note.IsTripletStart()) {
                copy.triplet = CNotePause::kTripletInner;
            }
            if (!AppendOne(target, copy)) {
                // The voice is full: what the file gives it beyond is counted, not read.
                elements_[static_cast<std::size_t>(target)] += (count - k) * size - static_cast<long long>(p);
                return;
            }
        }
    }
}

bool NotationSystemsReader::AppendOne(int target, const CNotePause& note) {
    if (!doc_.AppendNotePause(target, note)) {
        return false;
    }
    ++elements_[static_cast<std::size_t>(target)];
    VoiceState& voice = voices_[target];
    voice.time += note.length;
    if (voice.barLength > 0 && voice.time >= voice.lastBar + voice.barLength) {
        voice.lastBar += voice.barLength;
        doc_.InsertTaktstrich(static_cast<unsigned int>(voice.lastBar), CTaktstrich::kPlain, false);
    }
    return true;
}

int NotationSystemsReader::BarNumberAt(int target) const {
    return doc_.FindLastTaktstrichBefore(static_cast<unsigned int>(voices_[target].time)) + 2;
}

void NotationSystemsReader::ReportElementError(int target) {
    if (errorsReported_ >= kMessagesPerFile) {
        return;
    }
    ++errorsReported_;
    std::string text = LoadStringText(kElementErrorStringId);
    const std::size_t at = text.find("%i");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(BarNumberAt(target)));
    }
    ShowMessageBox(text, kMbIconExclamation, 0);
}

void NotationSystemsReader::SetSound(int target, const NotationSound* sound) {
    TuneVoiceSettings& settings = doc_.GetVoiceSettings(target);
    if (sound == nullptr) {
        LookupFileInstrument(defaultDevice_, 1, settings);
        doc_.SetVolume(target, 100);
        return;
    }
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->LookupInstrumentByNames(sound->device, sound->sample, sound->genericSound, sound->program,
                                     settings);
    } else {
        settings.Init();
        settings.program = sound->program;
        settings.SetDeviceName(sound->device);
        settings.SetSoundName(sound->sample);
        settings.SetFurtherText(sound->genericSound);
    }
    doc_.SetVolume(target, sound->volume);
}

void NotationSystemsReader::ReadTimeSign(const XMLNode& element, int target) {
    const std::string_view time = AttributeOf(element, "time");
    int numerator = 0;
    int denominator = 0;
    int barLength = 0;
    if (time == "C") {
        numerator = -1;
        denominator = 4;
        barLength = kUnitsPerWhole;
    } else if (time == "allaBreve") {
        numerator = -2;
        denominator = 2;
        barLength = kUnitsPerWhole;
    } else if (const std::size_t slash = time.find('/'); slash != std::string_view::npos) {
        numerator = ParseDecimal(time.substr(0, slash));
        denominator = ParseDecimal(time.substr(slash + 1));
        // Other metres have no place in the score ("3/0" would divide by zero).
        if (numerator < 1 || numerator > kMaxNumerator || !IsNotationDenominator(denominator)) {
            return;
        }
        barLength = numerator * kUnitsPerWhole / denominator;
    } else {
        return;
    }
    if (!timeTaken_) {
        timeTaken_ = true;
        doc_.SetTimeSignature(numerator, denominator);
    }
    VoiceState& voice = voices_[target];
    voice.barLength = barLength;
    for (int w = target + 1; w < kVoices; ++w) {
        QueueTimeChange(w, voice.time, barLength);
    }
}

void NotationSystemsReader::QueueTimeChange(int target, int time, int barLength) {
    std::deque<std::pair<int, int>>& queue = voices_[target].timeChanges;
    if (!queue.empty() && queue.back().first >= time) {
        return;
    }
    queue.emplace_back(time, barLength);
}

void NotationSystemsReader::ApplyQueuedTimeChange(int target) {
    VoiceState& voice = voices_[target];
    if (!voice.timeChanges.empty() && voice.time >= voice.timeChanges.front().first) {
        voice.barLength = voice.timeChanges.front().second;
        voice.timeChanges.pop_front();
    }
}

void NotationSystemsReader::ReadBarline(const XMLNode& element, int target) {
    VoiceState& voice = voices_[target];
    doc_.InsertTaktstrich(static_cast<unsigned int>(voice.time), BarlineType(AttributeOf(element, "type")),
                          false);
    voice.lastBar = voice.time;
}

void NotationSystemsReader::ReadKeySign(const XMLNode& element) {
    if (keyTaken_ || !element.HasAttribute("fifths")) {
        return;
    }
    const int fifths = ParseDecimal(AttributeOf(element, "fifths"));
    if (fifths < -7 || fifths > 7) {
        return;
    }
    keyTaken_ = true;
    doc_.SetKey(Tonart(fifths, AttributeOf(element, "mode") == "minor"));
}
