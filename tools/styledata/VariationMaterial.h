// The material of the variation models: corpus chorales read into working contexts as the variation
// command builds them, their voices cut into beat motifs, and the beats each model learns from.
#pragma once

#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/motifs/Motiv.h"
#include "tools/styledata/ChoraleCorpus.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

/// One chorale prepared for one beat length: the document (Bach's four voices and the harmonies the
/// harmonic analysis recognises in them, laid out), the working context of the whole piece in compose
/// mode 2 (the variation command's), and per voice the motif of every beat read from its grid. Owns
/// the document and the context.
struct VariationChorale {
    const CorpusChorale* chorale = nullptr;
    std::unique_ptr<CVarnelDoc> doc;
    std::unique_ptr<Satzkontext> context;
    std::array<std::vector<Motiv>, Satzkontext::kVoiceCount> motifs;
};

/// The chorales of one beat length: beats of `beatSixteenths` sixteenths cut into `motifLength` slots.
struct VariationMaterialSet {
    int beatSixteenths = 8;
    int motifLength = 4;
    bool tripleMetreOnly = false;
    std::vector<VariationChorale> training;
    std::vector<VariationChorale> test;

    int BeatLength() const { return 3 * beatSixteenths; }
    int SlotLength() const { return BeatLength() / motifLength; }
};

/// Which beats a model learns from.
enum class MotifFilter {
    kAll,        ///< every beat that varies
    kChordTones, ///< beats whose sounding notes are all chord tones of the harmony in force
    kSteps,      ///< beats whose notes move only by step or stay
};

/// One beat a model learns from: chorale (index into the set's list), voice and beat number.
struct BeatRef {
    int chorale = 0;
    int voice = 0;
    int beat = 0;
};

/// Reads the chorales (only those in triple metre when the set asks) into the set; false with the
/// reason in `error`. Needs the application object and a registered layouter; sets the soprano as the
/// melody voice while it reads.
bool PrepareVariationMaterial(const std::vector<const CorpusChorale*>& training,
                              const std::vector<const CorpusChorale*>& test, VariationMaterialSet& set,
                              std::string& error);

/// The beats of the chorales that the variation generator would vary and that pass `filter`: the
/// voice has a note at the beat and at the next beat, and the beat's motif holds no rest.
std::vector<BeatRef> SelectBeats(const std::vector<VariationChorale>& chorales,
                                 const VariationMaterialSet& set, MotifFilter filter);

/// The motif's line tokens: semitones above the tonic for a struck slot, "." for a held one.
std::string MotifTokens(const Motiv& motif, const Tonleiter& key);
