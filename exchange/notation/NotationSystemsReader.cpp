// The `systems` of a notation file read voice by voice into the score.
#include "exchange/notation/NotationSystemsReader.h"

#include "document/CVarnelDoc.h"
#include "document/DocFileContents.h"
#include "exchange/notation/NotationReader.h"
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
constexpr int kMessagesPerFile = 2;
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
            doc_.SetTempo(std::clamp(60000 / tempo, kFastestTempo, kSlowestTempo));
        }
    }
    const XMLNode* staves = system.FindChild("staves");
    if (staves == nullptr) {
        return;
    }
    int inOrder = 0;
    int staffIndex = 0;
    for (const XMLNode* staff : staves->FindChildren("staff")) {
        const int i = staffIndex++;
        const std::string layout(AttributeOf(*staff, "layout"));
        const XMLNode* voices = staff->FindChild("voices");
        if (voices == nullptr) {
            continue;
        }
        int k = 0;
        for (const XMLNode* voice : voices->FindChildren("voice")) {
            const int number = k++;
            int target = -1;
            if (voiceMap_ != nullptr) {
                const auto mapped = number < kMaxVoicesPerStaff && i < kMaxMappedStaves
                                        ? voiceMap_->find(i * 100 + number)
                                        : voiceMap_->end();
                target = mapped != voiceMap_->end() ? mapped->second : -1;
            } else {
                target = inOrder++;
            }
            const XMLNode* noteObjects = voice->FindChild("noteObjects");
            if (target < 0 || target >= kVoices || noteObjects == nullptr) {
                continue;
            }
            ReadVoice(*noteObjects, target, layout + "@@" + std::to_string(number), first);
        }
    }
}

void NotationSystemsReader::ReadVoice(const XMLNode& noteObjects, int target, const std::string& soundKey,
                                      bool firstSystem) {
    const auto found = sounds_.find(soundKey);
    const NotationSound* sound = found != sounds_.end() ? &found->second : nullptr;
    bool firstElement = true;
    for (int c = 0; c < noteObjects.GetChildCount(); ++c) {
        if (const XMLNode* child = noteObjects.GetChild(c)->AsElement()) {
            ReadNoteObject(*child, target, sound, firstSystem, firstElement);
        }
    }
}

void NotationSystemsReader::ReadNoteObject(const XMLNode& child, int target, const NotationSound* sound,
                                           bool firstSystem, bool& firstElement) {
    ApplyQueuedTimeChange(target);
    const std::string& name = child.GetName();
    if (name == "chord" || name == "rest") {
        ReadNote(child, target, sound, firstSystem, firstElement);
    } else if (name == "timeSign") {
        ReadTimeSign(child, target);
    } else if (name == "barline") {
        ReadBarline(child, target);
    } else if (name == "keySign") {
        ReadKeySign(child);
    }
}

void NotationSystemsReader::ReadNote(const XMLNode& element, int target, const NotationSound* sound,
                                     bool firstSystem, bool& firstElement) {
    VoiceState& voice = voices_[target];
    if (firstElement) {
        firstElement = false;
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
    if (!ReadNotationElement(element, target < 2, voice.barLength, voice.tie, voice.tripletRemainder, note,
                             count)) {
        ReportElementError(target);
        return;
    }
    AppendElements(target, note, count);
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
            if (doc_.GetNotePauseCount(target) > CVarnelDoc::kMaxVoiceElements) {
                // The voice is full: what the file gives it beyond is counted, not read.
                elements_[static_cast<std::size_t>(target)] += (count - k) * size - static_cast<long long>(p);
                return;
            }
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
            AppendOne(target, copy);
        }
    }
}

void NotationSystemsReader::AppendOne(int target, const CNotePause& note) {
    if (!doc_.AppendNotePause(target, note)) {
        return;
    }
    ++elements_[static_cast<std::size_t>(target)];
    VoiceState& voice = voices_[target];
    voice.time += note.length;
    if (voice.barLength > 0 && voice.time >= voice.lastBar + voice.barLength) {
        voice.lastBar += voice.barLength;
        doc_.InsertTaktstrich(static_cast<unsigned int>(voice.lastBar), CTaktstrich::kPlain, false);
    }
}

void NotationSystemsReader::ReportElementError(int target) {
    if (errorsReported_ >= kMessagesPerFile) {
        return;
    }
    ++errorsReported_;
    const int time = voices_[target].time;
    const int bar = doc_.FindLastTaktstrichBefore(static_cast<unsigned int>(time)) + 2;
    std::string text = LoadStringText(kElementErrorStringId);
    const std::size_t at = text.find("%i");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(bar));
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
