// End-to-end tests of the fugue and canon composers on real subjects: a hand-written subject and the first
// phrases of corpus chorales, set with the shipped "Pop style" as the commands set their material. Every
// shipped template composes; its entries lie where the template's plan puts them, carry the subject, stay
// in the counterpoint ranges, and the fugue ends at its last sounding note. Canons of 2, 3 and 4 voices
// enter a segment apart with the melody.
#include "forms/canon/Kanonkomposition.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "tests/forms/FugueMaterial.h"
#include "tools/chorales/ChoraleDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fuguematerial::FugueOutcome;

const fs::path kDataDir = VARNEL_SOURCE_DATA_DIR;

/// One subject entry as the template's plan puts it.
struct PlannedEntry {
    // Index into the result voices, 0 to 3, taken from the template part's Themastimme without any
    // remapping.
    int voice;
    // Start and end are in units of a third of a sixteenth, so a 4/4 bar has 48. The end is
    // exclusive.
    int start;
    int end;
};

/// A template length in the piece's metre (sixteenths), as the composer converts it.
int Convert(int length16, const Formschema& schema, const Taktart& piece, int distance) {
    // Zero returns early because it has its own meaning: no stretto, or an entry as long as the
    // subject.
    if (length16 == 0) {
        return 0;
    }
    // The magnitude is scaled and the sign put back afterwards, because the sign selects a rule in
    // Plan: a negative stretto counts from the start of the entry before, a negative Dauer
    // shortens.
    const int scaled = piece.ScaleLength(std::abs(length16), schema.GetTaktart(), distance);
    return length16 < 0 ? -scaled : scaled;
}

/// Where the entries of a template fall, walked from the rules of the parts: a row of entries follows
/// its last entry, episodes append their fragments, held chords begin where the subject ended in the bar
/// and are followed by the subject's start in rests. No overlap, voice assignment 0-3.
std::vector<PlannedEntry> Plan(const Formschema& schema, const Taktart& piece, int subjectStart,
                               int subjectEnd, int distance) {
    const int subject = subjectEnd - subjectStart;
    std::vector<PlannedEntry> plan;
    std::vector<PlannedEntry> row;
    // Running end of the fugue. It begins at the subject's start because the piece opens with that
    // many units of rest.
    int end = subjectStart;
    for (int i = 0; i < schema.GetCount(); ++i) {
        const Formteil& part = *schema.GetAt(i);
        // Notenwertaenderung 0 gives factor 1 (plain) and 1 gives factor 2 (note values doubled).
        const int augmentation = part.Notenwertaenderung + 1;
        // A row survives only while the part directly before is a subject entry, so an episode or
        // held chord cuts the link a stretto needs. At i = 0 the row is empty in any case.
        if (!schema.IsThema(i - 1)) {
            row.clear();
        }
        if (const auto* entry = dynamic_cast<const Thema*>(&part); entry != nullptr) {
            const int stretto = Convert(entry->Engfuehrung, schema, piece, distance);
            const int dauer = Convert(entry->Dauer, schema, piece, distance);
            int start = end;
            if (!row.empty()) {
                const PlannedEntry& last = row.back();
                // The factor 3 turns sixteenths into units. With the last entry at 0 to 48,
                // stretto 0 gives 48, stretto 4 gives 48 - 12 = 36, and stretto -4 gives 0 + 12 =
                // 12.
                start = stretto < 0 ? last.start - 3 * stretto : last.end - 3 * stretto;
                // An entry starts no earlier than the one before it and no later than the end of
                // the fugue, so a row leaves no gap. Stretto 40 after an entry at 0 to 48 gives 48
                // - 120 = -72 and is raised to 0.
                start = std::min(std::max({start, 0, last.start}), end);
            }
            // A positive Dauer replaces the subject's length, while zero or a negative one is
            // added to it. For a subject of 48 units, 8 gives 24, -4 gives 36 (72 when augmented),
            // and -20 would be negative and becomes 0.
            const int length = std::max(dauer > 0 ? 3 * dauer : subject + 3 * dauer, 0) * augmentation;
            row.push_back({entry->Themastimme, start, start + length});
            plan.push_back(row.back());
            // A short entry in stretto can finish inside the one before it, so the end must not
            // move back.
            end = std::max(end, start + length);
        } else if (const auto* episode = dynamic_cast<const Zwischenspiel*>(&part); episode != nullptr) {
            // The augmentation is applied to the fragment and to the variant alike, so that the
            // cap below compares lengths of the same kind.
            const int d = Convert(episode->Dauer, schema, piece, distance) * augmentation;
            const int variant = subject * augmentation;
            // A fragment cannot be longer than the variant it is cut from. Dauer 4 with three
            // entries adds 3 * 12 = 36 units. The sign of Dauer does not affect the length.
            end += std::min(3 * std::abs(d), variant) * episode->AnzahlEinsaetze;
        } else {
            // The cast to a reference throws std::bad_cast for a part of any other kind, so a new
            // kind of part makes the test fail here instead of being planned wrongly.
            const auto& fermate = dynamic_cast<const ZwischenspielFermate&>(part);
            const int bar = piece.GetBarLength48();
            // Distance of the subject's end from the last half-bar line, or from the last bar line
            // when the numerator is odd. In 4/4 a subject ending at 36 gives 36 % 24 = 12; in 3/4
            // one ending at 42 gives 42 % 36 = 6.
            const int offset = subjectEnd % (piece.numerator % 2 == 0 ? bar / 2 : bar);
            const int chord = 3 * Convert(fermate.Dauer, schema, piece, distance);
            // The chord replaces the last offset units, so the fugue grows by chord - offset, but
            // it does not shrink when the chord is the shorter of the two. The rests that follow
            // are as long as those before the subject.
            end = std::max(end - offset + chord, end) + subjectStart;
        }
    }
    return plan;
}

