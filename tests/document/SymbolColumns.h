// The harmony symbols of a score read by the onsets the layout puts them at, and a small harmonised
// chorale whose re-barring cuts a rest where no voice has an onset.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/values/Tonart.h"
#include "model/xml/XMLConverter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// The times at which an element with a length starts in some voice: the columns that take a symbol.
inline std::vector<int> OnsetTimes(const CVarnelDoc& doc) {
    std::set<int> onsets;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int time = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const int length = doc.GetNotePause(v, i).length;
            if (length > 0) {
                onsets.insert(time);
                time += length;
            }
        }
    }
    return {onsets.begin(), onsets.end()};
}

/// The onset of symbol n: the first onset at or after the layout position the last layout pass gave it
/// (the score length past the last onset).
inline int SymbolOnsetOf(const CVarnelDoc& doc, int n) {
    int line = 0;
    int x = 0;
    int level = 0;
    doc.GetFunktionLayout(n, line, x, level);
    return doc.GetTimeAtLayout(line, x);
}

/// One symbol as the file stores it, without its drawing row (which a modulation before it moves).
struct ColumnSymbol {
    std::string stored;
    int key = 0;
    bool empty = true;
    bool operator==(const ColumnSymbol&) const = default;
};

/// How a failure message shows a symbol: its key index, then "empty" or its stored fields.
inline void PrintTo(const ColumnSymbol& symbol, std::ostream* out) {
    *out << "key " << symbol.key << " " << (symbol.empty ? std::string("empty") : symbol.stored);
}

inline ColumnSymbol ColumnSymbolAt(const CVarnelDoc& doc, int n) {
    std::unique_ptr<CAbstractFunktion> symbol = doc.GetFunktion(n).Clone(false);
    symbol->level = 0;
    return {XMLConverter::WriteElement(symbol->WriteXML().get(), 0), symbol->key.GetIndex(),
            symbol->IsEmpty()};
}

/// The row as the window shows it after a layout pass: the symbols of each onset in row order, and the
/// symbols the layout puts past the last onset.
struct SymbolColumns {
    std::map<int, std::vector<ColumnSymbol>> byOnset;
    std::vector<ColumnSymbol> pastTheEnd;
};

/// Reads the row by the layout positions the last layout pass gave the symbols.
inline SymbolColumns ReadSymbolColumns(const CVarnelDoc& doc) {
    const std::vector<int> onsets = OnsetTimes(doc);
    const std::set<int> isOnset(onsets.begin(), onsets.end());
    SymbolColumns columns;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        const int time = SymbolOnsetOf(doc, n);
        if (isOnset.contains(time)) {
            columns.byOnset[time].push_back(ColumnSymbolAt(doc, n));
        } else {
            columns.pastTheEnd.push_back(ColumnSymbolAt(doc, n));
        }
    }
    return columns;
}

/// Lays the score out as the window does: every onset gets a symbol (empty ones appended, no undo step).
inline void LayOutLikeTheWindow(CVarnelDoc& doc, ScoreLayouter& layouter) {
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    doc.AddFunktionenForOnsets();
    layouter.LayoutScore(doc);
    const std::vector<int> onsets = OnsetTimes(doc);
    if (!onsets.empty() && !ReadSymbolColumns(doc).byOnset.contains(onsets.back())) {
        doc.FillFunktionenUpTo(doc.GetFunktionCount());
        layouter.LayoutScore(doc);
    }
    doc.SetBusy(wasBusy);
}

/// The letter (0 C .. 6 B) of a key's tonic.
inline int TonicLetter(const Tonart& key) {
    // A sharp more moves the major tonic a fifth (four letters) up; the minor tonic is its sixth degree.
    return (((key.accidentals * 4) % 7 + 7) % 7 + (key.minor != 0 ? 5 : 0)) % 7;
}

