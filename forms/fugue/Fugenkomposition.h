// The fugue composer: one template and a harmonised subject with its variants turned into four voices.
#pragma once

#include "engine/formhelpers/FormMarks.h"
#include "forms/fugue/Fugensatz.h"
#include "model/lists/Objektliste.h"

#include <iosfwd>
#include <memory>
#include <vector>

class Ambitus;
class Formschema;
class Satzkontext;
struct FugenPar;
struct KompPar;

/// One section of a composed fugue: where it begins in the result and its type (exposition,
/// development, coda).
struct Formabschnitt {
    int start = 0;
    int type = 0;
};

/// The sections of a composed fugue, in order; owns them.
class Formabschnittliste : public Objektliste<Formabschnitt> {
public:
    /// "%d. Formabschnitt = %d, %d\n" (index, start, type) for every section.
    void Dump(std::ostream& out) const;
};

/// The section labels the fugue command puts on the score.
std::vector<SectionMark> ToSectionMarks(const Formabschnittliste& sections);

/// Builds a fugue from a template on the working context of the fugue command: the context's voice
/// grids hold the subject and every subject variant the template's parts call for (each part's
/// `themaabschnitt` says where its variant lies). The constructor does all the work; it replaces the
/// context's grids by the fugue and empties its phrase list (held chords add phrase starts).
///
/// Values that come from the document are brought into range first: voice assignments into 0-3, the
/// melody voice into 0-3, the overlap into 0-1024 sixteenths, the harmonic-rhythm grid into 1-1024.
/// Observes the context for its life and owns the working data.
class Fugenkomposition {
public:
    /// Composes `schema` (its parts' start and length are stored back, in sixteenths). `length` gets the
    /// time units up to the last sounding note, `entries` one entry per subject-entry part, `sections`
    /// one record per section. When subjectStart is not below subjectEnd (or below 0) nothing happens
    /// and no output is written.
    Fugenkomposition(Satzkontext& context, const KompPar& komp, const Ambitus& ranges, const FugenPar& fugen,
                     Formschema& schema, int subjectStart, int subjectEnd, int melodyVoice, int& length,
                     Themeneinsatzliste& entries, Formabschnittliste& sections);
    Fugenkomposition(const Fugenkomposition&) = delete;
    Fugenkomposition& operator=(const Fugenkomposition&) = delete;

    /// Appends n rest units to each result voice: the first not tied, the others tied.
    void FillWithRests(int n);

    /// The working data (null when nothing was composed).
    const Fugensatz* GetFugensatz() const { return satz_.get(); }

private:
    void Prepare(const KompPar& komp, const Ambitus& ranges, const FugenPar& fugen, const Formschema& schema,
                 int subjectStart, int subjectEnd, int melodyVoice);
    void ComposeParts(Formschema& schema, int subjectEnd, Themeneinsatzliste& entries,
                      Formabschnittliste& sections);
    /// The time units up to the last unit where any result voice sounds.
    int SoundingLength() const;

    Satzkontext& context_;
    std::unique_ptr<Fugensatz> satz_;
};
