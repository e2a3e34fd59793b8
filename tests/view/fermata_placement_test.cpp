// Where the layout pass draws fermatas: a note drawn as tied pieces (cut at a bar line, also at the
// bar line that ends a system) carries its fermata over the piece where it ends, and a rest over
// itself, once, on the screen and on the printed pages alike.
#include "tests/exchange/GeneratedScores.h"
#include "tests/view/LayoutFixture.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/MusicGlyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A glyph as a recording holds it: the system it is drawn on, its code and its point.
struct DrawnGlyph {
    int system = -1;
    int code = 0;
    double x = 0.0;
    double y = 0.0;
};

/// The large-font glyphs of a recording by their colour, in drawing order.
std::map<Argb, std::vector<DrawnGlyph>> GlyphsByColour(const std::string& recording) {
    std::map<Argb, std::vector<DrawnGlyph>> glyphs;
    std::istringstream in(recording);
    int system = -1;
    for (std::string line; std::getline(in, line);) {
        int index = 0;
        DrawnGlyph glyph;
        unsigned colour = 0;
        if (std::sscanf(line.c_str(), "system %d", &index) == 1) {
            system = index;
        } else if (std::sscanf(line.c_str(), "glyph large %d %lf %lf #%x", &glyph.code, &glyph.x, &glyph.y,
                               &colour) == 4) {
            glyph.system = system;
            glyphs[colour].push_back(glyph);
        }
    }
    return glyphs;
}

bool IsNoteHead(int code) {
    return (code >= glyph::kHalfNote && code <= glyph::kSixteenthNote + 1) || code == glyph::kWholeNote;
}

bool IsRestSign(int code) {
    return code >= glyph::kWholeRest && code <= glyph::kSixteenthRest;
}

bool IsFermata(int code) {
    return code == glyph::kFermataAbove || code == glyph::kFermataBelow;
}

/// Where one element's heads (or its rest) and fermatas are drawn.
struct ElementMarks {
    std::vector<DrawnGlyph> heads;
    std::vector<DrawnGlyph> fermatas;
};

ElementMarks MarksOf(const std::vector<DrawnGlyph>& glyphs) {
    ElementMarks marks;
    for (const DrawnGlyph& glyph : glyphs) {
        if (IsNoteHead(glyph.code) || IsRestSign(glyph.code)) {
            marks.heads.push_back(glyph);
        } else if (IsFermata(glyph.code)) {
            marks.fermatas.push_back(glyph);
        }
    }
    return marks;
}

/// The x of the note or rest a sign is drawn for: heads stand 2.85 units left of it, a whole note
/// 4.85, a rest at it.
double NoteXOfHead(const DrawnGlyph& head) {
    return IsRestSign(head.code) ? head.x : head.x + (head.code == glyph::kWholeNote ? 4.85 : 2.85);
}

/// What is wrong with the fermata marks of element `index` of voice v ("" when nothing): a note or
/// rest with a fermata has one, over (voices 0 and 2) or under the last of its heads or its rest, and
/// any other element none.
std::string FermataFault(const CVarnelDoc& doc, int v, int index, const ElementMarks& marks) {
    const CNotePause& element = doc.GetNotePause(v, index);
    std::ostringstream fault;
    fault << "voice " << v << ", element " << index << " (length " << element.length << ", "
          << marks.heads.size() << " heads): ";
    const std::size_t wanted = element.fermata != 0 && element.length > 0 ? 1 : 0;
    if (marks.fermatas.size() != wanted) {
        fault << marks.fermatas.size() << " fermatas drawn instead of " << wanted;
        return fault.str();
    }
    if (wanted == 0) {
        return {};
    }
    const DrawnGlyph& fermata = marks.fermatas.front();
    const DrawnGlyph& last = marks.heads.back();
    const int code = v % 2 == 0 ? glyph::kFermataAbove : glyph::kFermataBelow;
    if (fermata.code != code || fermata.system != last.system || fermata.x != NoteXOfHead(last) - 4.0) {
        fault << "the fermata at system " << fermata.system << ", x " << fermata.x
              << " instead of over its last piece at system " << last.system << ", x "
              << NoteXOfHead(last) - 4.0;
        return fault.str();
    }
    return {};
}