// Transposition does not rule an entry out, because CheckFugue adds the interval itself. A changed
// mode or an inversion alters the steps between the notes, which a constant shift cannot predict.
bool VariantIsPlain(const Formteil& part) {
    return part.Geschlechtsart == Formteil::kUnveraendert && !part.Umkehrung;
}

// Rests map to -1 so that a rest matches only a rest. Dropping the octave lets a line sit in
// whatever octave suits its voice.
int PitchClass(const Note& note, const Tonleiter& key) {
    return note.IsRest() ? -1 : note.GetSemitone(key) % 12;
}

/// Checks a composed fugue against its template: entries, ranges, length and the subject's notes.
void CheckFugue(const Formschema& schema, const FugueOutcome& fugue, const Taktart& piece,
                const CVarnelDoc& doc) {
    // A failed ASSERT leaves this helper but not the calling test, so the caller's loop goes on to
    // the next template.
    ASSERT_TRUE(fugue.error.empty()) << fugue.error;
    const std::vector<PlannedEntry> plan =
        Plan(schema, piece, fugue.subjectStart, fugue.subjectEnd, doc.GetKompPar().distance);
    // This must be fatal, since the loops below index plan and entryParts with the numbers of the
    // composed entries.
    ASSERT_EQ(fugue.entries.GetSize(), static_cast<int>(plan.size()));
    // The e-th element is the template part of the e-th entry, which relies on entries being
    // listed in template order. The pointers stay owned by the schema.
    std::vector<const Formteil*> entryParts;
    for (int i = 0; i < schema.GetCount(); ++i) {
        if (schema.IsThema(i)) {
            entryParts.push_back(schema.GetAt(i));
        }
    }
    for (int e = 0; e < fugue.entries.GetSize(); ++e) {
        const Themeneinsatz& entry = fugue.entries[e];
        const PlannedEntry& planned = plan[static_cast<std::size_t>(e)];
        EXPECT_EQ(entry.voice, planned.voice) << "entry " << e;
        EXPECT_EQ(entry.start, planned.start) << "entry " << e;
        EXPECT_EQ(entry.end, planned.end) << "entry " << e;
    }
    // Every note inside the counterpoint ranges.
    const KontrapunktAmbitus& ranges = const_cast<CVarnelDoc&>(doc).GetKontrapunktAmbitus();
    for (std::size_t v = 0; v < 4; ++v) {
        for (int u = 0; u < fugue.result[v].GetSize(); ++u) {
            const Note& note = fugue.result[v][u];
            if (!note.IsRest()) {
                const int s = note.GetSemitone(fugue.key);
                ASSERT_TRUE(s >= ranges.min_pitch[v] && s <= ranges.max_pitch[v])
                    << "voice " << v << " unit " << u << " pitch " << s;
            }
        }
    }
    // The length ends at the last sounding unit.
    ASSERT_GT(fugue.length, 0);
    bool sounds = false;
    for (std::size_t v = 0; v < 4; ++v) {
        // Starting at the last counted unit covers both halves of the rule: some voice sounds
        // there, and whatever follows in any voice is rest. The rests after a closing held chord
        // are therefore allowed.
        for (int u = fugue.length - 1; u < fugue.result[v].GetSize(); ++u) {
            const bool note = !fugue.result[v][u].IsRest();
            EXPECT_TRUE(u == fugue.length - 1 || !note) << "voice " << v << " sounds at " << u;
            sounds = sounds || (note && u == fugue.length - 1);
        }
    }
    EXPECT_TRUE(sounds) << "the last unit sounds";
    // Each entry of a plain variant carries the subject transposed by its interval, where no other
    // entry sounds with it (fitting) and no held chord overwrote it.
    for (int e = 0; e < fugue.entries.GetSize(); ++e) {
        const Themeneinsatz& entry = fugue.entries[e];
        if (!VariantIsPlain(*entryParts[static_cast<std::size_t>(e)])) {
            continue;
        }
        int checked = 0;
        for (int u = entry.start; u < entry.end; ++u) {
            bool excluded = false;
            for (int x = 0; x < fugue.entries.GetSize(); ++x) {
                // The spans are half open, so an entry that starts exactly where this one ends
                // does not exclude any of its units.
                excluded = excluded || (x != e && fugue.entries[x].start <= u && u < fugue.entries[x].end);
            }
            for (const int chord : fugue.chordPositions) {
                // A chord that begins after this entry's start may have replaced the entry's tail,
                // so units from the chord onward are not compared.
                excluded = excluded || (chord > entry.start && u >= chord);
            }
            if (excluded) {
                continue;
            }
            // The expected note comes from the first voice of the material, at the same distance
            // from sourceStart as u is from the entry's start.
            const int source = PitchClass(fugue.material[0][entry.sourceStart + u - entry.start], fugue.key);
            // The interval is added before the wrap: source 5 with interval 7 gives 12 % 12 = 0. A
            // rest stays -1 whatever the interval.
            const int expected = source < 0 ? -1 : (source + entry.Intervall) % 12;
            ASSERT_EQ(PitchClass(fugue.result[static_cast<std::size_t>(entry.voice)][u], fugue.key), expected)
                << "entry " << e << " unit " << u;
            ++checked;
        }
        // Without this an entry whose units were all excluded would pass without a single
        // comparison.
        EXPECT_GT(checked, 0) << "entry " << e;
    }
}

