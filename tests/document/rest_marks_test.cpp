// The marks of rests that the document's operations split, merge or write again: a fermata stays where
// its rest ended, a volta where its rest began, and one Undo gives the score back.
#include "document/NoteClipboard.h"
#include "tests/document/FermataEnds.h"
#include "tests/document/MarkedScore.h"
#include "tests/document/ScoreEditFixture.h"
#include "tests/document/UndoneState.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A voice as text, one token per sounding element: "n" for a note, "r" for a rest, the length, then
/// "f" for a fermata, "v" and the number for a volta, "t" and the triplet state for a triplet member.
std::string VoiceText(const CVarnelDoc& doc, int v) {
    std::string text;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.length <= 0) {
            continue;
        }
        text += text.empty() ? "" : " ";
        text += (e.IsRest() ? "r" : "n") + std::to_string(e.length);
        text += e.fermata != 0 ? "f" : "";
        text += e.volta != 0 ? "v" + std::to_string(e.volta) : "";
        text += e.triplet != 0 ? "t" + std::to_string(e.triplet) : "";
    }
    return text;
}

/// Appends the elements of `text` (as VoiceText writes them) to voice v, without a snapshot.
void AppendVoice(CVarnelDoc& doc, int v, const std::string& text) {
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        std::istringstream in(token);
        const char kind = static_cast<char>(in.get());
        int length = 0;
        in >> length;
        CNotePause e(kind == 'r' ? CNotePause::kRest : 0, 0, kind == 'r' ? 0 : 10, length, false, 0);
        for (char mark = 0; in.get(mark);) {
            if (mark == 'f') {
                e.fermata = 1;
            } else if (mark == 'v') {
                in >> e.volta;
            } else if (mark == 't') {
                in >> e.triplet;
            }
        }
        doc.AppendNotePause(v, e);
    }
}

/// Re-barring, as "Reset Barlines" of the time signature page does it: the regular bar lines are drawn
/// again from the upbeat, and the rests are split at them and merged within the bars.
TEST_F(DocumentTest, ReBarringKeepsTheFermatasAndVoltasOfTheRestsItSplitsAndMerges) {
    struct Case {
        const char* name;
        int numerator;
        int upbeat; ///< in units
        int voice;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"a phrase ending on a rest across the bar line keeps its fermata on the last piece", 4, 0, 0,
         "n12 n12 n12 r24f n36 r12f", "n12 n12 n12 r12 r12f n36 r12f"},
        {"with an upbeat", 4, 12, 2, "n12 n24 r36f n48", "n12 n24 r24 r12f n48"},
        {"a rest that is not split keeps its fermata", 3, 0, 1, "n24 r12f n36", "n24 r12f n36"},
        {"a run of rests merged ends where the rest with the fermata ended", 4, 0, 3, "n12 r12 r12f r12 n48",
         "n12 r24f r12 n48"},
        {"a rest's volta stays on its first piece", 4, 0, 0, "n24 r48v1 n24", "n24 r24v1 r24 n24"},
        {"a run of rests merged begins where the rest with the volta began", 4, 0, 1, "n12 r12 r12v2 r12 n48",
         "n12 r12 r24v2 n48"},
        {"a rest across two bar lines keeps its fermata on the last piece", 2, 0, 0, "n12 r48f n12",
         "n12 r12 r24 r12f n12"},
        {"rests after a note over several bars stay in their bars", 2, 0, 2, "n48 r24 r24f n24",
         "n48 r24 r24f n24"},
        {"rests of a triplet group are neither split nor merged", 4, 0, 0, "n24 n18 n4t1 r4t2 r4t3 n42",
         "n24 n18 n4t1 r4t2 r4t3 n42"},
        {"rests of a triplet group at the end of a bar are not merged", 4, 0, 1, "n36 n4t1 r4t2 r4t3 n48",
         "n36 n4t1 r4t2 r4t3 n48"},
        {"a run of rests that no values write exactly stays as it is", 4, 0, 3, "n41 r6 r1 n48",
         "n41 r6 r1 n48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->OnNewDocument();
        doc->SetBusy(true);
        doc->SetTimeSignature(c.numerator, 4);
        AppendVoice(*doc, c.voice, c.before);
        doc->SetBusy(false);
        doc->ApplyAccidentals(0); // the pitches follow the staff lines, as after any refresh
        const std::string before = UndoneState(*doc);

        doc->MakeRegularBarLines(doc->GetBarLength48(), c.upbeat);
        EXPECT_EQ(VoiceText(*doc, c.voice), c.after);
        const std::string after = UndoneState(*doc);

        doc->Undo();
        EXPECT_EQ(StateDifference(UndoneState(*doc), before), "") << "undone";
        doc->Redo();
        EXPECT_EQ(StateDifference(UndoneState(*doc), after), "") << "redone";
    }
}

