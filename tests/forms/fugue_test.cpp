// Tests of the fugue composer on hand-built material: where subject entries start and how long they last
// (overlap, stretto, shortened and augmented entries), episodes (transpositions, sequence steps, empty
// fragments, pedal points), held chords, sections, descriptions, the voice mapping, the fitting of a
// voice to a leading entry, and damaged templates and options.
#include "forms/fugue/EntryFitting.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/Fugenkomposition.h"
#include "forms/fugue/ThemaabschnittMap.h"
#include "model/app/CVarnelApp.h"
#include "model/options/FugenPar.h"
#include "model/options/KompPar.h"
#include "tests/document/DocumentFixture.h"
#include "tests/forms/FormsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace formstest;

// Most of the tests need just a subject voice and one companion; tests about pedal points or full
// chords raise the count to 4.
constexpr int kTwoVoices = 2;

class FugueTest : public ::testing::Test {
protected:
    FugueTest() { schema_.AnzahlStimmen = kTwoVoices; }

    /// Composes schema_ on a context holding `material_` in `metre_` with the subject [start, end) in
    /// the soprano.
    void Compose(int start = 0, int end = 48) {
        // The context is refilled on every call because composing replaces its voices. This lets a
        // test change schema_ and call Compose again in a loop.
        FillContext(context_, material_, metre_);
        if (records_ >= 0) {
            // Records are dropped from the end until records_ remain, which lets a test compose a
            // held chord with few or no feature records.
            while (context_.parameter.GetSize() > records_) {
                context_.parameter.RemoveAt(context_.parameter.GetSize() - 1);
            }
        }
        // A value no composed fugue can have. If it is still -1 afterwards, the composer returned
        // without writing its results.
        length_ = -1;
        entries_.RemoveAll();
        sections_.RemoveAll();
        // The constructor does the whole composition and writes to length_, entries_, sections_,
        // the context and the parts of schema_, so these can be read as soon as it returns.
        Fugenkomposition composer(context_, komp_, ranges_, fugen_, schema_, start, end, 0, length_, entries_,
                                  sections_);
        satz_ = composer.GetFugensatz() != nullptr ? *composer.GetFugensatz() : Fugensatz{};
    }

    // Start and exclusive end in units, 48 to a 4/4 bar.
    std::pair<int, int> EntrySpan(int i) const { return {entries_[i].start, entries_[i].end}; }
    // Start and length, not end, in sixteenths: the composer stores these in the template's parts.
    // An entry at 48 to 96 units reads as (16, 16) here.
    std::pair<int, int> PartSpan(int i) const { return {schema_.GetAt(i)->start, schema_.GetAt(i)->length}; }

    /// Pitch class above the tonic of result unit u of voice v (-1 a rest).
    int PitchClass(int v, int u) const {
        const Note& note = context_.stimmen[static_cast<std::size_t>(v)][u];
        return note.IsRest() ? -1 : note.GetSemitone(context_.tonleiter) % 12;
    }

    CVarnelApp app_;
    // Two stretches of 48 units: the subject first, then the worked variant with its
    // counterpoints. Hence the many parts that point to Themaabschnitt(48, 48), which is start and
    // length.
    std::array<std::vector<int>, 4> material_ = SubjectMaterial();
    Taktart metre_{4, 4};
    int records_ = -1; ///< feature records kept; -1 all
    Satzkontext context_;
    KompPar komp_;
    KontrapunktAmbitus ranges_;
    FugenPar fugen_;
    Formschema schema_;
    int length_ = -1;
    Themeneinsatzliste entries_;
    Formabschnittliste sections_;
    Fugensatz satz_;
};

// ---- subject entries ----

TEST_F(FugueTest, AnOverlapJoinsARowOfEntriesAndShortensTheLastAndTheEpisode) {
    // Two sixteenths are 6 units, the figure by which the spans below move.
    fugen_.overlap = 2;
    schema_.Add(SubjectEntry(0));
    schema_.Add(SubjectEntry(1));
    schema_.Add(SubjectEntry(0));
    auto episode = std::make_unique<ZwischenspielKanon>();
    // 64 sixteenths are 192 units, far more than the variant holds, so the fragment is cut down to
    // the whole variant.
    episode->Dauer = -64; // the whole variant
    episode->themaabschnitt = Themaabschnitt(48, 48);
    schema_.Add(std::move(episode));
    Compose();
    ASSERT_EQ(entries_.GetSize(), 3);
    // Full length while another entry follows; each begins 6 units before the one before ends.
    EXPECT_EQ(EntrySpan(0), std::make_pair(0, 48));
    // The entry before ends at 48, so this one starts at 48 - 6 = 42 and keeps its 48 units
    // because a further entry follows.
    EXPECT_EQ(EntrySpan(1), std::make_pair(42, 90));
    // Starts at 90 - 6 = 84 and lasts 48 - 6 = 42 units, since the row ends here.
    EXPECT_EQ(EntrySpan(2), std::make_pair(84, 126)) << "before an episode: 6 units shorter";
    // In sixteenths: the episode starts at 126 / 3 = 42 and its 42 units give 14.
    EXPECT_EQ(PartSpan(3), std::make_pair(42, 14)) << "the episode's variant is 6 units shorter";
    EXPECT_EQ(length_, 126 + 42);
    // Positions in sixteenths, truncated.
    EXPECT_EQ(PartSpan(1), std::make_pair(14, 16));
    EXPECT_EQ(PartSpan(2), std::make_pair(28, 14));
}