/// The application in test and batch mode over a temporary folder and the shipped "Score" set-up.
class FugueMusicTest : public ::testing::Test {
protected:
    // Loading happens once for the whole suite. The result is stored instead of asserted here, and
    // SetUp makes each test fail with the stored message if it went wrong.
    static void SetUpTestSuite() {
        compose_ = new composecorpus::ShippedCompose();
        std::string error;
        loaded_ = compose_->Load(kDataDir, error);
        loadError_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        // The prepared style is forgotten while compose_ still exists, so keep this call ahead of
        // the deletes.
        ForgetPreparedStil();
        delete compose_;
        delete loadError_;
    }

    void SetUp() override { ASSERT_TRUE(loaded_) << *loadError_; }

    /// A new score holding the subject in the soprano.
    std::unique_ptr<CVarnelDoc> Score(const ChoraleRecord& subject) {
        // OnNewDocument sets up the empty document before the subject is filled in. A failed fill
        // is reported but the document is still returned, so callers get a non-null pointer.
        auto doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        std::string error;
        EXPECT_TRUE(FillDocument(subject, *doc, ChoraleVoices::kMelody, error)) << error;
        return doc;
    }

    static ChoraleRecord Chorale(const char* name) {
        ChoraleRecord record;
        std::string error;
        EXPECT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / (std::string(name) + ".json"),
                                record, error))
            << error;
        return fuguematerial::FirstPhrase(record);
    }

    // The list is read on first use and then shared by the tests. Composing writes positions into
    // a template's parts, so tests take a Clone and leave the list as loaded.
    static Formschemaliste& Shipped() {
        static Formschemaliste list;
        if (list.IsEmpty()) {
            EXPECT_TRUE(list.LoadFromFile(kDataDir / "fugenschemata.xml"));
        }
        return list;
    }

    // Suite-wide state behind raw pointers, created in SetUpTestSuite and freed in
    // TearDownTestSuite. In contrast, app_ is built anew for each test.
    static composecorpus::ShippedCompose* compose_;
    static bool loaded_;
    static std::string* loadError_;
    fuguematerial::BatchApp app_{"varnel-fugue-music"};
};

