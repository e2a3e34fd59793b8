// The variation generator: voices and style of the run, the walk over the beats and the networks' choices.
#include "engine/variation/Variationsgenerator.h"

#include "engine/context/Satzkontext.h"
#include "engine/variation/Variationsmodell.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "styles/Variationsstilliste.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Rewrites voice grids of a working context in place while the generator is being constructed. Run
// gathers the voices, makes sure the style is loaded, derives the beat and slot lengths and then
// walks the time points, handing PrepareMotif and VaryBeat one beat at a time. A chosen tone goes
// into both the grid and motifs_, because the encoder is given both for the choices that follow.
// The network steps share the one vector in coder_, so building the input, RunNet and decoding
// must follow one another with no other use of coder_ in between.
constexpr int kNoVoice = 4;
constexpr int kMessageNoClassTree = 32895;
constexpr int kMessageNoNetwork = 33030;
/// Beat distances above this many sixteenths are cut to it (longer than any score section).
constexpr int kMaxDistance = 1 << 16;
/// The voice letters of a voice pattern; the blank is a beat without a varied voice.
constexpr std::string_view kPatternLetters = "SATB ";

} // namespace

Variationsgenerator::Variationsgenerator(Satzkontext* context, const VarPar& par,
                                         const VariationsAmbitus& ranges, int start, int end)
    : Variationsgenerator(context, par, ranges, start, end, GetVariationsstilliste(), GetVariationsmodell()) {
}

Variationsgenerator::Variationsgenerator(Satzkontext* context, const VarPar& par,
                                         const VariationsAmbitus& ranges, int start, int end,
                                         const Variationsstilliste& styles, Variationsmodell& model)
    : context_(context), ranges_(ranges), model_(&model), random_(GetRunSeed()) {
    // Without a context nothing runs and voices_ stays empty, so ChooseVoice then answers
    // kNoVoice.
    if (context_ != nullptr) {
        Run(par, start, end, styles);
    }
}

// Fills voices_ by the kind of choice: one voice, the flagged voices, or a pattern in its written
// order. An unknown choice or an out-of-range voice leaves the list empty, and Run then stops
// before it loads a style.
void Variationsgenerator::CollectVoices(const VarPar& par) {
    voices_.clear();
    pattern_ = false;
    if (par.choice == 0) {
        if (par.voice >= 0 && par.voice <= kNoVoice) {
            voices_.push_back(par.voice);
        }
    } else if (par.choice == 1) {
        for (int v = 0; v < VarPar::kVoiceCount; ++v) {
            if (par.is_var_voice[static_cast<std::size_t>(v)] != 0) {
                voices_.push_back(v);
            }
        }
    } else if (par.choice == 2) {
        pattern_ = true;
        for (const char letter : par.alteration) {
            const std::size_t at = kPatternLetters.find(letter);
            // A letter outside the table is dropped and takes no place in the pattern: "S-B"
            // becomes 0, 3, while "S B" becomes 0, 4, 3 with an unvaried beat in the middle.
            if (at != std::string_view::npos) {
                voices_.push_back(static_cast<int>(at));
            }
        }
    }
}

int Variationsgenerator::ChooseVoice(int i) {
    if (voices_.empty()) {
        return kNoVoice;
    }
    const int count = static_cast<int>(voices_.size());
    if (pattern_) {
        // The remainder is shifted so that a negative i also gives a valid index: with 3 entries,
        // i = -1 gives (-1 + 3) % 3 = 2.
        return voices_[static_cast<std::size_t>(((i % count) + count) % count)];
    }
    // A list with a single voice still uses up one random number.
    return voices_[static_cast<std::size_t>(random_.Next() % count)];
}