TEST_F(FugueTest, StrettoMovesTheSecondEntryWithinBounds) {
    struct Case {
        int engfuehrung; ///< sixteenths
        int start;
    };
    const Case cases[] = {
        {0, 48},    // after the entry before
        {-4, 12},   // 12 units after the start of the entry before
        {4, 36},    // 12 units before its end
        {40, 0},    // never before its start
        {-100, 48}, // never after the end of its own voice
    };
    for (const Case& c : cases) {
        schema_.RemoveAllParts();
        schema_.Add(SubjectEntry(0));
        // Only voice 1 takes part in the second entry, so its start can vary from case to case
        // without the first voice being asked to accompany it.
        auto second = SubjectEntry(1, {false, true, false, false});
        second->Engfuehrung = c.engfuehrung;
        schema_.Add(std::move(second));
        Compose();
        ASSERT_EQ(entries_.GetSize(), 2);
        // Raw positions before the bounds: -4 gives 0 + 12, 4 gives 48 - 12, 40 gives 48 - 120 =
        // -72 and is raised to 0, -100 gives 300 and is lowered to 48.
        EXPECT_EQ(entries_[1].start, c.start) << c.engfuehrung;
        EXPECT_EQ(entries_[1].end - entries_[1].start, 48) << c.engfuehrung;
        // The entry records the stretto as the template has it, even where the start had to be
        // moved back into bounds.
        EXPECT_EQ(entries_[1].Engfuehrung, c.engfuehrung);
    }
}

TEST_F(FugueTest, EntryLengthsFollowDauerAndAugmentation) {
    struct Case {
        int dauer;
        int augmentation;
        int length;
    };
    // A positive Dauer is the length itself, zero or a negative one changes the subject's 48
    // units, and augmentation doubles the result: -4 with augmentation gives (48 - 12) * 2 = 72.
    // An entry may also outlast the subject, as 40 sixteenths give 120 units.
    const Case cases[] = {{8, 0, 24},  {8, 1, 48}, {-4, 0, 36}, {-4, 1, 72},
                          {-20, 0, 0}, {0, 0, 48}, {40, 0, 120}};
    for (const Case& c : cases) {
        schema_.RemoveAllParts();
        auto entry = SubjectEntry(0);
        entry->Dauer = c.dauer;
        entry->Notenwertaenderung = c.augmentation;
        schema_.Add(std::move(entry));
        Compose();
        ASSERT_EQ(entries_.GetSize(), 1);
        EXPECT_EQ(entries_[0].end - entries_[0].start, c.length) << c.dauer << " x" << c.augmentation + 1;
        EXPECT_EQ(PartSpan(0).second, c.length / 3);
    }
}

TEST_F(FugueTest, PositionsAreStoredInSixteenthsTruncated) {
    schema_.Add(SubjectEntry(0));
    schema_.Add(SubjectEntry(1));
    Compose(0, 40);
    EXPECT_EQ(EntrySpan(1), std::make_pair(40, 80));
    // 40 / 3 is 13.3, stored as 13. The exact span stays available in units through the entry
    // list.
    EXPECT_EQ(PartSpan(0), std::make_pair(0, 13)) << "40 units";
    EXPECT_EQ(PartSpan(1), std::make_pair(13, 13)) << "starting at 40 units";
}

TEST_F(FugueTest, TemplateLengthsAreCarriedIntoThePiecesMetre) {
    // A template in 2/4 and a piece in 4/4: a length of a half bar of the template is a quarter of the
    // piece's bar (8 sixteenths of 2/4 are 16 of 4/4, a whole bar); a stretto keeps its sign.
    schema_.TaktZaehler = 2;
    schema_.TaktNenner = 4;
    schema_.Add(SubjectEntry(0));
    auto second = SubjectEntry(1);
    second->Engfuehrung = -2;
    second->Dauer = 4;
    schema_.Add(std::move(second));
    Compose();
    ASSERT_EQ(entries_.GetSize(), 2);
    // The recorded entry holds lengths already converted to the piece's metre: a sixteenth of the
    // template counts double here, so -2 becomes -4 and 4 becomes 8.
    EXPECT_EQ(entries_[1].Engfuehrung, -4);
    EXPECT_EQ(entries_[1].Dauer, 8);
    // The stretto of -4 puts the start 12 units after that of the first entry, and the length of 8
    // sixteenths gives 24 units, so the entry ends at 36.
    EXPECT_EQ(EntrySpan(1), std::make_pair(12, 36));
}

TEST_F(FugueTest, TheSubjectAndItsCounterpointComeFromTheVariant) {
    schema_.Add(SubjectEntry(1, {true, true, false, false}));
    Compose(0, 48);
    ASSERT_EQ(entries_.GetSize(), 1);
    EXPECT_EQ(entries_[0].voice, 1);
    // The entry remembers where its variant begins in the material, here the second stretch of 48
    // units, not the subject as first written.
    EXPECT_EQ(entries_[0].sourceStart, 48);
    // The subject C D E F in the alto; the soprano takes the next listed source, the bass line.
    for (int q = 0; q < 4; ++q) {
        // Semitones above the tonic at the start of each quarter note.
        EXPECT_EQ(PitchClass(1, q * kQuarter), (std::vector<int>{0, 2, 4, 5})[static_cast<std::size_t>(q)])
            << q;
        // With two voices the list of sources is the subject line and then the bass line, so the
        // companion sings C G C F and not an inner voice.
        EXPECT_EQ(PitchClass(0, q * kQuarter), (std::vector<int>{0, 7, 0, 5})[static_cast<std::size_t>(q)])
            << q;
        EXPECT_EQ(PitchClass(2, q * kQuarter), -1) << "a voice of no template voice rests";
    }
    EXPECT_EQ(length_, 48);
    for (int v = 0; v < 4; ++v) {
        EXPECT_TRUE(InRange(context_.stimmen[static_cast<std::size_t>(v)], ranges_, context_.tonleiter, v))
            << v;
    }
}