composecorpus::ShippedCompose* FugueMusicTest::compose_ = nullptr;
bool FugueMusicTest::loaded_ = false;
std::string* FugueMusicTest::loadError_ = nullptr;

TEST_F(FugueMusicTest, EveryShippedTemplateComposesTheHandWrittenSubject) {
    const Formschemaliste& shipped = Shipped();
    // The other tests index templates 0 to 2 directly, so the shipped list must hold at least
    // three.
    ASSERT_GE(shipped.GetSize(), 3);
    for (int i = 0; i < shipped.GetSize(); ++i) {
        SCOPED_TRACE(shipped.GetAt(i)->Bezeichnung);
        const std::unique_ptr<Formschema> schema = shipped.GetAt(i)->Clone();
        std::unique_ptr<CVarnelDoc> doc = Score(fuguematerial::HandWrittenSubject());
        const FugueOutcome fugue = fuguematerial::ComposeFugue(*compose_, *doc, *schema, FugenPar{});
        CheckFugue(*schema, fugue, Taktart{4, 4}, *doc);
        // The template shows where its parts were composed, in sixteenths.
        for (int p = 0; p < schema->GetCount(); ++p) {
            EXPECT_GE(schema->GetAt(p)->start, 0);
        }
        // Section numbers count up from 0 in template order, so the last part's number plus one is
        // the number of sections.
        EXPECT_EQ(fugue.sections.GetSize(), schema->GetAt(schema->GetCount() - 1)->abschnitt + 1);
        EXPECT_GE(doc->GetScoreLength(), fugue.length) << "written back";
    }
}

TEST_F(FugueMusicTest, TheStandardTemplatesComposeChoralePhrases) {
    struct Case {
        const char* chorale;
        Taktart metre;
    };
    // The metre is what CheckFugue plans with; it is stated here and not read from the document,
    // so it must match the chorale.
    const Case cases[] = {{"chor017", {3, 4}}, {"chor028", {4, 4}}, {"chor003", {4, 4}}};
    const Formschemaliste& shipped = Shipped();
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(c.chorale) + ": " + shipped.GetAt(i)->Bezeichnung);
            const std::unique_ptr<Formschema> schema = shipped.GetAt(i)->Clone();
            std::unique_ptr<CVarnelDoc> doc = Score(Chorale(c.chorale));
            const FugueOutcome fugue = fuguematerial::ComposeFugue(*compose_, *doc, *schema, FugenPar{});
            CheckFugue(*schema, fugue, c.metre, *doc);
        }
    }
}