bool Variationsgenerator::EnsureStyleLoaded(const VarPar& par, const Variationsstilliste& styles) {
    if (styles.IsEmpty()) {
        return false;
    }
    // An unknown name serves the first style, as the list's clamped access gives it.
    const int index = std::max(styles.FindStil(par.style), 0);
    // A model that already holds this style reads no files. After a network failure loadedStyle is
    // -1, which never equals an index of 0 or more, so the next run tries to load again.
    if (model_->loadedStyle == index) {
        return true;
    }
    const VariationsstilEintrag entry = styles.GetAt(index);
    const CVarnelApp* app = GetVarnelApp();
    const std::string folder = (app != nullptr ? app->GetUserDataFolder() : std::string()) + "networks/";
    std::string failed;
    switch (model_->Load(entry, index, context_->tonleiter.minor, folder, failed)) {
    case Variationsmodell::LoadResult::kOk:
        return true;
    case Variationsmodell::LoadResult::kNoClassTree:
        ShowMessageBox(FormatStringText(kMessageNoClassTree, failed), kMbIconExclamation, 0);
        return false;
    case Variationsmodell::LoadResult::kNoNetwork:
        // The text names the style, whereas the class tree message above names the file that Load
        // reported.
        ShowMessageBox(FormatStringText(kMessageNoNetwork, entry.name), kMbIconExclamation, 0);
        return false;
    }
    return false;
}

void Variationsgenerator::Run(const VarPar& par, int start, int end, const Variationsstilliste& styles) {
    Satzkontext& context = *context_;
    CollectVoices(par);
    firstTone_ = par.firt_motive_tone != 0;
    // The cheap checks come first, so a run with nothing to vary neither loads files nor shows a
    // message.
    if (voices_.empty() || context.harmonien.IsEmpty() || !EnsureStyleLoaded(par, styles)) {
        return;
    }
    const int distance =
        par.distance > 0 ? std::min(par.distance, kMaxDistance) : Satzkontext::kDefaultDistance;
    // The grid has three units to a sixteenth: distance 4 gives a beat of 12 units, and a motif of
    // 4 notes then has slots of 3. With distance 1 the same motif would get 3 / 4 = 0 units, which
    // ends the run below and keeps the later divisions by slotLength_ valid.
    beatLength_ = 3 * distance;
    slotLength_ = model_->motifLength > 0 ? beatLength_ / model_->motifLength : 0;
    if (slotLength_ <= 0) {
        return;
    }
    const Zeitpunktliste& times = context.zeitpunkte;
    const int f0 = times.FindIndex(context.start, 1);
    const int first = times.FindIndex(start, 1);
    const int last = times.FindIndex(end, -1);
    if (f0 < 0 || first < 0 || last < 0) {
        return;
    }
    // Must precede the loop: the writing of notes and the rest check search the lists filled here.
    CollectPhraseEnds();
    motifs_.RemoveAll();
    for (int k = first - f0; k < last - f0; ++k) {
        const int rel = static_cast<int>(times.GetAt(f0 + k)) - context.start;
        // The voice is drawn before the checks below, so a skipped time point still uses up a
        // pattern entry or a random number. Counting from the start of the range puts the
        // pattern's first entry on the first time point visited.
        const int v = ChooseVoice(k - (first - f0));
        // A time point outside the section (a range reaching past it) has no grid to vary.
        if (rel < 0 || rel >= context.laenge) {
            continue;
        }
        const int b = rel / beatLength_;
        // Also done for beats that stay unvaried, so that motifs_ has an entry b for them and the
        // indexes of later beats stay right.
        PrepareMotif(b, v);
        // The rest that closes a phrase stays: the phrase's fermata stands on the note before it.
        if (v < 0 || v >= Satzkontext::kVoiceCount || GridAt(v, rel).degree == 0 || ReachesPhraseRest(rel)) {
            continue;
        }
        VaryBeat(rel, b, v);
    }
    motifs_.RemoveAll();
}

