// The schema chart's layout: a template's parts turned into blocks per voice row, band by band.
#include "forms/graphic/SchemaChart.h"

#include "forms/fugue/Formschema.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "model/app/StringTable.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr int kExpositionLabelId = 32866;
constexpr int kDevelopmentLabelId = 33074;
constexpr int kCodaLabelId = 33075;
/// Steps of a sequence episode drawn at most (what the editor's counter offers).
constexpr int kMaxSequenceSteps = 99;

// Counter 2 gives "2. " followed by the loaded text.
std::string DevelopmentLabel(int counter) {
    return std::to_string(counter) + ". " + LoadStringText(kDevelopmentLabelId);
}

} // namespace

/// What the layout carries from part to part.
struct SchemaChart::PartContext {
    int barLength = 16;
    int band = 0;
    int bandStart = 0;
    std::string label;                                  ///< the current part's section label
    int barNumber = -1;                                 ///< the current part's bar number, -1 when not shown
    int node = 0;                                       ///< the current part's editor node
    // Goes back to -1 once a counterpoint block has followed the entry, so that the voice no
    // longer counts as singing the subject.
    std::array<int, kVoices> lastEntry{-1, -1, -1, -1}; ///< index of each voice's last subject entry
};

SchemaChart::SchemaChart() = default;

// Defined here, where Formschema is a complete type: the header only declares it, and the
// unique_ptr needs the full class to delete it.
SchemaChart::~SchemaChart() = default;

// A given voiceMapping must hold four values. For example, {1, 0, -1, -1} with rowVoices {0, 3}
// puts template voice 0 in row 1, which shows score voice 3, while rows 2 and 3 show nothing (-1).
void SchemaChart::SetFormschema(std::unique_ptr<Formschema> schema, int highlightedNode, int barLength,
                                const int* voiceMapping, const std::vector<int>& rowVoices) {
    schema_ = std::move(schema);
    barLength_ = barLength;
    for (int i = 0; i < kVoices; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (voiceMapping != nullptr) {
            voiceRow_[slot] = voiceMapping[i];
            rowVoice_[slot] = i < static_cast<int>(rowVoices.size()) ? rowVoices[slot] : -1;
        } else {
            voiceRow_[slot] = i;
            rowVoice_[slot] = kNumberedRow + i;
        }
    }
    LayoutSchema();
    highlightedNode_ = highlightedNode;
}

std::string SchemaChart::GetTitle() const {
    return schema_ != nullptr ? schema_->Bezeichnung : std::string("---");
}

// Bands, offsets and section starts all depend on the mode, so the blocks are made anew.
// References into the old block list are invalid afterwards.
void SchemaChart::ToggleSectionBands() {
    sectionBands_ = !sectionBands_;
    LayoutSchema();
}

// -1 means no row, either because the voice is out of range or because the mapping gives it none.
int SchemaChart::GetVoiceRow(int voice) const {
    return voice >= 0 && voice < kVoices ? voiceRow_[static_cast<std::size_t>(voice)] : -1;
}

int SchemaChart::GetRowVoice(int row) const {
    return row >= 0 && row < kVoices ? rowVoice_[static_cast<std::size_t>(row)] : -1;
}

// Walks the parts in list order and hands each to LayoutPart, with the label, bar number and band
// it should show in the context. Without a template the lists stay empty.
void SchemaChart::LayoutSchema() {
    blocks_.clear();
    sectionStarts_.clear();
    if (schema_ == nullptr) {
        return;
    }
    voiceCount_ = std::clamp(schema_->AnzahlStimmen, 0, kVoices);
    PartContext context;
    // Kept at 1 or more because the bar number below divides by it.
    context.barLength = barLength_ >= 1 ? barLength_ : std::max(1, schema_->GetTaktart().GetBarLength16());
    int development = 1;
    int previousSection = 0;
    int previousBar = 0;
    for (int i = 0; i < schema_->GetCount(); ++i) {
        const Formteil& part = *schema_->GetAt(i);
        const bool first = i == 0;
        // Bars count from 1: with 16 sixteenths to the bar, a part that starts at 40 lies in bar
        // 40 / 16 + 1 = 3.
        const int bar = part.start / context.barLength + 1;
        // A part that starts in the same bar as the one before it gets no number, so the number is
        // not repeated.
        context.barNumber = first || bar != previousBar ? bar : -1;
        previousBar = bar;
        // Cleared for each part, so that a label appears only where a section begins.
        context.label.clear();
        if (first || part.abschnitt != previousSection) {
            // The band is the index among the sections that have parts (not the section number, which
            // counts empty sections too), so that it always has a start to measure from.
            if (sectionBands_ || first) {
                // With the bands off this runs for the first part alone, so there is one start and
                // all offsets are measured from it.
                sectionStarts_.push_back(part.start);
                context.band = static_cast<int>(sectionStarts_.size()) - 1;
                context.bandStart = part.start;
            }
            if (part.abschnittstyp == Formteil::kExposition) {
                context.label = LoadStringText(kExpositionLabelId);
            } else if (part.abschnittstyp == Formteil::kDurchfuehrung) {
                // Only developments advance the counter, so their numbering skips the other
                // section types.
                context.label = DevelopmentLabel(development++);
            } else if (part.abschnittstyp == Formteil::kCoda) {
                context.label = LoadStringText(kCodaLabelId);
            }
        }
        previousSection = part.abschnitt;
        context.node = part.editorNode;
        LayoutPart(i, context);
    }
}

