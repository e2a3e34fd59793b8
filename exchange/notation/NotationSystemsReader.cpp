// The `systems` of a notation file read voice by voice into the score.
#include "exchange/notation/NotationSystemsReader.h"

#include "document/CVarnelDoc.h"
#include "document/DocFileContents.h"
#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/SourceVoices.h"
#include "exchange/notation/TripletRuns.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/score/CNotePause.h"
#include "model/score/NotePieces.h"
#include "model/values/Lengths.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"
#include "platform/Assert.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr int kElementErrorStringId = 40026;
constexpr int kDefaultTempo = 500;
constexpr int kFastestTempo = 200;
constexpr int kSlowestTempo = 2000;
constexpr int kMaxNumerator = 20;
constexpr int kVoices = CVarnelDoc::kVoiceCount;
constexpr long long kFineSixteenth = kUnitsPerSixteenth * kFineTimePerUnit;
/// Dropped time beyond this would fill a voice with the longest rests.
constexpr long long kMostLostTime =
    static_cast<long long>(CVarnelDoc::kVoiceCapacity) * kMaxNoteLength * kFineTimePerUnit;

constexpr std::string_view kUnreadTimeSign = "a time signature that cannot be read";

bool IsNotationDenominator(int denominator) {
    return denominator == 1 || denominator == 2 || denominator == 4 || denominator == 8 || denominator == 16;
}

/// Common time (-1/4), alla breve (-2/2) and the metres of up to 20 beats of a whole to a sixteenth.
bool IsHeldMetre(int numerator, int denominator) {
    return (numerator == -1 && denominator == 4) || (numerator == -2 && denominator == 2) ||
           (numerator >= 1 && numerator <= kMaxNumerator && IsNotationDenominator(denominator));
}

std::string MetreText(std::pair<int, int> metre) {
    return std::to_string(metre.first) + "/" + std::to_string(metre.second);
}

