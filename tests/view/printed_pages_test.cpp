// Printed pages: the pass for one printed page draws that page as the screen shows it, and nothing of
// another page, whatever mark stands at the page's end or start.
#include "tests/view/LayoutFixture.h"
#include "tests/view/PrintedPages.h"
#include "tests/view/TripletScores.h"

#include <functional>
#include <iostream>
#include <random>

namespace {

using printedpages::CallsByPage;
using printedpages::DrawnCall;
using printedpages::InsideItsPage;

class PrintedPagesTest : public LayoutTest {
protected:
    /// A window over every page with everything the screen alone shows switched on: place-holders,
    /// the background, every parallels mark, a marking over several pages and a symbol marked green.
    static LayoutSettings Screen() {
        LayoutSettings settings = MarkedOnScreen(31, 0, 120, 3, 300);
        settings.placeholdersVisible = true;
        settings.background = true;
        settings.parallelsLevel = 3;
        settings.markedSymbol = 2;
        return settings;
    }

    /// The settings the view prints page `page` with: the screen's, without the window.
    static LayoutSettings Printing(int page) {
        LayoutSettings settings = Screen();
        settings.hasWindow = false;
        settings.printing = true;
        settings.printedPage = page;
        return settings;
    }

    static std::string Listed(const std::vector<std::string>& calls) {
        std::string text;
        for (std::size_t k = 0; k < calls.size() && k < 8; ++k) {
            text += "\n  " + calls[k];
        }
        if (calls.size() > 8) {
            text += "\n  ... " + std::to_string(calls.size() - 8) + " more";
        }
        return text;
    }

    /// The screen draws each call inside one page; each printed page draws exactly the screen's calls
    /// on that page, less those the screen alone makes. Returns the pages printed.
    int ExpectEachPageAsOnScreen(const std::string& what) {
        const int height = doc->GetSystemDistance() + 2 * doc->GetStaffDistance() + 240;
        const LayoutResult screen = Record(Screen());
        // After a last system that its columns fill, the screen shows an empty one for the notes to
        // come; paper ends without it.
        if (const std::size_t empty =
                recording.find("system " + std::to_string(screen.lastColumnSystem + 1) + "\n");
            empty != std::string::npos) {
            recording.erase(empty);
        }
        for (const auto& [page, calls] : CallsByPage(recording, height, false)) {
            for (const DrawnCall& call : calls) {
                if (!printedpages::ScreenOnly(call.call)) {
                    EXPECT_TRUE(InsideItsPage(call, height))
                        << what << ": on the screen, across pages: " << call.call;
                }
            }
        }
        const std::map<int, std::vector<DrawnCall>> onScreen = CallsByPage(recording, height, true);
        const int pages = screen.lastColumnSystem / 2 + 1;
        for (int page = 1; page <= pages; ++page) {
            Record(Printing(page));
            std::vector<std::string> printed;
            std::vector<std::string> outside;
            for (const auto& [at, calls] : CallsByPage(recording, height, false)) {
                for (const DrawnCall& call : calls) {
                    printed.push_back(call.call);
                    if (at != page || !InsideItsPage(call, height)) {
                        outside.push_back(call.call);
                    }
                }
            }
            std::sort(printed.begin(), printed.end());
            std::vector<std::string> shown;
            if (const auto found = onScreen.find(page); found != onScreen.end()) {
                for (const DrawnCall& call : found->second) {
                    shown.push_back(call.call);
                }
            }
            EXPECT_TRUE(outside.empty()) << what << ", page " << page << " of " << pages
                                         << ": printed outside the page" << Listed(outside);
            std::vector<std::string> missing;
            std::vector<std::string> extra;
            std::set_difference(shown.begin(), shown.end(), printed.begin(), printed.end(),
                                std::back_inserter(missing));
            std::set_difference(printed.begin(), printed.end(), shown.begin(), shown.end(),
                                std::back_inserter(extra));
            EXPECT_TRUE(missing.empty() && extra.empty())
                << what << ", page " << page << " of " << pages << ": on the screen, not printed"
                << Listed(missing) << "\nprinted, not on the screen" << Listed(extra);
        }
        return pages;
    }
};

/// The score of the report: soprano eighth triplets over bass quarters on three pages.
TEST_F(PrintedPagesTest, TripletsOfTheNextPageStayOffThePrintedOne) {
    FillTriplets(*doc, 30);
    LayoutScore(*doc);
    ASSERT_EQ(ExpectEachPageAsOnScreen("three pages of triplets"), 3);
    // Page 1 alone: its brackets and numerals, none of page 2's (at x 529 and more).
    Record(Printing(1));
    for (const std::string& call : Calls("glyph large 249 ")) {
        std::istringstream in(call.substr(16));
        double x = 0.0;
        in >> x;
        EXPECT_LT(x, 529.0) << call;
    }
}

/// A score of four voices in eighths with a bar line every bar of 4/4, on three pages and more.
void FillEighths(CVarnelDoc& doc, int bars) {
    doc.SetBusy(true);
    constexpr int kBaseLines[] = {16, 11, 17, 11};
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int k = 0; k < 8 * bars; ++k) {
            doc.InsertNote(v, k, 0, 0, kBaseLines[v] + k % 3, 6, false, 0);
        }
    }
    for (int t = 48; t <= 48 * bars; t += 48) {
        doc.InsertTaktstrich(static_cast<unsigned>(t), CTaktstrich::kPlain, false);
    }
    doc.SetBusy(false);
}