/// A voice at its capacity has no room for the pieces of a rest across a bar line: the rest stays whole
/// with its fermata rather than losing the piece that finds no room, and its time; one element fewer and
/// the rest is split.
TEST_F(DocumentTest, ReBarringAFullVoiceKeepsTheRestItHasNoRoomToSplit) {
    for (const int count : {CVarnelDoc::kVoiceCapacity, CVarnelDoc::kVoiceCapacity - 1}) {
        doc->OnNewDocument();
        doc->SetBusy(true);
        // Notes up to a quarter before a bar line, then a half rest across it.
        const int first = 3 + (((36 - 3 * (count - 1)) % 48) + 48) % 48;
        doc->AppendNotePause(0, CNotePause(0, 0, 10, first, false, 0));
        for (int i = 2; i < count; ++i) {
            doc->AppendNotePause(0, CNotePause(0, 0, 10, 3, false, 0));
        }
        ASSERT_EQ(doc->GetVoiceLength(0) % 48, 36) << count;
        doc->AppendNotePause(0, CNotePause(CNotePause::kRest, 0, 0, 24, true, 0));
        ASSERT_EQ(doc->GetNotePauseCount(0), count);
        doc->SetBusy(false);
        const int length = doc->GetVoiceLength(0);

        doc->MakeRegularBarLines(48, 0);
        const int last = doc->GetNotePauseCount(0) - 1;
        EXPECT_EQ(doc->GetVoiceLength(0), length) << count;
        EXPECT_EQ(FermataEnds(*doc, 0), std::vector<int>{length}) << count;
        EXPECT_EQ(doc->GetNotePause(0, last).length, count == CVarnelDoc::kVoiceCapacity ? 24 : 12) << count;
    }
}

/// The times at which the elements of voice v that carry a volta begin, in time order.
std::vector<int> VoltaStarts(const CVarnelDoc& doc, int v) {
    std::vector<int> starts;
    int time = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.volta != 0 && e.length > 0) {
            starts.push_back(time);
        }
        time += std::max(e.length, 0);
    }
    return starts;
}

/// The notes of voice v as onset and length, in time order: what a change of the bar lines or of the key
/// leaves as it was (a key change moves the pitches).
std::vector<std::pair<int, int>> NoteSpans(const CVarnelDoc& doc, int v) {
    std::vector<std::pair<int, int>> spans;
    int time = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.length > 0 && !e.IsRest()) {
            spans.emplace_back(time, e.length);
        }
        time += std::max(e.length, 0);
    }
    return spans;
}

/// What stays with an element whatever an edit does to the time around it: rest or note, and its marks.
struct Marked {
    bool rest = false;
    int fermata = 0;
    int volta = 0;
    bool operator==(const Marked&) const = default;
};

std::vector<Marked> MarkedElements(const std::vector<CNotePause>& elements) {
    std::vector<Marked> marked;
    for (const CNotePause& e : elements) {
        if (e.length > 0) {
            marked.push_back({e.IsRest(), e.fermata, e.volta});
        }
    }
    return marked;
}

std::vector<Marked> MarkedElements(const CVarnelDoc& doc, int v) {
    std::vector<CNotePause> elements;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        elements.push_back(doc.GetNotePause(v, i));
    }
    return MarkedElements(elements);
}

/// The blocks of elements that, put into `before` (`inserted` true) or taken out of it, give `after`:
/// one for each place where that works (equal elements beside a block make several), none when no
/// single block does.
std::vector<std::vector<Marked>> BlocksBetween(const std::vector<Marked>& before,
                                               const std::vector<Marked>& after, bool inserted) {
    const std::vector<Marked>& longer = inserted ? after : before;
    const std::vector<Marked>& shorter = inserted ? before : after;
    std::vector<std::vector<Marked>> blocks;
    if (longer.size() < shorter.size()) {
        return blocks;
    }
    const std::size_t size = longer.size() - shorter.size();
    for (std::size_t p = 0; p <= shorter.size(); ++p) {
        if (p > 0 && !(longer[p - 1] == shorter[p - 1])) {
            break;
        }
        if (std::equal(shorter.begin() + static_cast<std::ptrdiff_t>(p), shorter.end(),
                       longer.begin() + static_cast<std::ptrdiff_t>(p + size))) {
            blocks.emplace_back(longer.begin() + static_cast<std::ptrdiff_t>(p),
                                longer.begin() + static_cast<std::ptrdiff_t>(p + size));
        }
    }
    return blocks;
}