TEST_F(FugueTest, ATransposedEntryCarriesItsKeyAndDescription) {
    auto entry = SubjectEntry(0);
    entry->Intervall = 7;
    entry->Comes = true;
    entry->Fuehrend = true;
    entry->Geschlechtsart = Formteil::kMoll;
    schema_.Add(std::move(entry));
    Compose();
    ASSERT_EQ(entries_.GetSize(), 1);
    // The key moves with the interval, so a subject in C carried up 7 half steps is in G; the
    // minor mode and its signature follow from that.
    EXPECT_EQ(entries_[0].key.tonic, 7);
    EXPECT_EQ(entries_[0].key.minor, 1);
    EXPECT_EQ(entries_[0].key.signature, -2) << "G minor";
    EXPECT_EQ(PitchClass(0, 0), 7);
    EXPECT_EQ(entries_[0].GetDescription(),
              "Subject Minor (Comes), Leading\r\nTransposition: Fifth (7 half steps)");
}

TEST(FugueDescriptionTest, DescriptionsNameTheVariant) {
    struct Case {
        Themeneinsatz entry;
        const char* text;
    };
    Themeneinsatz plain;
    Themeneinsatz all;
    all.key.minor = 1;
    all.Comes = all.Fuehrend = all.Umkehrung = true;
    all.Notenwertaenderung = 1;
    all.Dauer = -4;
    all.Engfuehrung = 8;
    all.Intervall = 5;
    all.Lage = 4;
    Themeneinsatz outside = plain;
    // An interval of 12 and a position of 7 have no name in the description. The headings are
    // still printed, with nothing after them.
    outside.Intervall = 12;
    outside.Lage = 7;
    const Case cases[] = {
        {plain, "Subject Major (Dux)"},
        {all, "Subject Minor (Comes), Leading, Inverted, Augmented, Shortened, Stretto\r\n"
              "Transposition: Fourth (5 half steps)\r\nPosition: Fifth"},
        {outside, "Subject Major (Dux)\r\nTransposition: \r\nPosition: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry.GetDescription(), c.text);
    }
    Themeneinsatzliste list;
    list.Add(all);
    list.Add(plain);
    const std::vector<EntryMark> marks = ToEntryMarks(list);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].description, "Subject Major (Dux)");
    // Both entries are in voice 0, so the later one, index 1, is found. The second argument in the
    // next call limits the search to entries before that index, which leaves index 0.
    EXPECT_EQ(list.FindLastInVoice(0), 1);
    EXPECT_EQ(list.FindLastInVoice(0, 1), 0);
    EXPECT_EQ(list.FindLastInVoice(2), -1);
}

TEST_F(FugueTest, ALeadingEntryFitsTheVoiceStillSingingAnEarlierEntry) {
    // The first entry sings the subject C D E F in the alto; the second, a fifth higher in the soprano,
    // leads from half-way: the alto's E and F are fitted to the second entry's harmony, the tonic of G
    // (G, B, D), and keep their range.
    material_ = {std::vector<int>{48, 50, 52, 53, 60, 62, 64, 65},
                 std::vector<int>{kRest, kRest, kRest, kRest, 52, 52, 52, 52}, std::vector<int>(8, kRest),
                 std::vector<int>(8, kRest)};
    schema_.Add(SubjectEntry(1, {true, true, false, false}));
    auto leading = SubjectEntry(0, {true, false, false, false});
    leading->Fuehrend = true;
    leading->Intervall = 7;
    // Eight sixteenths before the end of the first entry: 48 - 24 = 24, half-way through it.
    leading->Engfuehrung = 8;
    schema_.Add(std::move(leading));
    Compose();
    ASSERT_EQ(entries_.GetSize(), 2);
    EXPECT_EQ(EntrySpan(1), std::make_pair(24, 72));
    for (int u = 24; u < 48; ++u) {
        // Pitch classes are counted above C, the key of the piece, so G, B and D appear as 7, 11
        // and 2.
        const int pc = PitchClass(1, u);
        EXPECT_TRUE(pc == 7 || pc == 11 || pc == 2) << "unit " << u << " pitch class " << pc;
    }
    EXPECT_EQ(context_.stimmen[1][24].held, 0) << "the fitted note starts anew";
    // Unit 23 is the last of the alto's D, one unit before the leading entry starts.
    EXPECT_EQ(PitchClass(1, 23), 2) << "before the span the entry is as written";
    EXPECT_TRUE(InRange(context_.stimmen[1], ranges_, context_.tonleiter, 1));
}

