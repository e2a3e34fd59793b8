// One accompaniment pattern and how it is read from the library file.
#include "forms/accompaniment/Begleitpattern.h"

#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

// Builds accompaniment patterns from their XML elements and tells whether the result can be laid.
// Reading goes from the outside in: a pattern takes its attributes and then its two parts, a part
// takes up to four lines, and a line takes one event for each element child, whose kind is looked
// up by name in the table here. Reading is lenient: unknown names become rests, intervals and
// degrees are brought into range, but durations stay as read. FindFault checks those, so it has to
// run after ReadXML and before a pattern is used.
struct KindName {
    int kind;
    std::string_view element;
};

constexpr KindName kKindNames[] = {
    {Patternereignis::kMelodicInterval, "melodic-interval"},
    {Patternereignis::kHarmonicInterval, "harmonic-interval"},
    {Patternereignis::kChordDegree, "chord-degree"},
    {Patternereignis::kChordTone, "chord-tone"},
    {Patternereignis::kRest, "rest"},
};

/// The first event among the parts' lines that the renderer cannot lay, as a readable reason.
std::string FindEventFault(const Patternstimmen& part, const char* partName) {
    for (int i = 0; i < part.count; ++i) {
        for (const Patternereignis& event : part.lists[static_cast<std::size_t>(i)]) {
            // Both ends are allowed: 1 and 768 pass, 0 and 769 are refused. An event whose element
            // gives no duration still has the default 0 and is caught here.
            if (event.duration < 1 || event.duration > Begleitpattern::kMaxEventDuration) {
                return std::string(partName) + " line " + std::to_string(i + 1) + ": an event lasts " +
                       std::to_string(event.duration) + " units (1 to " +
                       std::to_string(Begleitpattern::kMaxEventDuration) + " allowed)";
            }
        }
    }
    return {};
}

} // namespace

int Patternereignis::KindOfElement(const std::string& name) {
    for (const KindName& entry : kKindNames) {
        if (entry.element == name) {
            return entry.kind;
        }
    }
    return kRest;
}

int Patternereignisliste::GetLength() const {
    long long sum = 0;
    for (const Patternereignis& event : events_) {
        // Clamping after each addition, in the wider type, keeps the running sum within int, so
        // the cast below loses nothing: INT_MAX plus 768 stays INT_MAX.
        sum = std::clamp(sum + event.duration, static_cast<long long>(INT_MIN),
                         static_cast<long long>(INT_MAX));
    }
    return static_cast<int>(sum);
}

void Patternereignisliste::ReadXML(const XMLNode& element) {
    DeleteAll();
    for (int c = 0; c < element.GetChildCount(); ++c) {
        const XMLNode* child = element.GetChild(c)->AsElement();
        if (child == nullptr) {
            continue;
        }
        // A new event for each child, so a missing attribute falls back to the default and not to
        // the value of the event before.
        Patternereignis event;
        ReadIntAttribute(*child, "duration", event.duration);
        // An element of another name keeps its place in time and sounds nothing.
        event.kind = Patternereignis::KindOfElement(child->GetName());
        if (event.kind == Patternereignis::kMelodicInterval ||
            event.kind == Patternereignis::kHarmonicInterval) {
            ReadIntAttribute(*child, "interval", event.interval);
            // An interval of 40 becomes 28 and -40 becomes -28.
            event.interval =
                std::clamp(event.interval, -Begleitpattern::kMaxInterval, Begleitpattern::kMaxInterval);
        } else if (event.kind == Patternereignis::kChordDegree) {
            ReadIntAttribute(*child, "degree", event.degree);
            // Only the lower end is cut here. The upper one depends on the chord in force, so
            // RenderChordDegrees limits the degree to the number of chord tones.
            event.degree = std::max(event.degree, 1);
        }
        Add(event);
    }
}

int Patternstimmen::GetLength() const {
    int length = 0;
    // The count is a public field, so it is clamped before it serves as an array bound.
    for (int i = 0; i < std::clamp(count, 0, kMaxLists); ++i) {
        length = std::max(length, lists[static_cast<std::size_t>(i)].GetLength());
    }
    return length;
}

void Patternstimmen::ReadXML(const XMLNode& element) {
    const std::vector<const XMLNode*> found = element.FindChildren("event-list");
    // The record holds four lines, one for each voice that can accompany; more are ignored.
    count = std::min(static_cast<int>(found.size()), kMaxLists);
    for (int i = 0; i < kMaxLists; ++i) {
        Patternereignisliste& list = lists[static_cast<std::size_t>(i)];
        if (i < count) {
            list.ReadXML(*found[static_cast<std::size_t>(i)]);
        } else {
            list.DeleteAll();
        }
    }
}

void Begleitpattern::ReadXML(const XMLNode& element) {
    ReadStringAttribute(element, "id", id);
    ReadStringAttribute(element, "name", name);
    ReadIntAttribute(element, "beats", beats);
    ReadIntAttribute(element, "harmonization-rhythm", harmonizationRhythm);
    ReadIntAttribute(element, "tempo", tempo);
    ReadIntAttribute(element, "instrument", instrument);
    if (const XMLNode* repeat = element.FindChild("repeat-pattern"); repeat != nullptr) {
        repeatPattern.ReadXML(*repeat);
    } else {
        repeatPattern = Patternstimmen{};
    }
    if (const XMLNode* closing = element.FindChild("final-pattern"); closing != nullptr) {
        finalPattern.ReadXML(*closing);
    } else {
        // An empty final part is valid; the renderer then gives it 0 bars and repeats the other
        // part to the end.
        finalPattern = Patternstimmen{};
    }
}

std::string Begleitpattern::FindFault() const {
    if (std::string fault = FindEventFault(repeatPattern, "repeat part"); !fault.empty()) {
        return fault;
    }
    if (std::string fault = FindEventFault(finalPattern, "final part"); !fault.empty()) {
        return fault;
    }
    // The event checks came first, so each duration is at least 1 by now and a length of 0 means
    // that no line holds an event.
    if (repeatPattern.GetLength() <= 0) {
        return "the repeat part has no length";
    }
    return {};
}