TEST_F(FugueMusicTest, AnOverlapJoinsTheExpositionsEntries) {
    const std::unique_ptr<Formschema> schema = Shipped().GetAt(2)->Clone();
    std::unique_ptr<CVarnelDoc> doc = Score(fuguematerial::HandWrittenSubject());
    FugenPar fugen;
    // Four sixteenths are 12 units, the distance by which each entry must begin before the one
    // before it ends.
    fugen.overlap = 4;
    const FugueOutcome fugue = fuguematerial::ComposeFugue(*compose_, *doc, *schema, fugen);
    ASSERT_TRUE(fugue.error.empty()) << fugue.error;
    // The loop below reads entries 0 to 3. It also relies on this template opening with four
    // entries in one row, without a stretto of their own.
    ASSERT_GE(fugue.entries.GetSize(), 4);
    for (int e = 1; e < 4; ++e) {
        EXPECT_EQ(fugue.entries[e].start, fugue.entries[e - 1].end - 12) << e;
    }
}

TEST_F(FugueMusicTest, CanonsEnterASegmentApartWithTheMelody) {
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(std::to_string(n) + " voices");
        std::unique_ptr<CVarnelDoc> doc = Score(Chorale("chor028"));
        compose_->layouter.LayoutScore(*doc);
        // The segment starts at 0, so end is also the segment's length and the distance between
        // canon entries.
        const int end = doc->GetScoreLength();
        ASSERT_EQ(compose_->Score(*doc), kComposeDone);
        compose_->ui.UpdateAfterEdit(*doc);
        Satzkontext context(doc.get(), doc->GetKompPar(), doc->GetVarPar(), 0, end, fuguematerial::kPopSchema,
                            Satzkontext::kModusCompose);
        // A copy, because the composer overwrites the context's voices and the original melody is
        // needed for comparison.
        const Notenliste melody = context.stimmen[0];
        CanonPar canon;
        canon.nr_of_voices = n;
        // Voices in order of entry: voice 3 begins, then 0, 2 and 1. With n = 2 only the first two
        // of these are checked as canon voices.
        canon.voice_cue = {3, 0, 2, 1};
        int total = 0;
        int cycle = 0;
        Kanonkomposition composer(context, doc->GetKompPar(), doc->GetKontrapunktAmbitus(), canon, 0, end, 0,
                                  total, cycle);
        // One cycle lasts one segment per voice, for example 3 * end for three voices. Both total
        // and cycle are filled in by the composer through references.
        EXPECT_EQ(cycle, n * end);
        EXPECT_EQ(total, (composer.GetPassCount() + 1) * end);
        const KontrapunktAmbitus& ranges = doc->GetKontrapunktAmbitus();
        for (int i = 0; i < n; ++i) {
            const int v = canon.voice_cue[static_cast<std::size_t>(i)];
            const Notenliste& voice = context.stimmen[static_cast<std::size_t>(v)];
            // The voice at position i stays silent for i whole segments; for the first voice the
            // loop is empty.
            for (int u = 0; u < i * end; ++u) {
                ASSERT_TRUE(voice[u].IsRest()) << "voice " << v << " waits " << i << " segments";
            }
            for (int u = 0; u < end; ++u) {
                // Comparing pitch classes allows a voice to sing the melody in its own octave.
                ASSERT_EQ(PitchClass(voice[i * end + u], context.tonleiter),
                          PitchClass(melody[u], context.tonleiter))
                    << "voice " << v << " unit " << u;
            }
        }
        // All four voices are checked here, also those that are not among the n canon voices.
        for (std::size_t v = 0; v < 4; ++v) {
            for (const Note& note : context.stimmen[v]) {
                const int s = note.GetSemitone(context.tonleiter);
                ASSERT_TRUE(note.IsRest() || (s >= ranges.min_pitch[v] && s <= ranges.max_pitch[v])) << v;
            }
        }
    }
}

} // namespace
