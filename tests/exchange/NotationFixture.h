// Test fixture for the notation format: a score laid out by bars, the written tree and its read-back.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/notation/VoiceMappingProvider.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "tests/document/DocumentFixture.h"
#include "tests/exchange/SoundingNotes.h"
#include "tests/exchange/WrittenSpans.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

/// Lays a score out `barsPerSystem` bars to a system, so that every system starts on a bar line:
/// an element at time t stands at x = 100 + 2 × (t - the system's start), a bar line that ends a
/// system at 496, the others at their time's x. The k-th symbol stands at the k-th onset of the
/// score (first come, first served, as the layout pass fills the symbol row). Place-holders stand one
/// unit before their onset's x.
class BarSystemsLayouter : public ScoreLayouter {
public:
    int barsPerSystem = 2;

    void LayoutScore(CVarnelDoc& doc) override {
        std::vector<int> starts = {0}; // start time of every system
        for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
            if ((i + 1) % barsPerSystem == 0) {
                starts.push_back(static_cast<int>(doc.GetTaktstrichTime(i)));
            }
        }
        const auto place = [&starts](int t, int& line, int& x) {
            line = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
            x = 100 + 2 * (t - starts[static_cast<std::size_t>(line)]);
        };
        std::vector<int> onsets;
        int lastLine = 0;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            int t = 0;
            for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
                int line = 0;
                int x = 0;
                place(t, line, x);
                const int length = doc.GetNotePause(v, i).length;
                doc.SetNoteLayout(v, i, line, length > 0 ? x : x - 1);
                lastLine = std::max(lastLine, line);
                if (length > 0) {
                    onsets.push_back(t);
                }
                t += std::max(length, 0);
            }
        }
        for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
            int line = 0;
            int x = 0;
            place(static_cast<int>(doc.GetTaktstrichTime(i)) - 1, line, x);
            doc.SetTaktstrichLayout(i, line, (i + 1) % barsPerSystem == 0 ? kLineWidthLimit : x + 2);
        }
        std::sort(onsets.begin(), onsets.end());
        onsets.erase(std::unique(onsets.begin(), onsets.end()), onsets.end());
        for (int n = 0; n < doc.GetFunktionCount(); ++n) {
            int line = 0;
            int x = 0;
            place(n < static_cast<int>(onsets.size()) ? onsets[static_cast<std::size_t>(n)] : 100000, line,
                  x);
            doc.SetFunktionLayout(n, line, x, 0);
        }
        doc.SetMaxLine(lastLine);
    }
};

/// Maps staff 0 to soprano and alto and staff 1 to tenor and bass, as the two-staff layout writes
/// them; records what the reader announced.
class StaffPairsProvider : public VoiceMappingProvider {
public:
    struct Announced {
        int staff;
        std::string layout;
        std::string instrument;
        int voice;
        int note = 0;
        bool bassClef = false;
        bool operator==(const Announced&) const = default;
    };

    void SetSourceName(const std::string& name) override { source = name; }
    void AddVoice(const NotationSourceVoice& voice) override {
        announced.push_back(
            {voice.staff, voice.layout, voice.instrument, voice.voice, voice.note, voice.bassClef});
    }
    bool GetMapping(std::map<int, int>& mapping) override {
        mapping = answer;
        return accept;
    }

    std::string source;
    std::vector<Announced> announced;
    std::map<int, int> answer = {{0, 0}, {1, 1}, {100, 2}, {101, 3}};
    bool accept = true;
};