void Variationsgenerator::PrepareMotif(int b, int v) {
    const int length = model_->motifLength;
    // Beats passed over since the last call are filled from the grid: with 2 motifs present and b
    // = 5, motifs 2, 3 and 4 are read and motif 5 is added blank below. Without a real voice the
    // fillers stay blank.
    while (motifs_.GetCount() < b) {
        const int beat = motifs_.GetCount();
        Motiv motif(length);
        if (v >= 0 && v < Satzkontext::kVoiceCount) {
            for (int l = 0; l < motif.GetLength(); ++l) {
                motif.GetNote(l) = GridAt(v, beat * beatLength_ + l * slotLength_);
            }
        }
        motifs_.Add(motif);
    }
    if (motifs_.GetCount() == b) {
        motifs_.Add(Motiv(length));
    } else {
        // A further time point within a beat already reached starts that beat's motif again.
        motifs_.SetAt(b, Motiv(length));
    }
}

void Variationsgenerator::VaryBeat(int rel, int b, int v) {
    Satzkontext& context = *context_;
    // The first tone is decoded relative to the slot before the beat, so that slot has to hold a
    // sounding note.
    if (firstTone_ && GridAt(v, rel - slotLength_).degree != 0) {
        ChooseFirstTone(b, v);
    }
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
    const int next = rel + beatLength_;
    // Without a sounding note at the start of the following beat the groups are not tried; a first
    // tone chosen above stays written.
    if (next >= grid.GetCount() || grid[next].degree == 0) {
        return;
    }
    int best = 1000;
    Motiv kept(model_->motifLength);
    // Tries the groups in turn and stops early at a cost of 0. With costs 3, 3, 1 group 0 is kept,
    // group 1 is undone because a tie does not win, and group 2 replaces group 0.
    for (int g = 0; g < model_->groupCount && best > 0; ++g) {
        ClassifyPreviousMotiv(b, g);
        PredictMotivClass(b, g, v);
        for (int l = 0; l < model_->motifLength; ++l) {
            ChooseTone(rel + l * slotLength_, v, g);
        }
        const int cost = CountFaults(rel, v);
        if (cost < best) {
            best = cost;
            kept = MotifAt(b);
        } else {
            // Motif and grid are put back together, because the next group's encoders read both
            // and must start from the best result so far.
            MotifAt(b) = kept;
            WriteMotif(kept, rel, v);
        }
    }
}

// ---- The networks' choices ----

bool Variationsgenerator::RunNet(Netz& net) {
    // The vector must be exactly as long as the net's input, and the outputs must fit into the
    // encoder's buffer. On false the callers keep what they had.
    const int inputs = net.GetInputCount();
    const int outputs = net.GetOutputCount();
    if (!net.IsDefined() || inputs != coder_.GetAnzahl() || outputs > Musterkodierer::kMaxValues) {
        return false;
    }
    // The net writes its outputs over the vector it reads, so it reads a copy.
    const std::vector<float> input(coder_.Values(), coder_.Values() + inputs);
    return net.Forward(input, std::span<float>(coder_.Values(), static_cast<std::size_t>(outputs)));
}

void Variationsgenerator::ChooseFirstTone(int b, int v) {
    Satzkontext& context = *context_;
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
    const int beatStart = b * beatLength_;
    coder_.BuildEingabemusterReftone(grid, grid, context.harmonien, context.tonleiter, beatLength_,
                                     context.start, b);
    const Harmonie* harmonie = context.harmonien.FindHarmonieAt(context.start + beatStart);
    if (harmonie == nullptr || !RunNet(model_->reftoneNet)) {
        return;
    }
    Note note;
    // The net's outputs now stand in coder_ and are read as a step from the note one slot before
    // the beat.
    coder_.DecodeNoteRelativ(GridAt(v, beatStart - slotLength_), *harmonie, ranges_, context.tonleiter, v,
                             note);
    note = StartingAt(note, beatStart);
    WriteSlot(note, beatStart, v);
    Motiv& motif = MotifAt(b);
    if (motif.GetLength() > 0) {
        motif.GetNote(0) = note;
    }
}

void Variationsgenerator::ClassifyPreviousMotiv(int b, int g) {
    if (b == 0) {
        return;
    }
    const int best = model_->classes[static_cast<std::size_t>(g)].MostProbableClass(MotifAt(b - 1),
                                                                                    model_->tree.GetMotive());
    // Overwritten for each group tried, since the number refers to that group's own class list.
    MotifAt(b - 1).classNumber = best;
}