// The type decides which class the layout methods cast the part to, so a new type needs a case
// with a matching cast. Types without a case draw nothing.
void SchemaChart::LayoutPart(int index, PartContext& context) {
    switch (schema_->GetAt(index)->GetTyp()) {
    case Formteil::kThema:
        LayoutSubject(index, context);
        break;
    case Formteil::kKanon:
    case Formteil::kSequenz:
        LayoutEpisode(index, context);
        break;
    case Formteil::kFermate:
        LayoutFermata(index, context);
        break;
    default:
        break;
    }
}

// Stores the absolute start and also the offset within the band. Callers complete the new block
// through blocks_.back(), and that reference is valid only until the next block is added.
void SchemaChart::AddBlock(int voice, int start, int length, PartContext& context) {
    Schemablock block;
    block.row = GetVoiceRow(voice);
    block.start = start;
    block.offset = start - context.bandStart;
    block.length = length;
    block.band = context.band;
    blocks_.push_back(std::move(block));
}

void SchemaChart::LayoutSubject(int index, PartContext& context) {
    const auto& thema = static_cast<const Thema&>(*schema_->GetAt(index));
    const int s = thema.Themastimme;
    // An entry in a voice the template does not have draws nothing, and its accompanying voices
    // are left out too.
    if (s < 0 || s >= voiceCount_) {
        return;
    }
    AddBlock(s, thema.start, thema.length, context);
    Schemablock& block = blocks_.back();
    block.label = context.label;
    block.barNumber = context.barNumber;
    block.node = context.node;
    block.tiles = {
        schematile::SubjectTile(thema.Comes, thema.Fuehrend, thema.Notenwertaenderung, thema.Umkehrung)};
    // Has to come before AddContinuationBlocks, which may set the voice back to -1. The block
    // reference above must not be used after that call either, since it can add blocks.
    context.lastEntry[static_cast<std::size_t>(s)] = index;
    AddContinuationBlocks(index, context);
}

bool SchemaChart::AddCounterpointBlock(int index, int voice, int from, int to, bool pedal,
                                       const PartContext& context) {
    // Looks ahead through the directly following subject entries and moves the end forward to the
    // first that leads or lies in this voice. A block from 32 to 64 with a leading entry at 48
    // ends at 48. The scan stops at the first other part or at one starting at or after the end.
    for (int j = index + 1; j < schema_->GetCount(); ++j) {
        const Formteil& next = *schema_->GetAt(j);
        if (next.start >= to || next.GetTyp() != Formteil::kThema) {
            break;
        }
        const auto& entry = static_cast<const Thema&>(next);
        if (entry.Fuehrend || entry.Themastimme == voice) {
            to = entry.start;
        }
    }
    // Nothing is left when the cut falls at or before the start. The caller then keeps the voice's
    // last entry.
    if (to <= from) {
        return false;
    }
    Schemablock block;
    block.row = GetVoiceRow(voice);
    block.start = from;
    block.offset = from - context.bandStart;
    block.length = to - from;
    block.band = context.band;
    block.tiles = {pedal ? schematile::kPedalPoint : schematile::kCounterpoint};
    blocks_.push_back(std::move(block));
    return true;
}