/// A mark put at element i (of a voice) and whether it then lies across the end of a page.
struct PageEndCase {
    const char* what;
    std::function<void(CVarnelDoc&, int)> apply;
    std::function<bool(const CVarnelDoc&, int)> acrossPages;
};

int PageOfElement(const CVarnelDoc& doc, int v, int i) {
    int line = -1;
    int x = -1;
    doc.GetNoteLayout(v, i, line, x);
    return line / 2 + 1;
}

int PageOfSymbol(const CVarnelDoc& doc, int n) {
    int line = -1;
    int x = -1;
    int row = -1;
    doc.GetFunktionLayout(n, line, x, row);
    return line / 2 + 1;
}

/// Element i and element i + d of voice v lie on different pages.
std::function<bool(const CVarnelDoc&, int)> Across(int v, int d) {
    return [v, d](const CVarnelDoc& doc, int i) {
        return PageOfElement(doc, v, i) != PageOfElement(doc, v, i + d);
    };
}

/// Element i of voice v as ChangeNote takes it.
struct NoteFields {
    int pitch = 0;
    int accidental = 0;
    int line = 0;
    int length = 0;
    bool fermata = false;
};

NoteFields ReadNote(const CVarnelDoc& doc, int v, int i) {
    NoteFields note;
    doc.GetNote(v, i, note.pitch, note.accidental, note.line, note.length, note.fermata);
    return note;
}

/// Element i + 1 of voice v takes the pitch of element i, so that a tie may join them.
void SameLineAsNext(CVarnelDoc& doc, int v, int i) {
    const NoteFields first = ReadNote(doc, v, i);
    const NoteFields next = ReadNote(doc, v, i + 1);
    doc.ChangeNote(v, i + 1, first.pitch, first.accidental, first.line, next.length, next.fermata);
}

void WithFermata(CVarnelDoc& doc, int v, int i) {
    const NoteFields note = ReadNote(doc, v, i);
    doc.ChangeNote(v, i, note.pitch, note.accidental, note.line, note.length, true);
}