TEST(EntryFittingTest, AStretchLongerThanAMotifIsFittedInPieces) {
    Fugensatz satz;
    satz.key = Tonleiter{0, 0, 0};
    Akkordschema schema;
    schema.SetSchema(Akkordschema::kBaroque).Build(0);
    Harmonie dominant;
    dominant.schemaeintrag = 0;
    dominant.zusatzton = Harmonie::kNoAddedTone;
    dominant.SetFromAkkordschema(schema, satz.key);
    satz.harmonien.Add(dominant);
    // Ten quarters are 120 units, all on F. F is not in the chord G B D, so every note inside the
    // span has to change, and an unfitted unit would show at once.
    satz.result[2] = Quarters({53, 53, 53, 53, 53, 53, 53, 53, 53, 53});
    Themeneinsatz a;
    a.key = Tonleiter{7, 0, 1};
    Themeneinsatz b;
    b.voice = 2;
    // The arguments 6 and 100 are start and length, so units 6 to 105 are fitted. The span starts
    // and ends inside a quarter note, which tests both edges.
    FitEntryToHarmonies(satz, a, b, 6, 100);
    for (int u = 6; u < 106; ++u) {
        const int pc = satz.result[2][u].GetSemitone(satz.key) % 12;
        EXPECT_TRUE(pc == 7 || pc == 11 || pc == 2) << u;
    }
    EXPECT_EQ(satz.result[2][5].GetSemitone(satz.key), 53) << "before the span nothing changes";
    EXPECT_EQ(satz.result[2][106].GetSemitone(satz.key), 53) << "after the span nothing changes";
    // Nothing for an empty span, a voice outside 0-3 or a span past the voice.
    const Notenliste before = satz.result[2];
    FitEntryToHarmonies(satz, a, b, 0, 0);
    b.voice = 7;
    FitEntryToHarmonies(satz, a, b, 0, 100);
    b.voice = 2;
    // The voice has 120 units, so a start of 500 lies beyond its end.
    FitEntryToHarmonies(satz, a, b, 500, 100);
    for (int u = 0; u < before.GetSize(); ++u) {
        ASSERT_EQ(satz.result[2][u], before[u]) << u;
    }
}

// ---- episodes ----

/// A single-voice fugue whose episodes read the note C (the variant's first quarter).
class EpisodeTest : public FugueTest {
protected:
    // Every template voice is assigned to result voice 0, so the episode's fragments can be read
    // from that one voice.
    EpisodeTest() { fugen_.voice_assignment = {0, 0, 0, 0}; }

    /// Pitch class and degree of the first unit of each of `count` steps of `length` units from `at`.
    std::vector<int> PitchClasses(int at, int count, int length) const {
        std::vector<int> classes;
        for (int k = 0; k < count; ++k) {
            // Reads the first unit of each step, so a step must be exactly `length` units long for
            // the samples to line up.
            classes.push_back(PitchClass(0, at + k * length));
        }
        return classes;
    }
};

TEST_F(EpisodeTest, CanonEntriesAreTransposedStepByStep) {
    struct Case {
        int start;
        int step;
        std::vector<int> classes;
    };
    // Step k is transposed by start + k * step half steps, wrapped to an octave: 0 + 2 * 7 = 14
    // gives 2, and 0 - 5 gives 7. With start 2 the last step is 16, which gives 4.
    const Case cases[] = {{0, 5, {0, 5, 10}}, {0, 7, {0, 7, 2}}, {0, -5, {0, 7, 2}}, {2, 7, {2, 9, 4}}};
    for (const Case& c : cases) {
        schema_.RemoveAllParts();
        auto kanon = std::make_unique<ZwischenspielKanon>();
        kanon->Dauer = 4;
        kanon->AnzahlEinsaetze = 3;
        kanon->Startintervall = c.start;
        kanon->Einsatzintervall = c.step;
        kanon->themaabschnitt = Themaabschnitt(48, 48);
        schema_.Add(std::move(kanon));
        Compose();
        EXPECT_EQ(PitchClasses(0, 3, kQuarter), c.classes) << c.start << " + " << c.step;
        // Three fragments of 4 sixteenths make 12; in units that is 36, the length of the fugue.
        EXPECT_EQ(PartSpan(0), std::make_pair(0, 12));
        EXPECT_EQ(length_, 36);
    }
}

TEST_F(EpisodeTest, SequenceStepsMoveAlongTheScale) {
    auto sequenz = std::make_unique<ZwischenspielSequenz>();
    sequenz->Dauer = 4;
    sequenz->AnzahlEinsaetze = 3;
    // Startstufe counts from 1, so the shift of step k is Startstufe - 1 + k * Richtung scale
    // steps: 2, 1 and 0 here. C therefore becomes E, D and C.
    sequenz->Startstufe = 3;
    sequenz->Richtung = -1;
    sequenz->themaabschnitt = Themaabschnitt(48, 48);
    schema_.Add(std::move(sequenz));
    Compose();
    EXPECT_EQ(PitchClasses(0, 3, kQuarter), (std::vector<int>{4, 2, 0})) << "shifted by 2, 1 and 0 steps";

    auto rising = std::make_unique<ZwischenspielSequenz>();
    // For an episode the sign of Dauer chooses the end of the variant: positive reads from its
    // beginning, negative takes the tail.
    rising->Dauer = -4; // the variant's last quarter, F
    rising->AnzahlEinsaetze = 2;
    rising->Startstufe = 5;
    rising->Richtung = 2;
    // Intervall is a shift in half steps added after the move along the scale, so it can lead
    // outside the scale.
    rising->Intervall = 1;
    rising->themaabschnitt = Themaabschnitt(48, 48);
    schema_.RemoveAllParts();
    schema_.Add(std::move(rising));
    Compose();
    // F moved 4 steps is C, 6 steps E; one semitone higher each.
    EXPECT_EQ(PitchClasses(0, 2, kQuarter), (std::vector<int>{1, 5}));
}

TEST_F(EpisodeTest, AnEmptyFragmentAppendsNothingNotEvenAPedalPoint) {
    for (int kind : {Formteil::kKanon, Formteil::kSequenz}) {
        schema_.RemoveAllParts();
        schema_.Add(SubjectEntry(0));
        std::unique_ptr<Zwischenspiel> episode;
        if (kind == Formteil::kKanon) {
            episode = std::make_unique<ZwischenspielKanon>();
        } else {
            episode = std::make_unique<ZwischenspielSequenz>();
        }
        // Dauer is left unset, so the fragment has no length and five repetitions still add
        // nothing.
        episode->AnzahlEinsaetze = 5;
        // Asks for a pedal point on the tonic, to show that it too needs a fragment of some length
        // to sound under.
        episode->Orgelpunkt = 0;
        episode->themaabschnitt = Themaabschnitt(48, 48);
        schema_.Add(std::move(episode));
        Compose();
        for (const Notenliste& voice : context_.stimmen) {
            EXPECT_EQ(voice.GetSize(), 48) << kind;
        }
        // The part still gets a position, 48 / 3 = 16, with length 0.
        EXPECT_EQ(PartSpan(1), std::make_pair(16, 0)) << kind;
    }
}