void Variationsgenerator::PredictMotivClass(int b, int g, int v) {
    Satzkontext& context = *context_;
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
    const int classes = model_->classCounts[static_cast<std::size_t>(g)];
    coder_.BuildEingabemusterMotivseq(grid, grid, context.phrasen, context.zeitpunkte, context.taktart,
                                      context.tonleiter, model_->motifLength, context.taktabstand, motifs_,
                                      classes, beatLength_, context.start, b);
    // If the net cannot run, the beat's motif keeps the class number it had.
    if (!RunNet(model_->motivseqNets[static_cast<std::size_t>(g)])) {
        return;
    }
    int result = -1;
    coder_.DecodeMotivklasse(classes, result);
    MotifAt(b).classNumber = result;
}

void Variationsgenerator::ChooseTone(int t, int v, int g) {
    Satzkontext& context = *context_;
    Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
    coder_.BuildEingabemusterTone(grid, grid, context.tonleiter, model_->motifLength, 0, context.harmonien,
                                  motifs_, model_->classCounts[static_cast<std::size_t>(g)], beatLength_,
                                  context.start, t);
    const Harmonie* harmonie = context.harmonien.FindHarmonieAt(context.start + t);
    if (harmonie == nullptr || !RunNet(model_->toneNets[static_cast<std::size_t>(g)])) {
        return;
    }
    Note note;
    // The reference is the note at the beat's start: with beats of 12 units, t = 27 refers to 24.
    // For the first slot that is the note still standing there, for later slots the one this group
    // has just written.
    coder_.DecodeNoteRelativ(GridAt(v, t - t % beatLength_), *harmonie, ranges_, context.tonleiter, v, note);
    // A note can be held only as the continuation of the same note just before it; otherwise it is
    // struck.
    if (note.held != 0 && note != GridAt(v, t - 1)) {
        note.held = 0;
    }
    note = StartingAt(note, t);
    const int after = t + slotLength_;
    // The note after this slot may have been held from the old tone. Its mark is cleared when it
    // no longer continues the new one or a phrase ends there.
    if (after < grid.GetCount() && grid[after].held != 0 && (grid[after] != note || EndsPhrase(after))) {
        grid[after].held = 0;
    }
    WriteSlot(note, t, v);
    Motiv& motif = MotifAt(t / beatLength_);
    if (motif.GetLength() > 0) {
        // Turns the grid time into the slot within the beat: with slots of 3 and 4 notes, t = 27
        // gives 9 % 4 = 1.
        motif.GetNote((t / slotLength_) % motif.GetLength()) = note;
    }
}

// ---- Grids and motifs ----

void Variationsgenerator::WriteSlot(Note note, int t, int v) {
    Notenliste& grid = context_->stimmen[static_cast<std::size_t>(v)];
    for (int u = t; u < t + slotLength_ && u < grid.GetCount(); ++u) {
        if (u >= 0) {
            // Checked for each unit because a phrase may end inside a slot: with a slot from 24 to
            // 26 and an end at 25, unit 25 is struck anew and 26 is held.
            grid.SetAt(u, StartingAt(note, u));
        }
        note.held = 1;
    }
}

void Variationsgenerator::WriteMotif(const Motiv& motif, int rel, int v) {
    for (int l = 0; l < motif.GetLength(); ++l) {
        WriteSlot(motif.GetNote(l), rel + l * slotLength_, v);
    }
}

Motiv& Variationsgenerator::MotifAt(int b) {
    // Needs an index that PrepareMotif has already filled.
    return motifs_.GetAt(b);
}

// Positions outside the grid and voices that do not exist give a default Note, so callers may look
// before the first beat without a check of their own.
Note Variationsgenerator::GridAt(int v, int i) const {
    if (v < 0 || v >= Satzkontext::kVoiceCount) {
        return Note{};
    }
    const Notenliste& grid = context_->stimmen[static_cast<std::size_t>(v)];
    return i >= 0 && i < grid.GetCount() ? grid[i] : Note{};
}