/// The seeds of the invariant below: each takes some 100 ms under the sanitizers.
constexpr unsigned kSeeds = 48;

class RestMarksTest : public ScoreEditTest {
protected:
    RestMarksTest() { ClearClipboard(); }
    ~RestMarksTest() override { ClearClipboard(); }

    /// Per voice: where its fermatas end, where its voltas begin, and where its notes lie.
    struct Times {
        std::vector<int> fermataEnds;
        std::vector<int> voltaStarts;
        std::vector<std::pair<int, int>> notes;
        bool operator==(const Times&) const = default;
    };

    Times TimesOf(int v) const { return {FermataEnds(*doc, v), VoltaStarts(*doc, v), NoteSpans(*doc, v)}; }

    /// The rule of the edits that keep every time: per voice, the fermatas end, the voltas begin and
    /// the notes lie where they did.
    std::function<void(const std::string&)> KeepsTimes() {
        std::vector<Times> was;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            was.push_back(TimesOf(v));
        }
        return [this, was](const std::string& name) {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                const Times now = TimesOf(v);
                EXPECT_EQ(now.fermataEnds, was[v].fermataEnds) << name << ": the fermatas of voice " << v;
                EXPECT_EQ(now.voltaStarts, was[v].voltaStarts) << name << ": the voltas of voice " << v;
                EXPECT_EQ(now.notes, was[v].notes) << name << ": the notes of voice " << v;
            }
        };
    }

    /// The rule of the edits that move time: per voice, every mark stays on its note or rest, which comes
    /// in the order it did; `Edit` says what else an edit may do to a voice's elements.
    enum class Edit { kNone, kCut, kPaste };
    std::function<void(const std::string&)> KeepsMarksOnTheirElements(Edit edit) {
        std::vector<std::vector<Marked>> was;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            was.push_back(MarkedElements(*doc, v));
        }
        return [this, was, edit](const std::string& name) {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                const std::vector<Marked> now = MarkedElements(*doc, v);
                if (edit == Edit::kNone) {
                    EXPECT_TRUE(now == was[v]) << name << ": the marks of voice " << v;
                    continue;
                }
                const std::vector<std::vector<Marked>> blocks =
                    BlocksBetween(was[v], now, edit == Edit::kPaste);
                EXPECT_FALSE(blocks.empty()) << name << ": voice " << v << " differs by more than one block";
                if (edit == Edit::kPaste && !blocks.empty()) {
                    EXPECT_TRUE(
                        std::any_of(blocks.begin(), blocks.end(),
                                    [&](const std::vector<Marked>& block) { return IsPasted(v, block); }))
                        << name << ": what was pasted into voice " << v;
                }
            }
        };
    }

    /// Whether `block` is what a paste puts into voice v: the clipboard's elements for it with their
    /// marks, then plain rests.
    bool IsPasted(int v, const std::vector<Marked>& block) const {
        std::vector<Marked> copied;
        const auto& slots = GetNoteClipboard().slots;
        for (std::size_t s = 0; s < slots.size(); ++s) {
            if (slots[s].voice >= 0 && slots[s].voice < CVarnelDoc::kVoiceCount &&
                pasteTarget_ + static_cast<int>(s) == v) {
                copied = MarkedElements(slots[s].notes);
            }
        }
        if (block.size() < copied.size() || !std::equal(copied.begin(), copied.end(), block.begin())) {
            return false;
        }
        return std::all_of(block.begin() + static_cast<std::ptrdiff_t>(copied.size()), block.end(),
                           [](const Marked& e) {
                               return e == Marked{true, 0, 0};
                           });
    }

    /// The layout position of a random element of a random voice (the opening when the score is empty).
    std::pair<int, int> RandomPlace(MarkedScore& score) const {
        const int v = score.Pick(0, CVarnelDoc::kVoiceCount - 1);
        if (doc->GetNotePauseCount(v) == 0) {
            return {0, 0};
        }
        int line = 0;
        int x = 0;
        doc->GetNoteLayout(v, score.Pick(0, doc->GetNotePauseCount(v) - 1), line, x);
        return {line, x};
    }

    /// A random range of voices and a random stretch of the layout, ordered.
    struct Range {
        int firstVoice;
        int lastVoice;
        std::pair<int, int> from;
        std::pair<int, int> to;
    };
    Range RandomRange(MarkedScore& score) const {
        const int first = score.Pick(0, 3);
        Range range{first, score.Pick(0, 1) == 0 ? 3 : score.Pick(first, 3), RandomPlace(score),
                    RandomPlace(score)};
        if (range.to < range.from) {
            std::swap(range.from, range.to);
        }
        range.to.second += 1;
        return range;
    }

    int pasteTarget_ = 0;
};