/// A score laid out two bars to a system, with helpers that write it and read it back.
class NotationTest : public DocumentTest {
protected:
    NotationTest() { doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory); }

    /// Appends notes of voice v without snapshots: (pitch above the key's tonic, staff line, length).
    void Note(int v, int pitch, int line, int length, int accidental = 0) {
        doc->SetBusy(true);
        AddNote(v, pitch, line, length, accidental);
        doc->SetBusy(false);
    }
    void Rest(int v, int length) {
        doc->SetBusy(true);
        AddRest(v, length);
        doc->SetBusy(false);
    }
    /// Plain bar lines every `bar` units up to `end`, the last one final.
    void Bars(int bar, int end) {
        doc->SetBusy(true);
        for (int t = bar; t <= end; t += bar) {
            doc->InsertTaktstrich(static_cast<unsigned>(t),
                                  t + bar > end ? CTaktstrich::kFinal : CTaktstrich::kPlain, false);
        }
        doc->SetBusy(false);
    }

    /// Appends the four voices' elements: (staff line, length), a line of -1 giving a rest.
    void Voices(const std::vector<std::vector<std::pair<int, int>>>& voices) {
        for (std::size_t v = 0; v < voices.size(); ++v) {
            for (const auto& [line, length] : voices[v]) {
                if (line < 0) {
                    Rest(static_cast<int>(v), length);
                } else {
                    Note(static_cast<int>(v), 0, line, length);
                }
            }
        }
    }

    /// Sixteen quarters in the alto; in the soprano thirteen quarters, a triplet group of eighths that
    /// the quarter-note layout of TestLayouter breaks at the end of a system, and a dotted half; bar lines
    /// every bar up to 192.
    void FillBrokenTripletScore() {
        for (int k = 0; k < 16; ++k) {
            Note(1, 0, 8, 12);
        }
        for (int k = 0; k < 13; ++k) {
            Note(0, 0, 8, 12);
        }
        for (int k = 0; k < 3; ++k) {
            Note(0, 2, 9, 4);
        }
        doc->GetNotePause(0, 13).triplet = CNotePause::kTripletFirst;
        doc->GetNotePause(0, 14).triplet = CNotePause::kTripletInner;
        doc->GetNotePause(0, 15).triplet = CNotePause::kTripletLast;
        Note(0, 0, 8, 36);
        Bars(48, 192);
    }

    /// Function-theory symbols T and D in C major, then T and D in G major (a modulation between
    /// symbols 1 and 2); `seventh` adds a seventh to the dominants, raised in G.
    void SymbolsWithModulation(bool seventh = false) {
        const Tonart c;
        const Tonart g(1, false);
        StoreFunction(*doc, 0, c, {.function_type = CFunktionStandard::kTonic});
        StoreFunction(
            *doc, 1, c,
            {.function_type = CFunktionStandard::kDominant, .z1 = static_cast<uint8_t>(seventh ? 7 : 0)});
        StoreFunction(*doc, 2, g, {.function_type = CFunktionStandard::kTonic});
        StoreFunction(*doc, 3, g,
                      {.function_type = CFunktionStandard::kDominant,
                       .z1 = static_cast<uint8_t>(seventh ? 7 : 0),
                       .alt1 = static_cast<uint8_t>(seventh ? 2 : 1)});
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
    }

    /// One bar of quarters in four voices, meant to be laid out by `TestLayouter` (where a modulation's
    /// two symbols share a column), with jazz symbols as a composed score keeps a modulation: C in C major;
    /// on the second beat an empty symbol in C and D7 in G major; G in G major on the third beat.
    void ModulationAtOneOnset() {
        for (int v = 0; v < 4; ++v) {
            for (int k = 0; k < 4; ++k) {
                Note(v, 0, v == 0 ? 10 : v == 1 ? 8 : v == 2 ? 16 : 13, 12);
            }
        }
        Bars(48, 48);
        const Tonart c;
        const Tonart g(1, false);
        doc->SetFunktionJazz(0, c, 1, 0, "", "", 0, 0);
        doc->SetFunktionJazz(1, c, 0, 0, "", "", 0, 0);
        doc->SetFunktionJazz(2, g, 5, 0, "7", "", 0, 0);
        doc->SetFunktionJazz(3, g, 1, 0, "", "", 0, 0);
        doc->SetFunktionDisplayMode(CVarnelDoc::kJazz);
    }

    std::unique_ptr<XMLNode> Tree(bool symbols = false) { return BuildNotationTree(*doc, false, symbols); }

    /// The written tree as file text and parsed back, as the reader gets it.
    static std::unique_ptr<XMLNode> Reparse(const XMLNode& tree) {
        return XMLConverter::Parse(XMLConverter::Write(&tree, true));
    }

    /// Reads a tree into a new document with the staff-pair mapping, or the one given.
    std::unique_ptr<CVarnelDoc> ReadBack(const XMLNode& tree, const std::map<int, int>& mapping = {
                                                                  {0, 0}, {1, 1}, {100, 2}, {101, 3}}) {
        auto read = std::make_unique<CVarnelDoc>();
        read->OnNewDocument();
        read->SetBusy(true);
        StaffPairsProvider provider;
        provider.answer = mapping;
        ReadNotationScore(*read, *Reparse(tree), &provider);
        read->SetBusy(false);
        return read;
    }

    BarSystemsLayouter layouter;
    ScopedScoreLayouter useLayouter{&layouter};
};