/// The name of a jazz symbol by its root's letter and its suffix ("G", "Am"), "(empty)" for an empty
/// symbol; with `withKey` followed by "@" and the letter of its key's tonic where that is not C major.
inline std::string ChordName(const CVarnelDoc& doc, int n, bool withKey) {
    static constexpr char kLetters[] = "CDEFGAB";
    const CAbstractFunktion& symbol = doc.GetFunktion(n);
    const auto* jazz = dynamic_cast<const CFunktionJazz*>(&symbol);
    const int tonic = TonicLetter(symbol.key);
    std::string name = "(empty)";
    if (jazz != nullptr && !jazz->IsEmpty() && jazz->jazz_base >= 1 && jazz->jazz_base <= 7) {
        name = std::string(1, kLetters[(tonic + jazz->jazz_base - 1) % 7]) + jazz->jazz_info1;
    }
    if (withKey && symbol.key != Tonart()) {
        name += std::string("@") + kLetters[tonic];
    }
    return name;
}

/// "onset:symbol" for every onset of the score, the onset in quarters, after a layout pass: an onset
/// without a symbol shows "(empty)", the symbols of a key pair stand joined by "/", and symbols past the
/// last onset follow as "+" and their count.
inline std::string ChordList(const CVarnelDoc& doc, bool withKeys = false) {
    std::map<int, std::string> names;
    int pastTheEnd = 0;
    const std::vector<int> onsets = OnsetTimes(doc);
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        const int time = SymbolOnsetOf(doc, n);
        if (!std::binary_search(onsets.begin(), onsets.end(), time)) {
            ++pastTheEnd;
            continue;
        }
        std::string& name = names[time];
        name += (name.empty() ? "" : "/") + ChordName(doc, n, withKeys);
    }
    std::string list;
    for (const int onset : onsets) {
        const auto name = names.find(onset);
        list += (list.empty() ? "" : " ") + std::to_string(onset / 12) + ":" +
                (name == names.end() ? std::string("(empty)") : name->second);
    }
    return pastTheEnd > 0 ? list + " +" + std::to_string(pastTheEnd) : list;
}

/// A four-part chorale of four 4/4 bars under jazz symbols in C major, one on each of its twelve onsets:
/// 0:C 1:F 2:G 3:C 4:F 5:G 7:C 8:Am 9:C 10:G 12:G 15:C (in quarters). The soprano rests on beats 2 and
/// 3 of the second bar (a half rest from quarter 5 to 7), while the other voices hold a half note: a bar
/// line at quarter 6 (3/4) cuts the rest where no voice has an onset. No undo step.
inline void WriteChoraleWithAHalfRest(CVarnelDoc& doc) {
    constexpr int kQuarter = 12;
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    doc.SetTimeSignature(4, 4);
    // Quarters per element; 0 in the soprano's list stands for the half rest.
    const std::vector<int> lower = {1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1};
    const int lines[CVarnelDoc::kVoiceCount] = {14, 11, 13, 9};
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (std::size_t k = 0; k < lower.size(); ++k) {
            const int length = lower[k] * kQuarter;
            const bool rest = v == 0 && k == 5;
            doc.AppendNotePause(v, CNotePause(rest ? CNotePause::kRest : 0, 0, rest ? 0 : lines[v] + (k % 3),
                                              length, false, 0));
        }
    }
    for (unsigned int t = 48; t <= 192; t += 48) {
        doc.InsertTaktstrich(t, CTaktstrich::kPlain, false);
    }
    // Root degree and suffix of C, F, G, C, F, G, C, Am, C, G, G, C.
    const std::pair<int, const char*> chords[] = {{1, ""}, {4, ""},  {5, ""}, {1, ""}, {4, ""}, {5, ""},
                                                  {1, ""}, {6, "m"}, {1, ""}, {5, ""}, {5, ""}, {1, ""}};
    for (const auto& [root, suffix] : chords) {
        auto symbol = std::make_unique<CFunktionJazz>();
        symbol->jazz_base = static_cast<int8_t>(root);
        symbol->jazz_info1 = suffix;
        doc.AppendFunktion(std::move(symbol));
    }
    doc.SetBusy(wasBusy);
    doc.ApplyAccidentals(0);
}

/// The chorale's chords as ChordList gives them.
inline const char* const kChoraleChords = "0:C 1:F 2:G 3:C 4:F 5:G 7:C 8:Am 9:C 10:G 12:G 15:C";