// Every document operation that splits, merges or writes rests again keeps their fermatas where they
// ended and their voltas where they began, over seeded scores in several metres with upbeats, marks on
// notes and rests of every voice: re-barring ("Reset Barlines"), a key and time signature change as the
// document options make it, and the spacing pass keep every time; cut, paste, scaling the note values
// and making or dissolving triplets move time, and keep every mark on its element. One Undo per snapshot
// taken gives the score back exactly.
TEST_F(RestMarksTest, EveryEditKeepsTheFermatasAndVoltasOfRestsAndNotes) {
    for (unsigned seed = 0; seed < kSeeds && !HasFailure(); ++seed) {
        const std::string of = " (seed " + std::to_string(seed) + ")";
        MarkedScore score = NewScore(seed);
        const int upbeat = score.Pick(0, 1) == 0 ? score.upbeat : 3 * score.Pick(0, 31);
        Check(
            "Reset Barlines" + of, [&] { doc->MakeRegularBarLines(doc->GetBarLength48(), upbeat); },
            KeepsTimes());

        score = NewScore(seed);
        Check(
            "key and time signature" + of,
            [&] {
                doc->ChangeKey(Tonart(score.Pick(-7, 7), score.Pick(0, 1) == 1), score.Pick(-1, 1));
                const int newUpbeat = score.PickMetre(*doc);
                doc->MakeRegularBarLines(doc->GetBarLength48(), newUpbeat);
            },
            KeepsTimes());

        score = NewScore(seed);
        Check(
            "spacing" + of, [&] { doc->AutoSpaces(nullptr); }, KeepsTimes());

        score = NewScore(seed);
        const Range cut = RandomRange(score);
        Check(
            "cut" + of,
            [&] {
                doc->DeleteRange(cut.firstVoice, cut.lastVoice, cut.from.first, cut.from.second, cut.to.first,
                                 cut.to.second);
            },
            KeepsMarksOnTheirElements(Edit::kCut));

        score = NewScore(seed);
        const Range copy = RandomRange(score);
        doc->CopyRange(copy.firstVoice, copy.lastVoice, copy.from.first, copy.from.second, copy.to.first,
                       copy.to.second);
        pasteTarget_ = score.Pick(0, 1) == 0 ? copy.firstVoice : score.Pick(0, 3);
        const std::pair<int, int> at = RandomPlace(score);
        Check(
            "paste" + of, [&] { doc->PasteRange(pasteTarget_, at.first, at.second); },
            KeepsMarksOnTheirElements(Edit::kPaste));

        score = NewScore(seed);
        const Range scaled = RandomRange(score);
        const int direction = score.Pick(0, 1) == 0 ? -1 : 1;
        Check(
            "scale" + of,
            [&] {
                doc->ScaleDurations(scaled.firstVoice, scaled.lastVoice, scaled.from.first,
                                    scaled.from.second, scaled.to.first, scaled.to.second, direction);
            },
            KeepsMarksOnTheirElements(Edit::kNone));

        // Making or dissolving a triplet group takes no snapshot of its own (the view's command takes
        // none): only its rule is checked.
        score = NewScore(seed);
        const int v = score.Pick(0, CVarnelDoc::kVoiceCount - 1);
        const int count = doc->GetNotePauseCount(v);
        const int from = score.Pick(0, std::max(count - 1, 0));
        const int to = score.Pick(from, std::max(count - 1, from));
        const auto rule = KeepsMarksOnTheirElements(Edit::kNone);
        doc->SetTriplet(v, from, to, score.Pick(0, 1) == 0);
        rule("triplet" + of);
    }
}

} // namespace