/// The `noteObjects` of one voice (0-3) in system n of a written tree.
inline const XMLNode* NoteObjectsOf(const XMLNode& tree, int system, int v) {
    const XMLNode* systems = tree.FindChild("systems");
    const std::vector<const XMLNode*> all = systems->FindChildren("system");
    if (system >= static_cast<int>(all.size())) {
        return nullptr;
    }
    const std::vector<const XMLNode*> staves =
        all[static_cast<std::size_t>(system)]->FindChild("staves")->FindChildren("staff");
    const std::vector<const XMLNode*> voices =
        staves[static_cast<std::size_t>(v / 2)]->FindChild("voices")->FindChildren("voice");
    return voices[static_cast<std::size_t>(v % 2)]->FindChild("noteObjects");
}

inline std::string AttributeOr(const XMLNode* node, const char* name, const char* fallback = "") {
    const std::string* value = node != nullptr ? node->GetAttribute(name) : nullptr;
    return value != nullptr ? *value : fallback;
}

/// A `chord`, `rest` or `barline` in short: "1/4 C5 ~begin", "rest 1/2", "rest 1 church", "| end".
inline std::string Describe(const XMLNode& element) {
    const std::string& name = element.GetName();
    if (name == "barline") {
        return "|" + (element.HasAttribute("type") ? " " + AttributeOr(&element, "type") : std::string());
    }
    if (name != "chord" && name != "rest") {
        return name;
    }
    const XMLNode* duration = element.FindChild("duration");
    std::string text = (name == "rest" ? "rest " : "") + AttributeOr(duration, "base");
    if (duration->HasAttribute("dots")) {
        text += ".";
    }
    if (duration->FindChild("tuplet") != nullptr) {
        text += " 3";
    }
    if (element.FindChild("display") != nullptr) {
        text += " church";
    }
    if (const XMLNode* heads = element.FindChild("heads")) {
        const XMLNode* head = heads->FindChild("head");
        text += " " + AttributeOr(head, "pitch");
        if (const XMLNode* alter = head->FindChild("alter")) {
            text += " alter " + AttributeOr(alter, "step") + (head->HasAttribute("showalways") ? "!" : "");
        }
        if (const XMLNode* tie = head->FindChild("tie")) {
            text += std::string(" ~") + (tie->HasAttribute("end") ? "end" : "") +
                    (tie->HasAttribute("begin") ? "begin" : "");
        }
    }
    if (element.FindChild("beam") != nullptr) {
        text += " beam";
    }
    return text;
}

/// The chords, rests and bar lines of a `noteObjects`, described.
inline std::vector<std::string> DescribeVoice(const XMLNode* noteObjects) {
    std::vector<std::string> out;
    if (noteObjects == nullptr) {
        return out;
    }
    for (int i = 0; i < noteObjects->GetChildCount(); ++i) {
        const XMLNode* child = noteObjects->GetChild(i)->AsElement();
        if (child != nullptr && child->GetName() != "clefSign" && child->GetName() != "keySign" &&
            child->GetName() != "timeSign") {
            out.push_back(Describe(*child));
        }
    }
    return out;
}

/// Every text object's content under a node, in document order.
inline void CollectTexts(const XMLNode& node, std::vector<const XMLNode*>& texts) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (const XMLNode* child = node.GetChild(i)->AsElement()) {
            if (child->GetName() == "text") {
                texts.push_back(child);
            } else {
                CollectTexts(*child, texts);
            }
        }
    }
}
