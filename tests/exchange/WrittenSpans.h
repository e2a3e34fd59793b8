// The chords and rests of a written notation tree at their times, for checking where the writers put
// bar lines, ties and fermatas.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/xml/XMLNode.h"

#include <string>
#include <vector>

/// A written `chord` or `rest` at its time: start and length in 1/48 units, whether it stands under a
/// tuplet, and whether it carries a fermata (a text "u").
struct WrittenSpan {
    int start = 0;
    int length = 0;
    bool tuplet = false;
    bool fermata = false;
};

/// Whether an element's `drawObjects` hold a fermata.
inline bool HasWrittenFermata(const XMLNode& element) {
    const XMLNode* drawObjects = element.FindChild("drawObjects");
    if (drawObjects == nullptr) {
        return false;
    }
    for (const XMLNode* object : drawObjects->FindChildren("drawObj")) {
        const XMLNode* text = object->FindChild("text");
        const XMLNode* content = text != nullptr ? text->FindChild("content") : nullptr;
        if (content != nullptr && content->GetText() == "u") {
            return true;
        }
    }
    return false;
}

/// The chords and rests that voice `voice` of staff `staff` writes, system after system, at their
/// times: a `base` of "1/n" lasts a whole's n-th part (with `dots` "1" half as much again, under a
/// `tuplet` two thirds of that), a `base` of n lasts n bars of `barLength`.
inline std::vector<WrittenSpan> WrittenSpansOf(const XMLNode& tree, int staff, int voice, int barLength) {
    std::vector<WrittenSpan> spans;
    int time = 0;
    for (const XMLNode* system : tree.FindChild("systems")->FindChildren("system")) {
        const std::vector<const XMLNode*> staves = system->FindChild("staves")->FindChildren("staff");
        if (staff >= static_cast<int>(staves.size())) {
            continue;
        }
        const std::vector<const XMLNode*> voices =
            staves[static_cast<std::size_t>(staff)]->FindChild("voices")->FindChildren("voice");
        if (voice >= static_cast<int>(voices.size())) {
            continue;
        }
        const XMLNode* noteObjects = voices[static_cast<std::size_t>(voice)]->FindChild("noteObjects");
        for (int i = 0; i < noteObjects->GetChildCount(); ++i) {
            const XMLNode* element = noteObjects->GetChild(i)->AsElement();
            if (element == nullptr || (element->GetName() != "chord" && element->GetName() != "rest")) {
                continue;
            }
            const XMLNode* duration = element->FindChild("duration");
            const std::string* base = duration->GetAttribute("base");
            WrittenSpan span{time};
            if (base->rfind("1/", 0) == 0) {
                span.length = 48 / std::stoi(base->substr(2));
            } else {
                span.length = std::stoi(*base) * barLength;
            }
            if (duration->HasAttribute("dots")) {
                span.length = span.length * 3 / 2;
            }
            span.tuplet = duration->FindChild("tuplet") != nullptr;
            if (span.tuplet) {
                span.length = span.length * 2 / 3;
            }
            span.fermata = HasWrittenFermata(*element);
            spans.push_back(span);
            time += span.length;
        }
    }
    return spans;
}

/// Where the written fermatas end, in order.
inline std::vector<int> WrittenFermataEnds(const std::vector<WrittenSpan>& spans) {
    std::vector<int> ends;
    for (const WrittenSpan& span : spans) {
        if (span.fermata) {
            ends.push_back(span.start + span.length);
        }
    }
    return ends;
}

/// The first written element that stands across a bar line of the score, in short; "" when none. One
/// may only where no written value of its own kind holds its part before the bar line: an odd part under
/// a tuplet, which only plain values could write, in a cut that would end a reader's run of triplet
/// members; `left` counts those.
inline std::string FirstSpanAcrossABarLine(const CVarnelDoc& doc, const std::vector<WrittenSpan>& spans,
                                           int& left) {
    for (const WrittenSpan& span : spans) {
        for (int b = 0; b < doc.GetTaktstrichCount(); ++b) {
            const int bar = static_cast<int>(doc.GetTaktstrichTime(b));
            if (span.start < bar && bar < span.start + span.length) {
                if (span.tuplet && (bar - span.start) % 2 != 0) {
                    ++left;
                    continue;
                }
                return "an element of " + std::to_string(span.length) + "/48 from " +
                       std::to_string(span.start) + " over the bar line at " + std::to_string(bar);
            }
        }
    }
    return {};
}