/// Scores whose every element has a colour of its own, so that a recording tells which element each
/// sign belongs to.
class FermataPlacementTest : public LayoutTest {
protected:
    static int ColourOf(int v, int index) { return (v + 1) << 16 | (index + 1); }

    void ColourEveryElement() {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                doc->SetNoteColour(v, i, ColourOf(v, i));
            }
        }
    }

    ElementMarks MarksOfElement(const std::map<Argb, std::vector<DrawnGlyph>>& glyphs, int v,
                                int index) const {
        const auto found = glyphs.find(drawing::ElementColour(ColourOf(v, index)));
        return found != glyphs.end() ? MarksOf(found->second) : ElementMarks{};
    }

    /// A new score in the metre with notes of `lengths` in voice v, the one at `fermata` with a
    /// fermata (a rest when `rest`), and bar lines every bar: where the pass on the screen draws that
    /// element's signs.
    ElementMarks RecordVoice(int numerator, int denominator, int v, const std::vector<int>& lengths,
                             int fermata, bool rest) {
        NewScore();
        doc->SetTimeSignature(numerator, denominator);
        int total = 0;
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            if (rest && static_cast<int>(k) == fermata) {
                AddRest(v, lengths[k]);
            } else {
                AppendNotes(*doc, v, 1, lengths[k]);
            }
            total += lengths[k];
        }
        doc->GetNotePause(v, fermata).fermata = 1;
        AddBarLines(doc->GetBarLength48(), total);
        ColourEveryElement();
        Record(WholeScoreOnScreen());
        return MarksOfElement(GlyphsByColour(recording), v, fermata);
    }
};

/// A note over a bar line, with its fermata, among quarters.
struct SplitCase {
    const char* name;
    int numerator;
    int denominator;
    int voice;
    std::vector<int> lengths; ///< the voice's elements; the one at `fermata` carries a fermata
    int fermata;
};

TEST_F(FermataPlacementTest, TheFermataOfANoteCutAtABarLineStandsOverThePieceWhereItEnds) {
    const SplitCase cases[] = {
        {"a half note on beat 3 of a 3/4 bar, soprano", 3, 4, 0, {12, 12, 24, 12, 12}, 2},
        {"a half note on beat 3 of a 3/4 bar, alto", 3, 4, 1, {12, 12, 24, 12, 12}, 2},
        {"a half note on beat 3 of a 3/4 bar, tenor", 3, 4, 2, {12, 12, 24, 12, 12}, 2},
        {"a half note on beat 3 of a 3/4 bar, bass", 3, 4, 3, {12, 12, 24, 12, 12}, 2},
        {"a whole note from beat 4 of a 4/4 bar", 4, 4, 0, {12, 12, 12, 48, 12}, 3},
        {"a dotted quarter over the bar line of a 2/4 bar", 2, 4, 1, {12, 6, 18, 12}, 2},
    };
    for (const SplitCase& c : cases) {
        const ElementMarks marks =
            RecordVoice(c.numerator, c.denominator, c.voice, c.lengths, c.fermata, false);
        EXPECT_EQ(marks.heads.size(), 2u) << c.name << ": the note is drawn in two tied pieces";
        EXPECT_EQ(FermataFault(*doc, c.voice, c.fermata, marks), "") << c.name;
    }
}

/// A rest with its fermata, among quarters.
struct RestCase {
    const char* name;
    int numerator;
    int voice;
    std::vector<int> lengths; ///< the voice's elements, the one at `rest` a rest with a fermata
    int rest;
};