/// Symbols i and i + 1 with content and an annotation in colour, and a modulation before symbol
/// `modulation`. The row is laid out before the annotation: a pass that fills the row clears them.
void AnnotatedSymbolsAndModulation(CVarnelDoc& doc, int i, int modulation) {
    doc.SetFunktionStandard(i, std::nullopt, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    doc.SetFunktionStandard(i + 1, std::nullopt, 5, 0, 0, 0, 7, 0, 0, 0, 0);
    for (int n = modulation; n < doc.GetFunktionCount(); ++n) {
        doc.SetFunktionKey(n, Tonart(2, false));
    }
    LayoutScore(doc);
    doc.SetFunktionAnnotation(i, i + 1, "cadence", 0xFF008000u, 1);
}

/// Each mark that joins notes or stands in a column, put where it meets the end of page 1 (or of
/// page 2): the printed pages draw it as the screen does, each page its own part.
TEST_F(PrintedPagesTest, EachKindOfMarkAtTheEndAndStartOfAPage) {
    const std::vector<PageEndCase> cases = {
        {"triplet above the soprano", [](CVarnelDoc& d, int i) { d.SetTriplet(0, i, i + 2, true); },
         Across(0, 2)},
        {"triplet below the alto", [](CVarnelDoc& d, int i) { d.SetTriplet(1, i, i + 2, true); },
         Across(1, 2)},
        {"beamed triplet of the tenor",
         [](CVarnelDoc& d, int i) {
             d.SetTriplet(2, i, i + 2, true);
             d.SetBeam(2, i, true);
             d.SetBeam(2, i + 1, true);
         },
         Across(2, 2)},
        {"soprano beam", [](CVarnelDoc& d, int i) { d.SetBeam(0, i, true); }, Across(0, 1)},
        {"bass beam of three",
         [](CVarnelDoc& d, int i) {
             d.SetBeam(3, i, true);
             d.SetBeam(3, i + 1, true);
         },
         Across(3, 2)},
        {"soprano tie",
         [](CVarnelDoc& d, int i) {
             SameLineAsNext(d, 0, i);
             d.SetTie(0, i, true);
         },
         Across(0, 1)},
        {"alto tie",
         [](CVarnelDoc& d, int i) {
             SameLineAsNext(d, 1, i);
             d.SetTie(1, i, true);
         },
         Across(1, 1)},
        {"crossing line from an alto whole note above the soprano",
         [](CVarnelDoc& d, int i) { d.ChangeNote(1, i, 0, 0, 22, 48, false); }, Across(1, 1)},
        {"voltas",
         [](CVarnelDoc& d, int i) {
             d.SetNoteVolta(0, i, 1);
             d.SetNoteVolta(0, i + 1, 2);
         },
         Across(0, 1)},
        {"fermatas",
         [](CVarnelDoc& d, int i) {
             for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                 WithFermata(d, v, i);
                 WithFermata(d, v, i + 1);
             }
         },
         Across(0, 1)},
        // Symbols i and i + 1 end page 1 and begin page 2; a modulation puts symbols i + 1 and i + 2
        // with the new key's name into page 2's first column, or symbols i - 1 and i into page 1's last.
        {"symbols with annotations and a modulation at the page's start",
         [](CVarnelDoc& d, int i) { AnnotatedSymbolsAndModulation(d, i, i + 2); },
         [](const CVarnelDoc& d, int i) { return PageOfSymbol(d, i) != PageOfSymbol(d, i + 1); }},
        {"symbols with annotations and a modulation at the page's end",
         [](CVarnelDoc& d, int i) { AnnotatedSymbolsAndModulation(d, i, i); },
         [](const CVarnelDoc& d, int i) { return PageOfSymbol(d, i) != PageOfSymbol(d, i + 1); }},
        {"bar-line labels",
         [](CVarnelDoc& d, int i) {
             const int bar = i / 8;
             d.SetTaktLabel(bar, "Fine");
             d.SetTaktLabel(bar + 1, "B");
         },
         Across(0, 8)},
    };
    for (const PageEndCase& c : cases) {
        for (const int pageEnd : {1, 2}) {
            NewScore();
            FillEighths(*doc, 14);
            LayoutScore(*doc);
            int last = 0;
            while (PageOfElement(*doc, 0, last + 1) <= pageEnd) {
                ++last;
            }
            bool placed = false;
            // The mark changes lengths and so the breaks: try the elements around the page's end until
            // the mark lies across it.
            for (int i = std::max(0, last - 12); i <= last + 2 && !placed; ++i) {
                NewScore();
                FillEighths(*doc, 14);
                LayoutScore(*doc);
                c.apply(*doc, i);
                LayoutScore(*doc);
                if (!c.acrossPages(*doc, i)) {
                    continue;
                }
                placed = true;
                const int pages = ExpectEachPageAsOnScreen(std::string(c.what) + " at the end of page " +
                                                           std::to_string(pageEnd) + " (element " +
                                                           std::to_string(i) + ")");
                EXPECT_GE(pages, 3);
            }
            EXPECT_TRUE(placed) << c.what << ": never across the end of page " << pageEnd;
            if (HasFailure()) {
                return;
            }
        }
    }
}

/// A seeded score of three to eight pages and four voices: beamed eighths and sixteenths, triplets
/// (beamed or not, with rests), ties, notes split at bar lines, whole notes that cross the other voice
/// of their staff, rests, place-holders, fermatas, voltas, colours, note annotations; bar lines of
/// every type with labels; a title; symbols of the display form with modulations, empty ones and
/// annotations in colour. No figured bass (its symbols read the positions of the pass before).
class PrintedScore {
public:
    explicit PrintedScore(unsigned seed) : random_(seed) {}