TEST_F(FugueTest, APedalPointHoldsTheLowestVoice) {
    schema_.AnzahlStimmen = 4;
    auto kanon = std::make_unique<ZwischenspielKanon>();
    kanon->Dauer = 8;
    kanon->AnzahlEinsaetze = 2;
    // Given in half steps above the tonic, so the pedal note is G.
    kanon->Orgelpunkt = 7;
    kanon->themaabschnitt = Themaabschnitt(48, 48);
    schema_.Add(std::move(kanon));
    Compose();
    ASSERT_EQ(context_.stimmen[3].GetSize(), 48);
    for (int u = 0; u < 48; ++u) {
        EXPECT_EQ(PitchClass(3, u), 7) << u;
        // The pedal is a single note tied across both fragments: held is 0 on its first unit and 1
        // on the other 47, with no new attack at unit 24.
        EXPECT_EQ(context_.stimmen[3][u].held, u > 0 ? 1 : 0) << u;
    }
    EXPECT_TRUE(InRange(context_.stimmen[3], ranges_, context_.tonleiter, 3));
    // The voices above sing the fragment: the lowest one never takes over the subject's own line.
    EXPECT_NE(PitchClass(0, 0), -1);
}

// ---- held chords ----

TEST_F(FugueTest, AHeldChordBeginsWhereTheSubjectEndedInTheBar) {
    struct Case {
        Taktart metre;
        int subjectEnd;
        int chordAt;
    };
    const Case cases[] = {
        {{4, 4}, 36, 24}, // 12 units after a half-bar line: 12 before the end
        {{3, 4}, 42, 36}, // an odd numerator counts whole bars: 6 after the bar line
        {{6, 8}, 42, 36}, // an even numerator half bars of 18: 6 after
        {{4, 4}, 48, 48}, // on a half-bar line: at the end
    };
    for (const Case& c : cases) {
        metre_ = c.metre;
        schema_.RemoveAllParts();
        // The template gets the piece's metre, so its lengths are taken over unscaled and Dauer 8
        // stays 24 units.
        schema_.TaktZaehler = c.metre.numerator;
        schema_.TaktNenner = c.metre.denominator;
        auto entry = SubjectEntry(0);
        schema_.Add(std::move(entry));
        auto fermate = std::make_unique<ZwischenspielFermate>();
        fermate->Dauer = 8;
        schema_.Add(std::move(fermate));
        Compose(0, c.subjectEnd);
        ASSERT_EQ(context_.phrasen.GetSize(), 1);
        // Phrase ends are stored one higher than the zero-based unit where the chord begins.
        EXPECT_EQ(context_.phrasen.GetAt(0), static_cast<uint32_t>(c.chordAt + 1));
        const Note& onset = context_.stimmen[0][c.chordAt];
        EXPECT_FALSE(onset.IsRest());
        EXPECT_EQ(onset.held, 0);
        EXPECT_EQ(context_.stimmen[0].GetSize(), c.chordAt + 24) << "a subject at 0: no rest after it";
        EXPECT_EQ(length_, c.chordAt + 24);
        for (int u = c.chordAt + 1; u < c.chordAt + 24; ++u) {
            // The comparison looks at the pitch and not at held: the first unit has held 0 and the
            // following ones 1, yet they count as equal.
            EXPECT_EQ(context_.stimmen[0][u], onset);
            EXPECT_EQ(context_.stimmen[0][u].held, 1);
        }
        // The part begins at the subject's end, not at the chord's onset, and its length is only
        // what the chord adds. In the first case that is 36 / 3 = 12 and (48 - 36) / 3 = 4.
        EXPECT_EQ(PartSpan(1), std::make_pair(c.subjectEnd / 3, (c.chordAt + 24 - c.subjectEnd) / 3));
    }
}

class FugueScoreTest : public DocumentTest {};

TEST_F(FugueScoreTest, AHeldChordInCommonTimeCountsHalfBarsOfFourFour) {
    // A numerator of -1 stands for common time. The chord's place must then be reckoned with bars
    // of 48 units, not with the -1.
    doc->SetTimeSignature(-1, 4);
    AddNote(0, 48, 8, kQuarter);
    AddNote(0, 50, 9, kQuarter);
    AddNote(0, 52, 10, kQuarter);
    const KompPar komp;
    Satzkontext context(doc.get(), komp, doc->GetVarPar(), 0, 36, Akkordschema::kBaroque,
                        Satzkontext::kModusCompose);
    ASSERT_EQ(context.GetExtractResult(), Satzkontext::ExtractResult::kOk);
    Formschema schema;
    auto entry = SubjectEntry(0);
    // The score holds nothing but the melody, so the entry takes the subject itself, units 0 to
    // 36, as its variant.
    entry->themaabschnitt = Themaabschnitt(0, 36);
    schema.Add(std::move(entry));
    auto fermate = std::make_unique<ZwischenspielFermate>();
    fermate->Dauer = 4;
    schema.Add(std::move(fermate));
    int length = -1;
    Themeneinsatzliste entries;
    Formabschnittliste sections;
    Fugenkomposition composer(context, komp, KontrapunktAmbitus(), FugenPar{}, schema, 0, 36, 0, length,
                              entries, sections);
    // The subject ends 12 units after the half-bar line: the chord begins 12 units before the end.
    ASSERT_EQ(context.phrasen.GetSize(), 1);
    EXPECT_EQ(context.phrasen.GetAt(0), 25u);
    // The chord begins at 24 and lasts 12 units, so it replaces the last quarter and the voice
    // does not grow.
    EXPECT_EQ(context.stimmen[0].GetSize(), 36);
    EXPECT_EQ(length, 36);
}

