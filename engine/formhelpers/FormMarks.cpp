// Marks of a composed canon or fugue in the score: entries, section labels, repeat and final bar lines.
#include "engine/formhelpers/FormMarks.h"

#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "model/app/StringTable.h"
#include "model/score/CTaktstrich.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

// Keys into the string table for LoadStringText, which supplies the label texts.
constexpr int kExpositionText = 32866;
constexpr int kDevelopmentText = 33074;
constexpr int kCodaText = 33075;

/// The onset of every element of voice v as its layout position gives it.
std::vector<int> LayoutOnsets(const CVarnelDoc& doc, int v) {
    std::vector<int> onsets;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        // Rests get an entry too, so that position i in the result is also the element index
        // within the voice. MarkThemeneinsaetze relies on this when it colours element i.
        onsets.push_back(doc.GetTimeAtLayout(e.systemLine, e.x));
    }
    return onsets;
}

// Number 2 gives "2. " followed by the loaded text; a label longer than 255 characters is cut off
// by the buffer size.
std::string DevelopmentLabel(int number) {
    char text[256];
    std::snprintf(text, sizeof text, "%i. %s", number, LoadStringText(kDevelopmentText));
    return text;
}

/// Replaces whatever bar line stands at t by one of the given type.
void ReplaceTaktstrich(CVarnelDoc& doc, int t, int type) {
    // The opening bar line is reached through index -1 and only changes its type; it is neither
    // deleted nor inserted.
    if (t <= 0) {
        doc.GetTaktstrich(-1).type = type;
        return;
    }
    const int existing = doc.FindTaktstrichAt(static_cast<unsigned int>(t));
    if (existing >= 0) {
        // Deleted before the insert, so the new type does not depend on the bar line that stood
        // there.
        doc.DeleteTaktstrich(existing);
    }
    doc.InsertTaktstrich(static_cast<unsigned int>(t), type, false);
}

} // namespace

void MarkThemeneinsaetze(Satzkontext& context, const std::vector<EntryMark>& entries) {
    if (context.dokument == nullptr) {
        return;
    }
    CVarnelDoc& doc = *context.dokument;
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        const std::vector<int> onsets = LayoutOnsets(doc, v);
        // Each voice starts again with green. Entries in voices 0, 1, 0 therefore become green,
        // green and blue.
        int colour = kEntryGreen;
        for (const EntryMark& entry : entries) {
            if (entry.voice != v) {
                continue;
            }
            for (int i = 0; i < static_cast<int>(onsets.size()); ++i) {
                const int onset = onsets[static_cast<std::size_t>(i)];
                // The onset decides: a note that began before the entry and sounds on into it is
                // not marked, nor is one that starts exactly at `end`. Where entries of a voice
                // overlap, the later one in the list sets the colour and the description.
                if (onset >= entry.start && onset < entry.end) {
                    doc.SetNoteColour(v, i, colour);
                    doc.SetNoteAnnotation(v, i, entry.description);
                }
            }
            // Reached only for entries of this voice, so entries of other voices do not disturb
            // the alternation.
            colour = colour == kEntryGreen ? kEntryBlue : kEntryGreen;
        }
    }
}

void LabelFormabschnitte(Satzkontext& context, const std::vector<SectionMark>& sections) {
    if (context.dokument == nullptr) {
        return;
    }
    int developments = 0;
    // Declared outside the loop so that a section of unknown type finds the label before it; if
    // such a section comes first, the label is empty.
    std::string text;
    for (const SectionMark& section : sections) {
        switch (section.type) {
        case SectionMark::kExposition:
            text = LoadStringText(kExpositionText);
            break;
        case SectionMark::kDevelopment:
            // Incremented before use, so the first development is number 1; expositions and codas
            // do not count.
            text = DevelopmentLabel(++developments);
            break;
        case SectionMark::kCoda:
            text = LoadStringText(kCodaText);
            break;
        default:
            break;
        }
        // Negative times are raised to 0, because the cast to unsigned would turn -1 into a huge
        // time.
        context.dokument->SetTaktLabelAt(static_cast<unsigned int>(std::max(section.time, 0)), text);
    }
}

void SetRepeatBarLines(Satzkontext& context, int from, int to) {
    if (context.dokument == nullptr || from >= to) {
        return;
    }
    ReplaceTaktstrich(*context.dokument, from, CTaktstrich::kRepeatBegin);
    ReplaceTaktstrich(*context.dokument, to, CTaktstrich::kRepeatEnd);
}

void SetEndBarLine(Satzkontext& context, int time) {
    // Time 0 is excluded as well, so the opening bar line never becomes the final one, and the
    // cast below gets a positive value.
    if (context.dokument == nullptr || time <= 0) {
        return;
    }
    context.dokument->InsertTaktstrich(static_cast<unsigned int>(time), CTaktstrich::kFinal, false);
}