    void Fill(CVarnelDoc& doc) {
        constexpr int kModes[] = {CVarnelDoc::kFunctionTheory, CVarnelDoc::kRomanNumerals,
                                  CVarnelDoc::kChordDegrees, CVarnelDoc::kJazz};
        doc.SetFunktionDisplayMode(kModes[Pick(0, 3)]);
        constexpr std::pair<int, int> kMetres[] = {{4, 4}, {3, 4}, {6, 8}, {2, 4}};
        const auto [numerator, denominator] = kMetres[Pick(0, 3)];
        doc.SetTimeSignature(numerator, denominator);
        doc.SetKey(Tonart(Pick(-4, 4), Pick(0, 1) == 1));
        if (Pick(0, 2) != 0) {
            doc.SetScoreTitle("Printed pages " + std::to_string(Pick(1, 99)));
        }
        const int bar = doc.GetBarLength48();
        const int end = bar * Pick(8, 16);
        doc.SetBusy(true);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            FillVoice(doc, v, end);
        }
        for (int t = bar; t <= end; t += bar) {
            constexpr int kTypes[] = {CTaktstrich::kPlain,     CTaktstrich::kPlain,
                                      CTaktstrich::kPlain,     CTaktstrich::kPlain,
                                      CTaktstrich::kDouble,    CTaktstrich::kRepeatBegin,
                                      CTaktstrich::kRepeatEnd, CTaktstrich::kRepeatEndBegin};
            doc.InsertTaktstrich(static_cast<unsigned>(t),
                                 t == end ? CTaktstrich::kFinal : kTypes[Pick(0, 7)], false);
        }
        for (int b = 0; b < doc.GetTaktstrichCount(); ++b) {
            if (Pick(0, 5) == 0) {
                doc.SetTaktLabel(b, Pick(0, 1) == 0 ? "Fine" : "B" + std::to_string(b));
            }
        }
        doc.SetBusy(false);
        LayoutScore(doc);
        FillSymbols(doc);
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    /// A staff line around the middle of voice v's range: voices of one staff overlap, so that they
    /// cross.
    int Line(int v) {
        constexpr int kLow[] = {13, 8, 14, 7};
        return kLow[v] + Pick(0, 7);
    }

    int Colour() {
        constexpr int kColours[] = {0, 0, 0, 0x008000, 0x808000, 0x800080, 0x008080};
        return kColours[Pick(0, 6)];
    }

    void Note(CVarnelDoc& doc, int v, int length, int line) {
        const int i = doc.GetNotePauseCount(v);
        doc.InsertNote(v, i, 0, Pick(0, 9) == 0 ? 1 : 0, line, length, Pick(0, 12) == 0,
                       v == 0 && Pick(0, 15) == 0 ? Pick(1, 2) : 0);
        doc.SetNoteColour(v, i, Colour());
        if (Pick(0, 20) == 0) {
            doc.SetNoteAnnotation(v, i, "note " + std::to_string(i));
        }
    }

    void FillVoice(CVarnelDoc& doc, int v, int end) {
        constexpr int kLengths[] = {3, 6, 9, 12, 18, 24, 36, 48};
        int time = 0;
        while (time < end) {
            const int first = doc.GetNotePauseCount(v);
            const int kind = Pick(0, 11);
            if (kind <= 2) {
                // Beamed eighths, a pair of sixteenths among them now and then.
                const int count = Pick(2, 4);
                for (int k = 0; k < count; ++k) {
                    const bool sixteenths = Pick(0, 3) == 0;
                    Note(doc, v, sixteenths ? 3 : 6, Line(v));
                    if (sixteenths) {
                        Note(doc, v, 3, Line(v));
                    }
                }
                for (int k = first; k + 1 < doc.GetNotePauseCount(v); ++k) {
                    doc.SetBeam(v, k, true);
                }
            } else if (kind <= 4) {
                const int length = Pick(0, 2) == 0 ? 12 : 6;
                for (int k = 0; k < 3; ++k) {
                    if (Pick(0, 7) == 0) {
                        doc.InsertRest(v, doc.GetNotePauseCount(v), length);
                    } else {
                        Note(doc, v, length, Line(v));
                    }
                }
                doc.SetTriplet(v, first, first + 2, true);
                if (length == 6 && Pick(0, 1) == 0) {
                    doc.SetBeam(v, first, true);
                    doc.SetBeam(v, first + 1, true);
                }
            } else if (kind == 5) {
                const int line = Line(v);
                Note(doc, v, kLengths[Pick(2, 5)], line);
                Note(doc, v, kLengths[Pick(1, 4)], line);
                doc.SetTie(v, first, true);
            } else if (kind == 6) {
                Note(doc, v, 48, Line(v));
            } else if (kind == 7) {
                doc.InsertRest(v, first, kLengths[Pick(1, 6)]);
            } else if (kind == 8 && Pick(0, 3) == 0) {
                doc.InsertPlaceholder(v, first);
            } else {
                Note(doc, v, kLengths[Pick(1, 7)], Line(v));
            }
            time = 0;
            for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
                time += std::as_const(doc).GetNotePause(v, i).length;
            }
        }
    }

    void FillSymbols(CVarnelDoc& doc) {
        const int count = doc.GetFunktionCount();
        for (int n = 0; n < count; ++n) {
            const int roll = Pick(0, 9);
            if (roll < 3) {
                doc.SetFunktionJazz(n, std::nullopt, Pick(1, 7), 0, Pick(0, 1) == 0 ? "maj7" : "m7",
                                    Pick(0, 1) == 0 ? "9" : "", 0, 0);
            } else if (roll < 8) {
                doc.SetFunktionStandard(n, std::nullopt, Pick(1, 6), 0, 0, 0, Pick(0, 1) * 7, 0, 0, 0, 0);
            }
        }
        // Stretches in other keys: a modulation into each and out of it.
        for (int k = Pick(1, 6); k > 0; --k) {
            const Tonart key(Pick(-3, 3), Pick(0, 1) == 1);
            const int first = Pick(0, count - 1);
            for (int n = first; n < std::min(count, first + Pick(2, 12)); ++n) {
                doc.SetFunktionKey(n, key);
            }
        }
        // The modulations take more symbols; the row is filled before the annotations, which a pass
        // that fills the row clears.
        LayoutScore(doc);
        for (int k = Pick(0, 4); k > 0; --k) {
            const int first = Pick(0, count - 1);
            constexpr std::uint32_t kHighlights[] = {0xFF008000u, 0xFFC06000u, 0xFF000000u};
            doc.SetFunktionAnnotation(first, std::min(count - 1, first + Pick(0, 3)), "cadence",
                                      kHighlights[Pick(0, 2)], 1);
        }
    }

    std::mt19937 random_;
};