TEST_F(FugueTest, AHeldChordIsAChordOfItsRootAndRestsFollowUpToTheSubjectsPlace) {
    schema_.AnzahlStimmen = 4;
    schema_.Add(SubjectEntry(0));
    auto fermate = std::make_unique<ZwischenspielFermate>();
    fermate->Dauer = 16;
    // Root of the chord in half steps above the tonic: G, which the bass must take.
    fermate->Grundton = 7;
    schema_.Add(std::move(fermate));
    // A quarter rest stands before the subject, so the subject covers units 12 to 60 and the
    // variant units 60 to 108.
    material_ = {std::vector<int>{kRest, 48, 50, 52, 53, 48, 50, 52, 53},
                 std::vector<int>{kRest, kRest, kRest, kRest, kRest, 55, 55, 55, 57},
                 std::vector<int>{kRest, kRest, kRest, kRest, kRest, 52, 53, 55, 53},
                 std::vector<int>{kRest, kRest, kRest, kRest, kRest, 36, 43, 36, 41}};
    schema_.GetAt(0)->themaabschnitt = Themaabschnitt(60, 48);
    Compose(12, 60);
    // Rests before the subject; the chord at the end of the entry (60 is on a half-bar line + 12:
    // 12 units earlier); the dominant chord G B D; then 12 units of rest.
    ASSERT_EQ(entries_.GetSize(), 1);
    EXPECT_EQ(EntrySpan(0), std::make_pair(12, 60));
    // 60 % 24 is 12, so the chord starts at 60 - 12 = 48 and replaces the entry's last quarter.
    const int chordAt = 48;
    for (int v = 0; v < 4; ++v) {
        const int pc = PitchClass(v, chordAt);
        EXPECT_TRUE(pc == 7 || pc == 11 || pc == 2) << "voice " << v << " pitch class " << pc;
        EXPECT_TRUE(context_.stimmen[static_cast<std::size_t>(v)][chordAt + 48].IsRest()) << v;
        EXPECT_EQ(context_.stimmen[static_cast<std::size_t>(v)][chordAt + 48].held, 0) << v;
        // 48 units up to the chord, 48 of chord and 12 of rest make 108. The rest equals the
        // subject's start, so a following part would begin as far from the chord as the subject
        // does from the opening.
        EXPECT_EQ(context_.stimmen[static_cast<std::size_t>(v)].GetSize(), chordAt + 48 + 12) << v;
        EXPECT_TRUE(InRange(context_.stimmen[static_cast<std::size_t>(v)], ranges_, context_.tonleiter, v));
    }
    EXPECT_EQ(PitchClass(3, chordAt), 7) << "the bass takes the root";
    EXPECT_EQ(length_, chordAt + 48) << "the trailing rests do not count";
}

TEST_F(FugueTest, AHeldChordWithoutCandidatesOrRecordsKeepsTheNotesBefore) {
    struct Case {
        const char* what;
        int records;
        bool impossibleRanges;
    };
    const Case cases[] = {{"no feature records", 0, false},
                          {"one feature record", 1, false},
                          {"no voicing inside the ranges", 8, true}};
    for (const Case& c : cases) {
        records_ = c.records;
        ranges_ = KontrapunktAmbitus();
        if (c.impossibleRanges) {
            for (std::size_t v = 0; v < 4; ++v) {
                // A lowest pitch above the highest one leaves no note that fits, so no voicing can
                // be found.
                ranges_.min_pitch[v] = 100;
                ranges_.max_pitch[v] = 90;
            }
        }
        schema_.RemoveAllParts();
        schema_.Add(SubjectEntry(0));
        auto fermate = std::make_unique<ZwischenspielFermate>();
        fermate->Dauer = 4;
        schema_.Add(std::move(fermate));
        Compose();
        // The chord takes its time even when none can be chosen: 48 is on a half-bar line, so 12
        // units are added after the entry.
        ASSERT_EQ(context_.stimmen[0].GetSize(), 60) << c.what;
        if (c.records != 1) {
            // Without a chord the voice carries on the pitch of the unit before. With exactly one
            // record the pitch is left open by this test.
            EXPECT_EQ(context_.stimmen[0][48], context_.stimmen[0][47]) << c.what;
        }
        // Even a continued pitch is struck anew at the chord's place instead of being tied over.
        EXPECT_EQ(context_.stimmen[0][48].held, 0) << c.what;
    }
}

TEST_F(FugueTest, AHeldChordOfLengthZeroStillEndsThePhraseAndAddsTheRests) {
    schema_.Add(SubjectEntry(0));
    schema_.Add(std::make_unique<ZwischenspielFermate>());
    // The chord would begin at 36 - 12 = 24, but with no length it must not cut anything off: the
    // voice keeps its 36 units. The rests amount to zero because the subject starts at 0.
    Compose(0, 36);
    EXPECT_EQ(context_.phrasen.GetSize(), 1);
    EXPECT_EQ(context_.stimmen[0].GetSize(), 36);
    EXPECT_EQ(length_, 36);
}

// ---- the composer ----