void SchemaChart::AddContinuationBlocks(int index, PartContext& context) {
    const auto& entry = static_cast<const Thema&>(*schema_->GetAt(index));
    const int s = entry.Themastimme;
    const int end = entry.start + entry.length;
    int lowestRow = INT_MIN;
    for (int v = 0; v < voiceCount_; ++v) {
        if (v == s || entry.StimmeAktiv[static_cast<std::size_t>(v)]) {
            // Rows count from the top, so the largest number is the bottom row, the one that may
            // show a pedal point.
            lowestRow = std::max(lowestRow, GetVoiceRow(v));
        }
    }
    auto& last = context.lastEntry;
    // The voice of this entry goes on against an entry that is still running in another voice.
    for (int v = 0; v < voiceCount_; ++v) {
        const int l = last[static_cast<std::size_t>(v)];
        if (v == s || l < 0) {
            continue;
        }
        // The cast holds because lastEntry is filled by LayoutSubject alone, with indices of
        // subject parts.
        const auto& running = static_cast<const Thema&>(*schema_->GetAt(l));
        const int runningEnd = running.start + running.length;
        // With an entry running from 0 to 64 and this one from 16 to 48, this voice gets a block
        // from 48 to 64, provided the running entry lists it as active.
        if (runningEnd > end && running.StimmeAktiv[static_cast<std::size_t>(s)]) {
            const bool pedal = running.Orgelpunkt != -1 && GetVoiceRow(s) == lowestRow;
            if (AddCounterpointBlock(index, s, end, runningEnd, pedal, context)) {
                last[static_cast<std::size_t>(s)] = -1;
            }
        }
    }
    // The voices that accompany this entry, from where their own last entry ended.
    for (int v = 0; v < voiceCount_; ++v) {
        if (v == s || !entry.StimmeAktiv[static_cast<std::size_t>(v)]) {
            continue;
        }
        int from = entry.start;
        if (const int l = last[static_cast<std::size_t>(v)]; l >= 0) {
            const Formteil& previous = *schema_->GetAt(l);
            // A voice still singing its own subject joins after it: if that ends at 40 and this
            // entry starts at 32, its block begins at 40. If its subject outlasts this entry, no
            // block is made and it still counts as running.
            from = std::max(from, previous.start + previous.length);
        }
        const bool pedal = entry.Orgelpunkt != -1 && GetVoiceRow(v) == lowestRow;
        if (AddCounterpointBlock(index, v, from, end, pedal, context)) {
            last[static_cast<std::size_t>(v)] = -1;
        }
    }
}

// Gives each active voice one block over the whole episode. The label and bar number live in the
// blocks, so an episode without active voices shows neither.
void SchemaChart::LayoutEpisode(int index, PartContext& context) {
    const auto& episode = static_cast<const Zwischenspiel&>(*schema_->GetAt(index));
    std::vector<int> voices;
    int lowestRow = INT_MIN;
    int highestRow = INT_MAX;
    for (int v = 0; v < voiceCount_; ++v) {
        if (episode.StimmeAktiv[static_cast<std::size_t>(v)]) {
            voices.push_back(v);
            lowestRow = std::max(lowestRow, GetVoiceRow(v));
            highestRow = std::min(highestRow, GetVoiceRow(v));
        }
    }
    const bool sequence = episode.GetTyp() == Formteil::kSequenz;
    const int steps = std::clamp(episode.AnzahlEinsaetze, 1, kMaxSequenceSteps);
    // The type is tested first because the cast is valid for a sequence only. A Richtung of 0
    // takes the same tiles as a falling one.
    const bool rising = sequence && static_cast<const ZwischenspielSequenz&>(episode).Richtung >= 1;
    bool pedalPlaced = false;
    bool numberPlaced = false;
    for (const int v : voices) {
        AddBlock(v, episode.start, episode.length, context);
        Schemablock& block = blocks_.back();
        block.label = context.label;
        block.node = context.node;
        // The flag keeps the number to one block even if two voices report the same row.
        if (!numberPlaced && GetVoiceRow(v) == highestRow) {
            block.barNumber = context.barNumber;
            numberPlaced = true;
        }
        const bool pedal = episode.Orgelpunkt != -1 && !pedalPlaced && GetVoiceRow(v) == lowestRow;
        pedalPlaced = pedalPlaced || pedal;
        if (pedal) {
            block.tiles = {schematile::kPedalPoint};
        } else if (!sequence) {
            block.tiles = {schematile::kCanon};
        } else {
            for (int k = 0; k < steps; ++k) {
                // Rising steps take the tiles in the order 3, 2, 1, 3 and so on, the others 1, 2,
                // 3, 1. The arithmetic needs the three tile numbers to be consecutive.
                block.tiles.push_back(rising ? schematile::kSequence3 - k % 3
                                             : schematile::kSequence1 + k % 3);
            }
        }
    }
}

// Takes in all voices of the template without asking for voice flags, and marks the blocks with a
// fill colour instead of tiles.
void SchemaChart::LayoutFermata(int index, PartContext& context) {
    const Formteil& fermata = *schema_->GetAt(index);
    for (int v = 0; v < voiceCount_; ++v) {
        AddBlock(v, fermata.start, fermata.length, context);
        Schemablock& block = blocks_.back();
        block.label = context.label;
        block.node = context.node;
        block.fillColour = kFermataColour;
        if (block.row == 0) {
            block.barNumber = context.barNumber;
        }
    }
}