/// A metre written as digits, "/" and digits (a few of them, each side perhaps signed): a text a
/// message may repeat.
bool IsMetreText(std::string_view text) {
    constexpr std::size_t kLongest = 9;
    const std::size_t slash = text.find('/');
    const auto digits = [](std::string_view part) {
        if (!part.empty() && (part.front() == '-' || part.front() == '+')) {
            part.remove_prefix(1);
        }
        return !part.empty() && part.size() <= kLongest &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return slash != std::string_view::npos && digits(text.substr(0, slash)) && digits(text.substr(slash + 1));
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

bool NotationSystemsReader::IsFollowed(int target) {
    return target >= kVoices;
}

void NotationSystemsReader::FollowVoices(const std::vector<int>& voices) {
    for (const int voice : voices) {
        if (followed_.emplace(voice, static_cast<int>(voices_.size())).second) {
            voices_.emplace_back();
            followedElements_.push_back(0);
        }
    }
}

void NotationSystemsReader::Read(const XMLNode& systems) {
    defaultDevice_ = DefaultRequestSettings().GetDeviceName();
    doc_.SetTempo(kDefaultTempo);
    bool first = true;
    for (const XMLNode* system : systems.FindChildren("system")) {
        // A system begins where the longest score voice of the systems before it ends.
        for (int v = 0; v < kVoices; ++v) {
            systemStart_ = std::max(systemStart_, voices_[static_cast<std::size_t>(v)].time);
        }
        ReadSystem(*system, first);
        first = false;
    }
    for (int v = 0; v < kVoices; ++v) {
        CloseTripletRun(v, true);
        KeepLostTime(v);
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
        if (voices == nullptr) {
            continue;
        }
        int k = 0;
        for (const XMLNode* voice : voices->FindChildren("voice")) {
            const int number = k++;
            if (i >= kMaxMappedStaves || number >= kMaxVoicesPerStaff) {
                NoteVoiceBeyondOffered(*voice, i, number);
                continue;
            }
            const XMLNode* noteObjects = voice->FindChild("noteObjects");
            if (noteObjects == nullptr) {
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
            const int source = NotationSourceVoice::KeyOf(i, 0, number);
            if (const auto followed = followed_.find(source); parts.empty() && followed != followed_.end()) {
                parts.push_back({0, followed->second});
            }
            if (!parts.empty()) {
                ReadVoice(*noteObjects, parts, layout + "@@" + std::to_string(number), first, source);
            }
        }
    }
}

void NotationSystemsReader::NoteVoiceBeyondOffered(const XMLNode& voice, int staff, int number) {
    const XMLNode* noteObjects = voice.FindChild("noteObjects");
    if (noteObjects == nullptr) {
        return;
    }
    int& most = notesBeyond_[{staff, number}];
    for (int c = 0; c < noteObjects->GetChildCount(); ++c) {
        const XMLNode* element = noteObjects->GetChild(c)->AsElement();
        most = std::max(most, element != nullptr ? NotationHeadCount(*element) : 0);
    }
    if (most > 0 && !beyondOffered_) {
        beyondOffered_ = NotationVoiceBeyond{staff, number, systemStart_};
    }
}

void NotationSystemsReader::NoteFirstNotes(const XMLNode& element, int source) {
    const int heads = NotationHeadCount(element);
    int& seen = notesSeen_[source];
    // The key of a further note of the voice's chords is its first notes' key with the note's number.
    for (; seen < heads; ++seen) {
        if (seen < kMaxVoicesPerStaff) {
            firstNotes_[source + NotationSourceVoice::KeyOf(0, seen, 0)] = {elementTime_, heads};
        }
    }
}

int NotationSystemsReader::VoicesNotOffered() const {
    int count = 0;
    for (const auto& [source, notes] : notesSeen_) {
        count += std::max(notes - kMaxVoicesPerStaff, 0);
    }
    for (const auto& [voice, notes] : notesBeyond_) {
        count += notes;
    }
    return count;
}

void NotationSystemsReader::ReadVoice(const XMLNode& noteObjects, const std::vector<Part>& parts,
                                      const std::string& soundKey, bool firstSystem, int source) {
    const auto found = sounds_.find(soundKey);
    const NotationSound* sound = found != sounds_.end() ? &found->second : nullptr;
    std::vector<bool> firstElement(parts.size(), true);
    // A voice with notes or rests in this system starts where the system starts.
    if (noteObjects.FindChild("chord") != nullptr || noteObjects.FindChild("rest") != nullptr) {
        for (const Part& part : parts) {
            ApplyQueuedTimeChange(part.target);
            KeepLostTime(part.target);
            RestUntilSystemStart(part.target);
        }
    }
    for (int c = 0; c < noteObjects.GetChildCount(); ++c) {
        const XMLNode* child = noteObjects.GetChild(c)->AsElement();
        if (child == nullptr) {
            continue;
        }
        NotationProblem failed;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const Part& part = parts[p];
            ApplyQueuedTimeChange(part.target);
            const std::string& name = child->GetName();
            if (name == "chord" || name == "rest") {
                const bool first = firstElement[p];
                firstElement[p] = false;
                if (!ReadNote(*child, part, sound, firstSystem, first) && !failed &&
                    !IsFollowed(part.target)) {
                    failed = fault_;
                }
                // Every note of the chord stands where its first part places it.
                if (p == 0) {
                    NoteFirstNotes(*child, source);
                }
            } else if (name == "timeSign") {
                KeepLostTime(part.target);
                ReadTimeSign(*child, part.target);
            } else if (name == "barline") {
                KeepLostTime(part.target);
                ReadBarline(*child, part.target);
            } else if (name == "keySign" && !IsFollowed(part.target)) {
                ReadKeySign(*child);
            }
        }
        // One message for an element, however many voices it was read into.
        if (failed) {
            ReportElementError(parts.front().target, failed);
        }
    }
}

bool NotationSystemsReader::ReadNote(const XMLNode& element, const Part& part, const NotationSound* sound,
                                     bool firstSystem, bool firstElement) {
    const int target = part.target;
    VoiceState& voice = voices_[target];
    if (firstElement) {
        // A system always begins with a bar, after the time of what was dropped before it.
        KeepLostTime(target);
        if (voice.time != 0 && voice.time != voice.lastBar) {
            InsertBarLine(target, voice.time, CTaktstrich::kPlain);
            voice.lastBar = voice.time;
        }
        if (firstSystem && !IsFollowed(target)) {
            SetSound(target, sound);
        }
    }
    // An element that is not read stands after the time of those dropped before it.
    elementTime_ = voice.time + static_cast<int>(voice.lostTime / kFineTimePerUnit);
    CNotePause note(0, 0, 0, 0, false, 0);
    long long count = 1;
    bool headMissing = false;
    NotationElementFault fault;
    const bool read = ReadNotationElement(element, part.head, target < 2, voice.barLength, voice.tie, note,
                                          count, headMissing, fault);
    if (!read) {
        // Numbering a bar takes a pass over the bar lines: only a fault the read names is numbered (the
        // first one, one of the messages, the first whose time is lost), so that a file of many is still
        // read in linear time. A followed voice's faults are nobody's.
        const bool named = !IsFollowed(target) && (!unheld_ || errorsReported_ < kMessagesPerFile ||
                                                   (!fault.lengthRead && fault.fineTime < 0 && !timeLost_));
        fault_ = {named ? BarNumberAt(target) : 0, fault.what};
        NoteProblem(target, fault_, false);
        if (!fault.lengthRead) {
            // Its time waits for the next element placed: with the time of further dropped elements
            // it may make rests.
            if (fault.fineTime < 0) {
                NoteProblem(target, fault_, true);
            } else {
                if (voice.lostTime == 0) {
                    voice.lostFrom = {voice.time, fault.what};
                }
                // More than a voice holds fills it either way: the sum stops there, keeping whether it
                // is whole sixteenths.
                const long long lost = voice.lostTime + fault.fineTime;
                voice.lostTime = lost <= kMostLostTime ? lost : kMostLostTime + lost % kFineSixteenth;
            }
            return false;
        }
        // Only the pitch failed: a rest of the note's length keeps its time and its place in a triplet
        // group.
        note.pitch = CNotePause::kRest;
        note.tie = 0;
        note.beam = 0;
        note.line = 0;
        note.accidental = 0;
    }
    if (!note.IsTriplet()) {
        CloseTripletRun(target, true);
    }
    KeepLostTime(target);
    if (headMissing && unevenChordBar_ == 0 && !IsFollowed(target)) {
        unevenChordBar_ = BarNumberAt(target);
    }
    elementTime_ = voice.time;
    AppendElements(target, note, count);
    return read;
}

void NotationSystemsReader::KeepLostTime(int target) {
    VoiceState& voice = voices_[target];
    if (voice.lostTime == 0) {
        return;
    }
    const long long lost = std::exchange(voice.lostTime, 0);
    // Plain and dotted rests hold any number of sixteenths; inside a triplet group they would hold a
    // part of it, so a run of triplet members must end in complete groups before them.
    if (lost % kFineSixteenth != 0 || !CloseTripletRun(target, false)) {
        // Only the first time lost is named, and its bar numbered.
        if (!timeLost_ && !IsFollowed(target)) {
            NoteProblem(target, {BarNumberAtTime(voice.lostFrom.first), voice.lostFrom.second}, true);
        }
        return;
    }
    CNotePause rest(CNotePause::kRest, 0, 0, 0, false, 0);
    for (long long units = lost / kFineTimePerUnit; units > 0; units -= rest.length) {
        // No rest runs across the bar line ahead (when one lies ahead on the sixteenths).
        const long long toBar = voice.lastBar + voice.barLength - voice.time;
        long long span = std::min<long long>(units, kMaxNoteLength);
        if (toBar > 0 && toBar % kUnitsPerSixteenth == 0) {
            span = std::min(span, toBar);
        }
        rest.length = CVarnelDoc::MakePartLength(static_cast<int>(span));
        if (!AppendOne(target, rest)) {
            // The voice is full: at least this rest is beyond it.
            CountElements(target, 1);
            return;
        }
    }
}

void NotationSystemsReader::RestUntilSystemStart(int target) {
    VoiceState& voice = voices_[target];
    // Rests hold whole sixteenths outside a triplet group; a voice that ends otherwise goes on where it
    // ends.
    if (systemStart_ <= voice.time || (systemStart_ - voice.time) % kUnitsPerSixteenth != 0 ||
        !CloseTripletRun(target, false)) {
        return;
    }
    // The bars there are the ones the other voices made: the rests end at their bar lines and make none.
    // Beyond them the rests make the bars of the metre, as notes do.
    CNotePause rest(CNotePause::kRest, 0, 0, 0, false, 0);
    while (voice.time < systemStart_) {
        const int next = doc_.FindLastTaktstrichBefore(static_cast<unsigned int>(voice.time)) + 1;
        const bool barAhead = next < doc_.GetTaktstrichCount();
        const int toBar = barAhead ? static_cast<int>(doc_.GetTaktstrichTime(next)) - voice.time
                                   : voice.lastBar + voice.barLength - voice.time;
        int span = std::min(systemStart_ - voice.time, kMaxNoteLength);
        if (toBar > 0 && toBar % kUnitsPerSixteenth == 0) {
            span = std::min(span, toBar);
        }
        rest.length = CVarnelDoc::MakePartLength(span);
        const bool appended = rest.length > 0 && (barAhead ? Store(target, rest) : AppendOne(target, rest));
        if (!appended) {
            // The voice is full: at least this rest is beyond it.
            CountElements(target, 1);
            return;
        }
        if (barAhead) {
            CountElements(target, 1);
            voice.time += rest.length;
        }
    }
    const int last = doc_.FindLastTaktstrichBefore(static_cast<unsigned int>(voice.time));
    voice.lastBar = std::max(voice.lastBar, last >= 0 ? static_cast<int>(doc_.GetTaktstrichTime(last)) : 0);
}

bool NotationSystemsReader::CloseTripletRun(int target, bool refuse) {
    VoiceState& voice = voices_[target];
    std::vector<TripletMember>& run = voice.tripletMembers;
    if (run.empty()) {
        return true;
    }
    const auto clear = [&voice] {
        voice.tripletMembers.clear();
        voice.tripletRun.Clear();
    };
    // A run is tried at every element that drops whole sixteenths and at every system start: until it
    // splits it is only asked whether it does (at the cost of the members since the last try), and split
    // once, when it ends.
    if (const std::optional<std::size_t> unfinished = voice.tripletRun.Unfinished(voice.barLength)) {
        if (refuse) {
            // Broken up, its notes would take their written lengths and move every later note. Only a
            // group the read names has its bar numbered (a pass over the bar lines), and a followed
            // voice's groups are nobody's.
            const int time = run[*unfinished].time;
            clear();
            if (!IsFollowed(target) && (!timeLost_ || errorsReported_ < kMessagesPerFile)) {
                const NotationProblem problem{BarNumberAtTime(time),
                                              "an unfinished triplet group cannot be held"};
                NoteProblem(target, problem, true);
                ReportElementError(target, problem);
            }
        }
        return false;
    }
    // A followed voice only keeps its time, which its members have whatever their grouping.
    if (IsFollowed(target)) {
        clear();
        return true;
    }
    std::size_t ignored = 0;
    const std::optional<std::vector<std::size_t>> starts =
        SplitTripletRun(voice.tripletRun.Written(), voice.barLength, ignored);
    if (!VARNEL_ASSERT(starts.has_value())) {
        clear();
        return false;
    }
    // Members beyond a full voice were not appended.
    const int count = doc_.GetNotePauseCount(target);
    for (std::size_t g = 0; g < starts->size(); ++g) {
        const int first = run[(*starts)[g]].index;
        const int end = g + 1 < starts->size() ? run[(*starts)[g + 1]].index : count;
        const int last = std::min(end, count) - 1;
        for (int i = first; i <= last; ++i) {
            doc_.GetNotePause(target, i).triplet = first == last ? CNotePause::kNoTriplet
                                                   : i == first  ? CNotePause::kTripletFirst
                                                   : i == last   ? CNotePause::kTripletLast
                                                                 : CNotePause::kTripletInner;
        }
    }
    clear();
    return true;
}

void NotationSystemsReader::NoteProblem(int target, const NotationProblem& problem, bool timeLost) {
    if (IsFollowed(target)) {
        return;
    }
    if (!unheld_) {
        unheld_ = problem;
    }
    if (timeLost && !timeLost_) {
        timeLost_ = problem;
    }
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
    VoiceState& voice = voices_[target];
    for (long long k = 0; k < count; ++k) {
        const bool last = k + 1 == count;
        // Each of the equal notes is a member of the voice's run of triplets.
        if (note.IsTriplet()) {
            voice.tripletMembers.push_back({ElementCount(target), voice.time});
            voice.tripletRun.Append(static_cast<long long>(note.length) * 3 / 2);
        }
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            CNotePause copy(pieces[p]);
            if (!last && !note.IsRest()) {
                copy.tie = 1;
            }
            // The element's fermata holds it to its end: on its last note only.
            copy.fermata =
                PieceKeepsFermata(note.fermata != 0, last && p + 1 == pieces.size()) ? note.fermata : 0;
            if (!AppendOne(target, copy)) {
                // The voice is full: what the file gives it beyond is counted, not read.
                CountElements(target, (count - k) * size - static_cast<long long>(p));
                return;
            }
        }
    }
}

bool NotationSystemsReader::AppendOne(int target, const CNotePause& note) {
    if (!Store(target, note)) {
        return false;
    }
    CountElements(target, 1);
    VoiceState& voice = voices_[static_cast<std::size_t>(target)];
    voice.time += note.length;
    // Every bar line the element reaches, also those within a note longer than a bar.
    while (voice.barLength > 0 && voice.time >= voice.lastBar + voice.barLength) {
        voice.lastBar += voice.barLength;
        InsertBarLine(target, voice.lastBar, CTaktstrich::kPlain);
    }
    return true;
}

int NotationSystemsReader::ElementCount(int target) const {
    return IsFollowed(target) ? followedElements_[static_cast<std::size_t>(target - kVoices)]
                              : doc_.GetNotePauseCount(target);
}

bool NotationSystemsReader::Store(int target, const CNotePause& element) {
    ++elementsPlaced_;
    if (IsFollowed(target)) {
        // Only where its elements stand is wanted: they are counted, not kept, and the voice is full
        // where a voice of the score would be, so that its time stays within a score's.
        int& elements = followedElements_[static_cast<std::size_t>(target - kVoices)];
        if (elements > CVarnelDoc::kMaxVoiceElements) {
            return false;
        }
        ++elements;
        return true;
    }
    return doc_.AppendNotePause(target, element);
}

void NotationSystemsReader::CountElements(int target, long long count) {
    if (!IsFollowed(target)) {
        elements_[static_cast<std::size_t>(target)] += count;
    }
}

void NotationSystemsReader::InsertBarLine(int target, int time, int type) {
    if (!IsFollowed(target)) {
        doc_.InsertTaktstrich(static_cast<unsigned int>(time), type, false);
    }
}

int NotationSystemsReader::BarNumberAt(int target) const {
    return BarNumberAtTime(voices_[target].time);
}

int NotationSystemsReader::BarNumberAtTime(int t) const {
    const std::pair<int, int> made{doc_.GetTaktstrichCount(), doc_.GetBarLength48()};
    if (!barNumbers_ || made != barNumbersOf_) {
        barNumbers_.emplace(doc_);
        barNumbersOf_ = made;
        barLinesNumbered_ += made.first;
    }
    return barNumbers_->At(t);
}

void NotationSystemsReader::ReportElementError(int target, const NotationProblem& problem) {
    if (errorsReported_ >= kMessagesPerFile || IsFollowed(target)) {
        return;
    }
    ++errorsReported_;
    std::string text = LoadStringText(kElementErrorStringId);
    const std::size_t at = text.find("%i");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(problem.bar));
    }
    // The message's own number is the bar; the reason names it once more as a bar, in the words the batch
    // reply uses, so that nobody reads it as a time.
    ShowMessageBox(text + ": bar " + std::to_string(problem.bar) + ": " + problem.what, kMbIconExclamation,
                   0);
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
    bool written = false; ///< numerator "/" denominator, not a name
    if (time == "C") {
        numerator = -1;
        denominator = 4;
    } else if (time == "allaBreve") {
        numerator = -2;
        denominator = 2;
    } else if (const std::size_t slash = time.find('/'); slash != std::string_view::npos) {
        numerator = ParseDecimal(time.substr(0, slash));
        denominator = ParseDecimal(time.substr(slash + 1));
        written = true;
    }
    // Common time is 4/4 and alla breve 2/2 to the ear: no change between them.
    const std::pair<int, int> metre{numerator == -1 ? 4 : numerator == -2 ? 2 : numerator, denominator};
    VoiceState& voice = voices_[target];
    const bool opensFile = voice.time == 0 && fileMetre_.first == 0;
    const std::pair<int, int> before = MetreBefore(target);
    // Other metres have no place in the score ("3/0" would divide by zero): the bars go on in the metre
    // before, and the read says which metre it was (once, however many voices write it). Written with
    // a number below 1, the text gives no bar at all ("-1/4" is no common time): it is no metre to
    // change to, only a time signature the score cannot hold.
    const bool barless = written && (numerator < 1 || denominator < 1);
    if (barless || !IsHeldMetre(numerator, denominator)) {
        const bool named = IsMetreText(time);
        if (named && !barless && !opensFile && metre == before) {
            return;
        }
        // Numbering the bar takes a pass over the bar lines: only a problem the read names is numbered
        // (the first metre, the first element not held, one of the messages), so that a file with such
        // a time signature in every bar is still read in linear time.
        const bool change = named && !barless && !opensFile;
        const bool numbered = !IsFollowed(target) && ((opensFile && !firstMetre_) || (!change && !unheld_) ||
                                                      errorsReported_ < kMessagesPerFile);
        const NotationProblem problem{numbered ? BarNumberAt(target) : 0,
                                      named ? "a metre of " + std::string(time) + " cannot be held"
                                            : std::string(kUnreadTimeSign)};
        if (opensFile && !firstMetre_ && !IsFollowed(target)) {
            // Without the file's first metre its bars are not known and nothing of it is read: one
            // message says so when the read ends, in place of every element message.
            firstMetre_ = problem;
            errorsReported_ = kMessagesPerFile;
        }
        if (change) {
            NoteMetreChange(target, before, std::string(time));
        } else {
            NoteProblem(target, problem, false);
        }
        ReportElementError(target, problem);
        if (named && !barless) {
            voice.metre = metre;
            if (fileMetre_.first == 0 && !IsFollowed(target)) {
                fileMetre_ = metre;
            }
        }
        return;
    }
    // A score has one metre: the first change is told, and the bars still follow the file.
    if (!opensFile && metre != before) {
        NoteMetreChange(target, before, MetreText(metre));
    }
    voice.metre = metre;
    // The score's metre is the one its first bar is in (4/4 when notes come before the first one), as
    // the first voice the score reads gives it.
    if (fileMetre_.first == 0 && !IsFollowed(target)) {
        fileMetre_ = opensFile ? metre : before;
        if (opensFile) {
            doc_.SetTimeSignature(numerator, denominator);
        }
    }
    voice.barLength = metre.first * kUnitsPerWhole / metre.second;
    // The voices followed come after the bass.
    for (int w = target + 1; w < static_cast<int>(voices_.size()); ++w) {
        QueueTimeChange(w, voice.time, voice.barLength);
    }
}

std::pair<int, int> NotationSystemsReader::MetreBefore(int target) const {
    const VoiceState& voice = voices_[target];
    return voice.metre.first != 0  ? voice.metre
           : fileMetre_.first != 0 ? fileMetre_
                                   : std::pair<int, int>{4, 4};
}

void NotationSystemsReader::NoteMetreChange(int target, std::pair<int, int> before,
                                            const std::string& metre) {
    if (!metreChange_ && !IsFollowed(target)) {
        metreChange_ = {BarNumberAt(target), MetreText(before) + " to " + metre};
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
    InsertBarLine(target, voice.time, BarlineType(AttributeOf(element, "type")));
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