TEST_F(FugueTest, SectionsAndRowsOfEntries) {
    auto first = SubjectEntry(0);
    // Sections follow this number: the first entry and the held chord share number 0, so five
    // parts give four sections.
    first->abschnitt = 0;
    schema_.Add(std::move(first));
    auto fermate = std::make_unique<ZwischenspielFermate>();
    fermate->Dauer = 4;
    fermate->abschnitt = 0;
    schema_.Add(std::move(fermate));
    // After a held chord a new row begins: the stretto has no entry to refer to.
    auto second = SubjectEntry(1);
    // Measured from the first entry this would mean unit 12. The held chord lies between, so the
    // value has no effect and the entry begins at 60.
    second->Engfuehrung = -4;
    second->abschnitt = 1;
    schema_.Add(std::move(second));
    auto third = SubjectEntry(0);
    third->abschnitt = 2;
    // The same type as the section before; the new number alone must be enough to open a section.
    third->abschnittstyp = Formteil::kExposition;
    schema_.Add(std::move(third));
    auto coda = SubjectEntry(1);
    coda->abschnitt = 3;
    coda->abschnittstyp = Formteil::kCoda;
    schema_.Add(std::move(coda));
    Compose();
    ASSERT_EQ(entries_.GetSize(), 4);
    EXPECT_EQ(entries_[1].start, 60) << "the end of the fugue, not 12 after the first entry";
    ASSERT_EQ(sections_.GetSize(), 4);
    EXPECT_EQ(sections_[1].start, 60);
    EXPECT_EQ(sections_[2].type, Formteil::kExposition) << "a repeated type is a new section";
    EXPECT_EQ(sections_[3].type, Formteil::kCoda);
    std::ostringstream dump;
    sections_.Dump(dump);
    // Each line shows the index, the start in units and the type's number. The entries after the
    // chord follow each other at 60, 108 and 156.
    EXPECT_EQ(dump.str(), "0. Formabschnitt = 0, 0\n1. Formabschnitt = 60, 0\n2. Formabschnitt = 108, 0\n"
                          "3. Formabschnitt = 156, 2\n");
    const std::vector<SectionMark> marks = ToSectionMarks(sections_);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[3].time, 156);
    EXPECT_EQ(marks[3].type, SectionMark::kCoda);
}

TEST_F(FugueTest, AnEpisodeFirstStartsWithAnEmptyRow) {
    auto kanon = std::make_unique<ZwischenspielKanon>();
    kanon->Dauer = 4;
    kanon->themaabschnitt = Themaabschnitt(48, 48);
    schema_.Add(std::move(kanon));
    auto entry = SubjectEntry(0);
    // A positive stretto pulls an entry back from the end of the one before. With no entry before
    // it in its row it stays at 12, where the episode ends.
    entry->Engfuehrung = 40;
    schema_.Add(std::move(entry));
    Compose();
    ASSERT_EQ(entries_.GetSize(), 1);
    EXPECT_EQ(entries_[0].start, 12) << "the first entry of a row starts at the end of the fugue";
}

TEST_F(FugueTest, NothingHappensForAnEmptyOrReversedSubject) {
    schema_.Add(SubjectEntry(0));
    // A marker value: if it survives, the composer did not touch the template either.
    schema_.GetAt(0)->start = 5;
    // An empty subject, one that ends before it starts, and one that starts before the piece.
    for (const auto& [start, end] : {std::pair{48, 48}, std::pair{60, 48}, std::pair{-12, 48}}) {
        Compose(start, end);
        EXPECT_EQ(length_, -1) << start;
        EXPECT_TRUE(entries_.IsEmpty());
        EXPECT_TRUE(sections_.IsEmpty());
        EXPECT_EQ(context_.stimmen[0].GetSize(), 96) << "the material stays";
        EXPECT_EQ(context_.phrasen.GetSize(), 1) << "the material's phrase list stays";
        EXPECT_EQ(schema_.GetAt(0)->start, 5);
    }
}

TEST_F(FugueTest, ATemplateWithoutPartsGivesRestsUpToTheSubject) {
    // The opening rests last as long as the subject's start, 24 units, while the fugue's length is
    // 0 because nothing sounds. The old material and its phrase list are gone, unlike after a
    // refused subject.
    Compose(24, 72);
    EXPECT_EQ(length_, 0);
    EXPECT_TRUE(context_.phrasen.IsEmpty());
    for (const Notenliste& voice : context_.stimmen) {
        ASSERT_EQ(voice.GetSize(), 24);
        EXPECT_EQ(voice[0].held, 0);
        // The rest is one long tied rest, so units after the first are marked as held.
        EXPECT_EQ(voice[23].held, 1);
        EXPECT_TRUE(voice[23].IsRest());
    }
}

