// Marks of a composed canon or fugue in the score: coloured and annotated subject entries, section
// labels at bar lines, repeat and final bar lines.
#pragma once

#include <string>
#include <vector>

class Satzkontext;

/// One subject entry to mark: the notes of `voice` whose onset lies in [start, end) get a colour and
/// the description as their annotation. The fugue command fills it from its `Themeneinsatz` records
/// (voice, start and end time, `GetDescription`).
struct EntryMark {
    int voice = 0;
    int start = 0;
    int end = 0;
    std::string description;
};

/// One form section to label: its time and type (kExposition, kDevelopment, kCoda), as the fugue
/// command's `Formabschnitt` records give them.
struct SectionMark {
    static constexpr int kExposition = 0;
    static constexpr int kDevelopment = 1;
    static constexpr int kCoda = 2;

    int time = 0;
    int type = kExposition;
};

/// Highlight colours of subject entries as 0xRRGGBB, alternating per voice.
constexpr int kEntryGreen = (0 << 16) | (120 << 8) | 0;
constexpr int kEntryBlue = (32 << 16) | (120 << 8) | 170;

/// Colours and annotates the notes of each entry; the entries of one voice alternate green and blue
/// in list order. Onsets are read from the layout positions, so the caller runs the layout pass first
/// (any later edit of the score clears the marks again).
void MarkThemeneinsaetze(Satzkontext& context, const std::vector<EntryMark>& entries);

/// Labels the last bar line at or before each section's time: "Exposition", "1. Musical development",
/// "2. Musical development", ... "Coda"; an unknown type repeats the label before it.
void LabelFormabschnitte(Satzkontext& context, const std::vector<SectionMark>& sections);

/// A repeat-begin bar line at `from` and a repeat-end bar line at `to`, replacing what stands there;
/// nothing when from >= to. A repeat that begins at the score's start makes the opening bar line the
/// repeat-begin bar line.
void SetRepeatBarLines(Satzkontext& context, int from, int to);

/// A final bar line at `time` (the bar line there changes its type).
void SetEndBarLine(Satzkontext& context, int time);