TEST_F(FermataPlacementTest, ARestShowsItsFermataOverItself) {
    const RestCase cases[] = {
        {"a quarter rest at the end of a 4/4 bar, soprano", 4, 0, {12, 12, 12, 12, 48}, 3},
        {"a half rest, alto", 4, 1, {12, 12, 24, 48}, 2},
        {"an eighth rest, tenor", 4, 2, {12, 6, 6, 24, 48}, 2},
        {"a rest that fills a 3/4 bar, bass", 3, 3, {36, 36, 36}, 1},
        {"a rest that fills a 4/4 bar, soprano", 4, 0, {48, 48, 48}, 1},
    };
    for (const RestCase& c : cases) {
        const ElementMarks marks = RecordVoice(c.numerator, 4, c.voice, c.lengths, c.rest, true);
        EXPECT_EQ(marks.heads.size(), 1u) << c.name << ": the rest is drawn";
        EXPECT_EQ(FermataFault(*doc, c.voice, c.rest, marks), "") << c.name;
    }
}

/// What the generated scores held, and where.
struct FermataSpace {
    int scores = 0;
    int fermatas = 0;
    int cutOverBarLines = 0;   ///< fermata notes drawn in pieces
    int cutOverSystemEnds = 0; ///< of them, with pieces on two systems
    int overPageEnds = 0;      ///< of them, with pieces on two pages
    int onRests = 0;
};

/// Scores of long notes in short and common metres (pick-ups, triplet groups, rests, fermatas on
/// about a third of the long notes and of the rests), forty bars each so that many notes cross a
/// system's end: every element's fermata is drawn once, over the last of its pieces or over its rest,
/// on the screen and on the printed pages, and no element without a fermata has one.
TEST_F(FermataPlacementTest, EveryFermataOnceOverThePieceWhereItsNoteEnds) {
    FermataSpace space;
    const std::pair<int, int> metres[] = {{3, 8}, {2, 4}, {5, 8}, {6, 8}, {3, 4}, {4, 4}};
    for (const auto& [numerator, denominator] : metres) {
        for (const int pickup : {0, 9}) {
            for (int k = 0; k < 2; ++k) {
                const auto seed = static_cast<unsigned>(space.scores++);
                NewScore();
                generated::FillLongNoteScore(*doc, seed, numerator, denominator, pickup, true, true, 40);
                ColourEveryElement();
                const std::string what = std::to_string(numerator) + "/" + std::to_string(denominator) +
                                         " pick-up " + std::to_string(pickup) + " seed " +
                                         std::to_string(seed);
                const LayoutResult screen = Record(WholeScoreOnScreen());
                const auto onScreen = GlyphsByColour(recording);
                std::map<Argb, std::vector<DrawnGlyph>> printed;
                for (int page = 1; page <= screen.lastSystem / 2 + 1; ++page) {
                    LayoutSettings printing;
                    printing.printing = true;
                    printing.printedPage = page;
                    Record(printing);
                    for (auto& [colour, glyphs] : GlyphsByColour(recording)) {
                        printed[colour].insert(printed[colour].end(), glyphs.begin(), glyphs.end());
                    }
                }
                for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                    for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                        const ElementMarks marks = MarksOfElement(onScreen, v, i);
                        EXPECT_EQ(FermataFault(*doc, v, i, marks), "") << what << ", on the screen";
                        EXPECT_EQ(FermataFault(*doc, v, i, MarksOfElement(printed, v, i)), "")
                            << what << ", printed";
                        if (doc->GetNotePause(v, i).fermata == 0 || marks.heads.empty()) {
                            continue;
                        }
                        ++space.fermatas;
                        space.onRests += doc->GetNotePause(v, i).IsRest();
                        const int first = marks.heads.front().system;
                        const int last = marks.heads.back().system;
                        space.cutOverBarLines += marks.heads.size() > 1;
                        space.cutOverSystemEnds += first != last;
                        space.overPageEnds += first / 2 != last / 2;
                    }
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
    EXPECT_EQ(space.scores, 24);
    EXPECT_GE(space.cutOverBarLines, 200);
    EXPECT_GE(space.cutOverSystemEnds, 30);
    EXPECT_GE(space.overPageEnds, 10);
    EXPECT_GE(space.onRests, 50);
    std::cout << space.fermatas << " fermatas, " << space.cutOverBarLines << " on notes drawn in pieces, "
              << space.cutOverSystemEnds << " of them over a system's end, " << space.overPageEnds
              << " over a page's end, " << space.onRests << " on rests\n";
}

} // namespace