TEST(FugueVoiceMappingTest, PartVoicesOrderPedalAndSources) {
    struct Case {
        const char* what;
        // Maps a template voice to a result voice: assignment[t] is the result voice that sings
        // template voice t.
        std::array<int, 4> assignment;
        int voiceCount;
        StimmenAktiv aktiv;
        // A template voice, not a result voice. In the last case template voice 1 is assigned to
        // result voice 3, which therefore gets place 0.
        int reference;
        bool subject;
        // For each result voice its place in the order, -1 if it takes no part. The reference
        // voice has place 0 and the others follow in template order, wrapping round: in the second
        // case template voices 1, 2, 0 are result voices 1, 3, 0.
        std::array<int, 4> place;
        // The highest-numbered result voice that takes part, leaving out the subject's own voice
        // when the part is a subject entry; -1 if there is none.
        int pedal;
        // The material voices in order of use, 0, 3, 2, 1, cut to the number of voices. The bass
        // line thus comes before the inner voices.
        std::vector<int> sources;
    };
    const Case cases[] = {
        {"a subject entry alone: its voice takes part",
         {0, 1, 2, 3},
         4,
         {true, false, false, false},
         2,
         true,
         {1, -1, 0, -1},
         0,
         {0, 3, 2, 1}},
        {"an episode over three voices",
         {0, 1, 3, 2},
         3,
         {true, true, true, true},
         1,
         false,
         {2, 0, -1, 1},
         3,
         {0, 3, 2}},
        {"a template voice beyond the count takes no part",
         {3, 0, 1, 2},
         2,
         {false, false, true, true},
         0,
         false,
         {-1, -1, -1, -1},
         -1,
         {0, 3}},
        {"a subject entry's own voice is not the pedal voice",
         {2, 3, 0, 1},
         2,
         {true, true, false, false},
         1,
         true,
         {-1, -1, 1, 0},
         2,
         {0, 3}},
    };
    for (const Case& c : cases) {
        Fugensatz satz;
        satz.fugen.voice_assignment = c.assignment;
        satz.voiceCount = c.voiceCount;
        for (int t = 0; t < c.voiceCount; ++t) {
            // Marks are set by result voice, so the template's voice number has to go through the
            // assignment first.
            satz.active[static_cast<std::size_t>(c.assignment[static_cast<std::size_t>(t)])] = 1;
        }
        satz.activeCount = c.voiceCount;
        const VoiceMapping mapping = MapVoices(satz, c.aktiv, c.reference, c.subject);
        EXPECT_EQ(mapping.place, c.place) << c.what;
        EXPECT_EQ(mapping.pedalVoice, c.pedal) << c.what;
        EXPECT_EQ(mapping.sources, c.sources) << c.what;
    }
    VoiceMapping none;
    // A new mapping gives no voice a place, and a voice without a place rests.
    EXPECT_EQ(none.SourceOf(0, 0, 4), VoiceMapping::kRestSource);
    none.place[0] = 0;
    EXPECT_EQ(none.SourceOf(0, 0, 0), VoiceMapping::kRestSource) << "no active voice: rests, no division";
}

TEST(FugueVariantKeyTest, KeysNameTheVariantAndShareARecord) {
    Thema part;
    part.Comes = true;
    part.Geschlechtsart = Formteil::kDurMollWechsel;
    part.Lage = 4;
    part.Notenwertaenderung = 1;
    const ThemaabschnittKey major = ThemaabschnittKey::Of(part, Tonleiter{0, 0, 0});
    // The second number is the resulting mode, not the part's setting: a change of mode turns the
    // major key into 1 here and the minor key below into 0.
    EXPECT_EQ(major.Format(), "1 1 4 0 1");
    EXPECT_EQ(ThemaabschnittKey::Of(part, Tonleiter{9, 1, 0}).Format(), "1 0 4 0 1");
    ThemaabschnittMap map;
    map.Set(major, Themaabschnitt(96, 48));
    // A separate copy of the key, to show that the map finds a variant by the key's values.
    ThemaabschnittKey same = major;
    ASSERT_NE(map.Find(same), nullptr);
    EXPECT_EQ(map.Find(same)->start, 96);
    same.Clear();
    EXPECT_EQ(same.Format(), "0 0 0 0 0");
    EXPECT_EQ(map.Find(same), nullptr);
    map.DeleteAll();
    EXPECT_EQ(map.GetCount(), 0);
}

TEST_F(FugueTest, DamagedTemplatesAndOptionsComposeWithinBounds) {
    Formschemaliste list;
    ASSERT_TRUE(
        list.LoadFromFile(std::filesystem::path(VARNEL_TEST_DATA_DIR) / "templates_data" / "hostile.xml"));
    // A reference into the list: the same template is composed three times in a row, so it also
    // has to withstand positions written by an earlier run.
    Formschema& hostile = *list.GetAt(0);
    for (int i = 0; i < hostile.GetCount(); ++i) {
        // Each part is given a stretch that the material really has, so the odd values under test
        // are those of the file and the options.
        hostile.GetAt(i)->themaabschnitt = Themaabschnitt(48, 48);
    }
    struct Case {
        std::array<int, 4> assignment;
        int overlap;
        int distance;
        int voices;
        int melodyVoice;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, 0, 4, 4, 0},
        {{9, -3, 4, 100}, 1000000000, 0, 0, 7},
        {{-1, -1, -1, -1}, -5, INT_MAX, 9, -2},
    };
    for (const Case& c : cases) {
        fugen_.voice_assignment = c.assignment;
        fugen_.overlap = c.overlap;
        komp_.distance = c.distance;
        komp_.nr_of_voices = c.voices;
        length_ = -1;
        entries_.RemoveAll();
        sections_.RemoveAll();
        // The case before replaced the voices with its fugue, so the material is put back before
        // each run.
        FillContext(context_, SubjectMaterial());
        Fugenkomposition composer(context_, komp_, ranges_, fugen_, hostile, 0, 48, c.melodyVoice, length_,
                                  entries_, sections_);
        // The marker -1 must have been overwritten: with a valid subject the composer does its
        // work in spite of the options.
        EXPECT_GE(length_, 0);
        EXPECT_LE(context_.stimmen[0].GetSize(), kMaxFormUnits);
        // The number of entries depends on the template alone, not on the options.
        EXPECT_EQ(entries_.GetSize(), 2);
        for (int v = 0; v < 4; ++v) {
            EXPECT_TRUE(
                InRange(context_.stimmen[static_cast<std::size_t>(v)], ranges_, context_.tonleiter, v))
                << v;
        }
    }
}

} // namespace