/// What the generated scores held where pages meet.
struct PageEnds {
    int scores = 0;
    int pages = 0;
    int triplets = 0; ///< triplet groups with members on two pages
    int beams = 0;    ///< beam groups with notes on two pages
    int ties = 0;     ///< ties from one page to the next
    int voltas = 0;   ///< on the last or first element of a page
    int fermatas = 0;
    int modulations = 0; ///< in the first or last column of a page
};

void CountPageEnds(const CVarnelDoc& doc, PageEnds& ends) {
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const int count = doc.GetNotePauseCount(v);
        for (int i = 0; i + 1 < count; ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            const bool pageEnd = PageOfElement(doc, v, i) != PageOfElement(doc, v, i + 1);
            ends.triplets += pageEnd && element.IsTriplet() && doc.GetNotePause(v, i + 1).IsTriplet() &&
                             !doc.GetNotePause(v, i + 1).IsTripletStart();
            ends.beams += pageEnd && element.beam != 0;
            ends.ties += pageEnd && element.tie != 0;
            const CNotePause& next = doc.GetNotePause(v, i + 1);
            ends.voltas += pageEnd && (element.volta != 0 || next.volta != 0);
            ends.fermatas += pageEnd && (element.fermata != 0 || next.fermata != 0);
        }
    }
    // A modulation puts symbols n and n + 1 into one column: the first of a page, or its last.
    for (int n = 1; n + 2 < doc.GetFunktionCount(); ++n) {
        ends.modulations +=
            doc.IsModulationAfter(n) && (PageOfSymbol(doc, n - 1) != PageOfSymbol(doc, n) ||
                                         PageOfSymbol(doc, n + 1) != PageOfSymbol(doc, n + 2));
    }
}

TEST_F(PrintedPagesTest, GeneratedScoresPrintEachPageAsOnScreen) {
    PageEnds ends;
    for (unsigned seed = 0; seed < 20; ++seed) {
        NewScore();
        PrintedScore(seed).Fill(*doc);
        ends.pages += ExpectEachPageAsOnScreen("seed " + std::to_string(seed));
        ++ends.scores;
        CountPageEnds(*doc, ends);
        if (HasFailure()) {
            return;
        }
    }
    std::cout << ends.scores << " scores, " << ends.pages << " pages; across page ends: " << ends.triplets
              << " triplets, " << ends.beams << " beams, " << ends.ties << " ties, " << ends.voltas
              << " voltas, " << ends.fermatas << " fermatas, " << ends.modulations << " modulations\n";
    EXPECT_GE(ends.pages, 60);
    EXPECT_GE(ends.triplets, 5);
    EXPECT_GE(ends.beams, 10);
    EXPECT_GE(ends.ties, 5);
    EXPECT_GE(ends.voltas, 2);
    EXPECT_GE(ends.fermatas, 5);
    EXPECT_GE(ends.modulations, 2);
}

} // namespace
