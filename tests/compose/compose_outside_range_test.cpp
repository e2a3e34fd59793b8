// The compose commands on part of a score: what lies outside the command's range stays as it was (every
// note, tie, fermata, bar line and harmony symbol, key pairs included), the voices a command leaves alone
// sound as before inside it too, the melody's phrases end where they ended, every fermata stands on the
// last piece of its note, and one Undo gives the score back exactly.
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "engine/context/Satzkontext.h"
#include "forms/accompaniment/Begleitpatternliste.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/score/CNotePause.h"
#include "model/values/KeyTables.h"
#include "model/values/Tonart.h"
#include "model/xml/XMLConverter.h"
#include "styles/Stilliste.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/document/DocumentFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kVoices = CVarnelDoc::kVoiceCount;
constexpr int kSoprano = 0;
constexpr int kTenor = 2;
constexpr int kBass = 3;
/// The marking mask of the soprano alone.
constexpr unsigned kSopranoMask = 1U;
/// The symbol row as the first marked voice.
constexpr int kSymbolRow = 4;

// ---- what a score holds, as the invariant compares it ----

/// Calls `take(element, onset, key, continues)` for each element of voice v that takes time: `key` is the
/// MIDI key (-1 silent) and `continues` says that the element goes on sounding the note before it (tied
/// from an equal one).
template <typename Take>
void WalkPieces(const CVarnelDoc& doc, int v, Take take) {
    bool tiedOn = false;
    int previousKey = -2;
    int onset = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        if (element.length <= 0) {
            continue;
        }
        const int key = element.IsRest() ? -1 : doc.ToAbsolutePitch(element.pitch) + 12;
        take(element, onset, key, tiedOn && key == previousKey && key >= 0);
        tiedOn = doc.GetTie(v, i);
        previousKey = key;
        onset += element.length;
    }
}

/// One time unit of a voice as it is heard: the MIDI key (-1 silent), whether a note begins there (a note
/// tied from an equal one begins nothing; rests begin nothing, a rest split in two sounds as one) and
/// whether the note or rest it belongs to carries a fermata on its last piece, where the fermata is
/// drawn over the held sound's end (one on an earlier piece counts for nothing: `FermatasTiedOn`).
struct HeardUnit {
    int key = -1;
    bool onset = false;
    bool fermata = false;
    bool operator==(const HeardUnit&) const = default;
};

std::vector<HeardUnit> Heard(const CVarnelDoc& doc, int v) {
    std::vector<HeardUnit> units;
    std::size_t noteStart = 0;
    WalkPieces(doc, v, [&](const CNotePause& element, int, int key, bool continues) {
        if (!continues) {
            noteStart = units.size();
        }
        for (int u = 0; u < element.length; ++u) {
            units.push_back({key, key >= 0 && !continues && u == 0, false});
        }
        for (std::size_t u = noteStart; u < units.size(); ++u) {
            units[u].fermata = element.fermata != 0;
        }
    });
    return units;
}

/// The onsets of the pieces of voice v that carry a fermata and are tied on to a piece of the same note:
/// a fermata stands on the last piece of a note split into tied pieces.
std::vector<int> FermatasTiedOn(const CVarnelDoc& doc, int v) {
    std::vector<int> onsets;
    std::optional<int> fermataBefore;
    WalkPieces(doc, v, [&](const CNotePause& element, int onset, int, bool continues) {
        if (continues && fermataBefore) {
            onsets.push_back(*fermataBefore);
        }
        fermataBefore = element.fermata != 0 ? std::optional<int>(onset) : std::nullopt;
    });
    return onsets;
}

/// The times at which the notes and rests of voice v that carry a fermata end: in the melody, where its
/// phrases end.
std::vector<int> FermataEnds(const CVarnelDoc& doc, int v) {
    std::vector<int> ends;
    WalkPieces(doc, v, [&](const CNotePause& element, int onset, int, bool) {
        if (element.fermata != 0) {
            ends.push_back(onset + element.length);
        }
    });
    return ends;
}

/// A fermata over every voice at each of the soprano's phrase ends, as chorales are printed: on the note
/// or rest of the alto, tenor and bass that ends where the soprano's fermata note ends (none where the
/// voice holds its note on over that end).
void FermatasOverEveryVoice(CVarnelDoc& doc) {
    const std::vector<int> ends = FermataEnds(doc, kSoprano);
    for (int v = kSoprano + 1; v < kVoices; ++v) {
        int time = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause e = doc.GetNotePause(v, i);
            time += std::max(e.length, 0);
            if (e.length <= 0 || doc.GetTie(v, i) ||
                std::find(ends.begin(), ends.end(), time) == ends.end()) {
                continue;
            }
            if (e.IsRest()) {
                doc.ChangeToRest(v, i, e.length, true);
            } else {
                doc.ChangeNote(v, i, e.pitch, e.accidental, e.line, e.length, true);
            }
        }
    }
}

/// Times as text, as "144 252 360".
std::string TimesText(const std::vector<int>& times) {
    std::string text;
    for (const int t : times) {
        text += (text.empty() ? "" : " ") + std::to_string(t);
    }
    return text;
}

/// A harmony symbol as the laid-out score shows it: its onset, key and stored fields.
struct ShownSymbol {
    int onset = 0;
    int key = 0;
    bool empty = false;
    std::string fields;
    bool operator==(const ShownSymbol&) const = default;
};

std::vector<ShownSymbol> Shown(const CVarnelDoc& doc) {
    std::vector<ShownSymbol> row;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        // The row a symbol is drawn on is the layout's (it alternates at each key change), not the symbol's.
        std::string fields = XMLConverter::WriteElement(doc.GetFunktion(n).WriteXML().get(), 0);
        if (const std::size_t level = fields.find("<level>"); level != std::string::npos) {
            fields.erase(level, fields.find("</level>", level) + 8 - level);
        }
        row.push_back(
            {SymbolOnset(doc, n), doc.GetFunktionKey(n).GetIndex(), doc.GetFunktion(n).IsEmpty(), fields});
    }
    return row;
}

/// A symbol for a failure message: its onset, its key and the fields it sets, as "at 360 G: jazz_base=1".
std::string Describe(const ShownSymbol& symbol) {
    Tonart key;
    key.SetIndex(symbol.key);
    std::string name = GetKeyNameOf(key);
    name.erase(0, name.find_first_not_of(' '));
    std::string text = "at " + std::to_string(symbol.onset) + " " + name + ":";
    if (symbol.empty) {
        return text + " empty";
    }
    const std::string& xml = symbol.fields;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        const std::size_t close = xml.find('>', at);
        const std::string tag = xml.substr(at + 1, close - at - 1);
        const std::size_t end = xml.find("</" + tag + ">", close);
        if (close == std::string::npos || tag.empty() || tag[0] == '/' || end == std::string::npos) {
            continue;
        }
        const std::string value = xml.substr(close + 1, end - close - 1);
        if (!value.empty() && value != "0" && value.find('<') == std::string::npos && tag != "modulation") {
            text += " " + tag + "=" + value;
        }
    }
    return text;
}

/// Every note with all its marks, every symbol and every bar line, as text: what one Undo must give back.
std::string ScoreText(const CVarnelDoc& doc) {
    std::ostringstream text;
    for (int v = 0; v < kVoices; ++v) {
        text << "voice " << v << ":";
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            text << " " << e.pitch << "/" << e.accidental << "/" << e.line << "/" << e.length << "/"
                 << int{e.beam} << int{e.tie} << int{e.fermata} << "/" << e.volta << "/" << e.triplet << "/"
                 << e.colour;
        }
        text << "\n";
    }
    for (const ShownSymbol& symbol : Shown(doc)) {
        text << "symbol " << Describe(symbol) << "\n";
    }
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        text << "bar line " << doc.GetTaktstrichTime(i) << "/" << doc.GetTaktstrichType(i) << "\n";
    }
    return text.str();
}

/// The bar lines outside [from, to) with their types.
std::vector<std::array<unsigned, 2>> BarLinesOutside(const CVarnelDoc& doc, int from, int to) {
    std::vector<std::array<unsigned, 2>> lines;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        const unsigned t = doc.GetTaktstrichTime(i);
        if (static_cast<int>(t) < from || static_cast<int>(t) > to) {
            lines.push_back({t, static_cast<unsigned>(doc.GetTaktstrichType(i))});
        }
    }
    return lines;
}

/// The score before a command, and the range the command was given.
struct Before {
    std::array<std::vector<HeardUnit>, kVoices> heard;
    std::vector<ShownSymbol> symbols;
    std::vector<std::array<unsigned, 2>> barLines;
    std::string text;
    std::array<std::vector<int>, kVoices> fermataEnds; ///< `FermataEnds` of every voice
    int from = 0;
    int to = 0;
};

Before Take(const CVarnelDoc& doc, int from, int to) {
    Before before;
    for (int v = 0; v < kVoices; ++v) {
        before.heard[static_cast<std::size_t>(v)] = Heard(doc, v);
    }
    before.symbols = Shown(doc);
    before.barLines = BarLinesOutside(doc, from, to);
    before.text = ScoreText(doc);
    for (int v = 0; v < kVoices; ++v) {
        before.fermataEnds[static_cast<std::size_t>(v)] = FermataEnds(doc, v);
    }
    before.from = from;
    before.to = to;
    return before;
}

/// The first differences between the score now and `before` outside [from, to), and in the voices in
/// `leftAlone` inside it too, and the phrase ends the `melody` voice lost or gained; empty when there are
/// none.
std::vector<std::string> Differences(const CVarnelDoc& doc, const Before& before,
                                     const std::set<int>& leftAlone, int melody) {
    std::vector<std::string> found;
    for (int v = 0; v < kVoices; ++v) {
        const std::vector<HeardUnit> now = Heard(doc, v);
        const std::vector<HeardUnit>& was = before.heard[static_cast<std::size_t>(v)];
        const std::size_t length = std::max(now.size(), was.size());
        for (std::size_t u = 0; u < length; ++u) {
            const bool inside = static_cast<int>(u) >= before.from && static_cast<int>(u) < before.to;
            if (inside && !leftAlone.contains(v)) {
                continue;
            }
            HeardUnit a = u < now.size() ? now[u] : HeardUnit{-2};
            const HeardUnit b = u < was.size() ? was[u] : HeardUnit{-2};
            // A note held over the range's end is struck again after it where the range now ends on
            // another pitch.
            if (static_cast<int>(u) == before.to && u > 0 && !b.onset && b.key >= 0 &&
                now[u - 1].key != b.key) {
                a.onset = b.onset;
            }
            if (!(a == b)) {
                found.push_back(
                    "voice " + std::to_string(v) + " unit " + std::to_string(u) + " (bar " +
                    std::to_string(u / 48 + 1) + "): key " + std::to_string(a.key) + " onset " +
                    std::to_string(a.onset) + " fermata " + std::to_string(a.fermata) + " instead of key " +
                    std::to_string(b.key) + " onset " + std::to_string(b.onset) + " fermata " +
                    std::to_string(b.fermata) + "; the unit before: key " +
                    std::to_string(u > 0 && u - 1 < now.size() ? now[u - 1].key : -3) + " instead of " +
                    std::to_string(u > 0 && u - 1 < was.size() ? was[u - 1].key : -3));
                break;
            }
        }
    }
    // The melody's phrases end where they ended, whatever notes the command writes there; every
    // voice's fermatas stand on the last pieces of their notes.
    const std::vector<int>& phraseEnds = before.fermataEnds[static_cast<std::size_t>(melody)];
    if (const std::vector<int> ends = FermataEnds(doc, melody); ends != phraseEnds) {
        found.push_back("the fermatas of the melody, voice " + std::to_string(melody) + ", end at " +
                        TimesText(ends) + " instead of " + TimesText(phraseEnds));
    }
    // A voice carries a fermata only on a note or rest that ends where one of its fermatas ended before:
    // none stands past a phrase end, in a voice the command rewrites too.
    for (int v = 0; v < kVoices; ++v) {
        const std::vector<int>& was = before.fermataEnds[static_cast<std::size_t>(v)];
        std::vector<int> stray;
        for (const int end : FermataEnds(doc, v)) {
            if (std::find(was.begin(), was.end(), end) == was.end()) {
                stray.push_back(end);
            }
        }
        if (!stray.empty()) {
            found.push_back("voice " + std::to_string(v) + " has fermatas ending at " + TimesText(stray) +
                            ", where none of its fermatas ended before (" + TimesText(was) + ")");
        }
    }
    for (int v = 0; v < kVoices; ++v) {
        if (const std::vector<int> tiedOn = FermatasTiedOn(doc, v); !tiedOn.empty()) {
            found.push_back("voice " + std::to_string(v) + " has a fermata on a piece tied on, at " +
                            TimesText(tiedOn));
        }
    }
    if (BarLinesOutside(doc, before.from, before.to) != before.barLines) {
        found.push_back("the bar lines outside the range differ");
    }
    // The row holds the symbols in time order: those before the range are its head, those after its tail.
    const std::vector<ShownSymbol> now = Shown(doc);
    // A column outside the range holds one symbol, or two where the key changes: a third one is drawn
    // over the first (the range's last column may take one, handing the key over).
    const auto crowded = [&before](const std::vector<ShownSymbol>& row) {
        std::map<int, int> columns;
        for (const ShownSymbol& symbol : row) {
            if (symbol.onset < before.from || symbol.onset >= before.to) {
                ++columns[symbol.onset];
            }
        }
        std::set<int> onsets;
        for (const auto& [onset, count] : columns) {
            if (count > 2) {
                onsets.insert(onset);
            }
        }
        return onsets;
    };
    for (const int onset : crowded(now)) {
        if (!crowded(before.symbols).contains(onset)) {
            found.push_back("the column at " + std::to_string(onset) + " holds more than two symbols");
        }
    }
    const auto head = [](const std::vector<ShownSymbol>& row, int from) {
        std::vector<ShownSymbol> part;
        for (const ShownSymbol& symbol : row) {
            if (symbol.onset < from) {
                part.push_back(symbol);
            }
        }
        return part;
    };
    const auto tail = [](const std::vector<ShownSymbol>& row, int to) {
        std::vector<ShownSymbol> part;
        for (const ShownSymbol& symbol : row) {
            if (symbol.onset >= to) {
                part.push_back(symbol);
            }
        }
        return part;
    };
    const std::vector<ShownSymbol> tailBefore = tail(before.symbols, before.to);
    const std::vector<ShownSymbol> tailNow = tail(now, before.to);
    // The one symbol that may go: an empty first symbol of a key pair at the range's end whose pair turns
    // to the key the range now ends in (the key no longer changes there).
    std::vector<ShownSymbol> redundantGone = tailBefore;
    const std::vector<ShownSymbol> headNow = head(now, before.to);
    if (tailBefore.size() >= 2 && !headNow.empty() && tailBefore[0].onset == before.to &&
        tailBefore[0].empty && tailBefore[1].onset == before.to && tailBefore[1].key != tailBefore[0].key &&
        tailBefore[1].key == headNow.back().key) {
        redundantGone.erase(redundantGone.begin());
    }
    for (const auto& [name, a, b] :
         {std::tuple{"before the range", head(now, before.from), head(before.symbols, before.from)},
          std::tuple{"after the range", tailNow, tailNow == redundantGone ? tailNow : tailBefore}}) {
        if (a != b) {
            std::string text = std::string("symbols ") + name + " differ:";
            std::size_t k = 0;
            while (k < a.size() && k < b.size() && a[k] == b[k]) {
                ++k;
            }
            text += " first at " + std::to_string(k) + ": " + (k < a.size() ? Describe(a[k]) : "none") +
                    " instead of " + (k < b.size() ? Describe(b[k]) : "none") + " (" +
                    std::to_string(a.size()) + " symbols instead of " + std::to_string(b.size()) + ")";
            found.push_back(text);
        }
    }
    return found;
}

// ---- the commands and their ranges ----

/// The view of the runs: the caret on a soprano element, a marking of soprano elements, and every dialog
/// answered with the range mode of the run, the soprano as melody and the command's own choices.
class RangeUi final : public BatchComposeUi {
public:
    ComposeMarking GetMarking() const override {
        return rangeMode == kRangeMarking ? marking : ComposeMarking{};
    }
    ComposeCaret GetCaret() const override { return {kSoprano, caretIndex}; }
    std::optional<KomposAnswer> ShowKompos(int, const KomposAnswer&) override {
        return KomposAnswer{rangeMode, kSoprano, harmonizeAgain};
    }
    std::optional<HarmanalyseAnswer> ShowHarmanalyse(const HarmanalyseAnswer& proposal) override {
        return HarmanalyseAnswer{rangeMode, proposal.chordSchema};
    }
    std::optional<GbKomposAnswer> ShowGbKompos(const GbKomposAnswer&) override {
        return GbKomposAnswer{rangeMode, false};
    }
    /// The soprano an octave lower in the tenor (the second voice of the list without the soprano).
    std::optional<DoppelnAnswer> ShowDoppelnKompos(const DoppelnAnswer&) override {
        return DoppelnAnswer{rangeMode, kSoprano, 1, 6};
    }
    /// The voice `variedVoice` varied; with none, the dialog's own choice of voices is left as it is.
    std::optional<VariationFields> ShowVariation(const VariationFields& preset, ComposeDialogHost&) override {
        VariationFields answer = preset;
        answer.rangeMode = rangeMode;
        answer.melodyVoice = kSoprano;
        answer.harmonizeAgain = harmonizeAgain;
        if (variedVoice) {
            answer.varyingMode = 0;
            answer.fixedVoice = *variedVoice;
        }
        return answer;
    }
    std::optional<BegleitPatFields> ShowBegleitPat(const BegleitPatFields& preset, const Begleitpatternliste&,
                                                   ComposeDialogHost&) override {
        BegleitPatFields answer = preset;
        answer.rangeMode = rangeMode;
        answer.melodyVoice = kSoprano;
        answer.harmonizeAgain = harmonizeAgain;
        if (pattern) {
            answer.patternIndex = *pattern;
        }
        return answer;
    }

    int rangeMode = kRangeAll;
    int caretIndex = 0;
    ComposeMarking marking;
    bool harmonizeAgain = false;
    std::optional<int> variedVoice = kTenor;
    /// The pattern chosen in the accompaniment dialog; with none, the one it proposes.
    std::optional<int> pattern;
};

/// A compose command, the voices it leaves alone with the soprano as melody (and the tenor as the
/// doubled or varied voice, unless `variedVoice` says otherwise), and how it runs on the range the view
/// gives ([from, to) as the command finds it). `harmonizeAgain`: the command can harmonise its range
/// before it sets voices. `markedRow`: the row among which the command looks a marking up (the soprano,
/// or 4 the symbols).
struct RangeCommand {
    const char* name;
    bool harmonizeAgain;
    std::set<int> leftAlone;
    int (*run)(ComposeDriver& driver, int from, int to);
    int markedRow = kSoprano;
    int variedVoice = kTenor; ///< the voice "Vary phrase" varies
    bool takesRange = true;   ///< false: the command always sets the whole piece
    int melody = kSoprano;    ///< the voice the command takes as the melody
};

const RangeCommand kCommands[] = {
    {"Harmonize", false, {0, 1, 2, 3}, [](ComposeDriver& d, int, int) { return d.OnHarmonisieren(); }},
    {"Realize chords", true, {kSoprano}, [](ComposeDriver& d, int, int) { return d.OnAussetzen(); }},
    {"Score",
     false,
     {kSoprano},
     [](ComposeDriver& d, int from, int to) { return d.OnTonsatzKomponieren(kSoprano, from, to); }},
    {"Realize figured bass",
     false,
     {kBass},
     [](ComposeDriver& d, int, int) { return d.OnGeneralbass(); },
     kSoprano,
     kTenor,
     true,
     kBass},
    {"Add passing notes", false, {kSoprano}, [](ComposeDriver& d, int, int) { return d.OnUmspielen(); }},
    {"Double voice", false, {0, 1, 3}, [](ComposeDriver& d, int, int) { return d.OnStimmeDoppeln(); }},
    {"Vary phrase", true, {0, 1, 3}, [](ComposeDriver& d, int, int) { return d.OnVariieren(); }},
    {"Vary phrase, the melody",
     true,
     {1, 2, 3},
     [](ComposeDriver& d, int, int) { return d.OnVariieren(); },
     kSoprano,
     kSoprano},
    {"Accompanying pattern",
     true,
     {kSoprano},
     [](ComposeDriver& d, int, int) { return d.OnBegleitmuster(); }},
    {"Describe harmonies",
     false,
     {0, 1, 2, 3},
     [](ComposeDriver& d, int, int) { return d.OnHarmonischeAnalyse(); },
     kSymbolRow},
    {"Phrase variation",
     false,
     {},
     [](ComposeDriver& d, int, int) { return d.OnTonsatzvariation(); },
     kSoprano,
     kTenor,
     false},
};

/// The row of `kCommands` named `name`.
const RangeCommand& CommandNamed(std::string_view name) {
    return *std::find_if(std::begin(kCommands), std::end(kCommands),
                         [name](const RangeCommand& command) { return command.name == name; });
}

/// The phrases of the soprano: the index of each phrase's first element (a fermata ends a phrase, a rest
/// right after it still belongs to it) and the element count after the last.
std::vector<int> PhraseStarts(const CVarnelDoc& doc) {
    std::vector<int> starts{0};
    const int count = doc.GetNotePauseCount(kSoprano);
    for (int i = 0; i < count; ++i) {
        if (doc.GetNotePause(kSoprano, i).fermata == 0) {
            continue;
        }
        if (i + 1 < count && doc.GetNotePause(kSoprano, i + 1).IsRest()) {
            ++i;
        }
        if (i + 1 < count) {
            starts.push_back(i + 1);
        }
    }
    starts.push_back(count);
    return starts;
}

/// The marking of the soprano from the layout position of element `first` to that of element `last`.
ComposeMarking SopranoMarking(const CVarnelDoc& doc, int first, int last) {
    ComposeMarking marking;
    marking.mask = kSopranoMask;
    doc.GetNoteLayout(kSoprano, first, marking.startLine, marking.startX);
    doc.GetNoteLayout(kSoprano, last, marking.endLine, marking.endX);
    return marking;
}

class ComposeOutsideRangeTest : public DocumentTest {
protected:
    ComposeOutsideRangeTest() {
        app_.SetTestMode(true);
        // The variation models are read from the user's networks folder: the shipped ones.
        fs::create_directory_symlink(fs::path(VARNEL_SOURCE_DATA_DIR) / "networks",
                                     root_ / "user" / "networks");
    }
    ~ComposeOutsideRangeTest() override {
        SetBegleitpatternliste(nullptr);
        ForgetPreparedStil();
    }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
        ASSERT_TRUE(patterns_.LoadFromFile(std::string(VARNEL_SOURCE_DATA_DIR) + "/pattern-library.xml"));
        SetBegleitpatternliste(&patterns_);
    }

    /// The chorale `file` of the corpus in four voices with a fermata over every voice at each phrase
    /// end, harmonised as a whole in `style`, the melody volume raised as every command raises it, laid
    /// out.
    void LoadChoraleCase(const std::string& file, const std::string& style) {
        ChoraleRecord record;
        std::string error;
        ASSERT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / (file + ".json"), record, error))
            << error;
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kAllFour, error)) << error;
        FermatasOverEveryVoice(*doc);
        ASSERT_TRUE(compose_.UseStyle(*doc, style));
        ui_.rangeMode = kRangeAll;
        ComposeDriver driver(*doc, compose_.services, ui_);
        ASSERT_EQ(driver.OnHarmonisieren(), kComposeDone);
        GetVarnelApp()->SetMelodyVoice(kSoprano);
        RaiseMelodyVolume(*doc);
        pass_.LayoutScore(*doc);
        doc->DeleteUndoSnapshots();
    }

    /// Runs the command on the range the view's state gives and checks the invariant; `where` names the run.
    /// With `keep` the command's result stays (its Undo is not tried).
    void Check(const RangeCommand& command, bool harmonizeAgain, const std::string& where,
               bool keep = false) {
        ui_.harmonizeAgain = command.harmonizeAgain && harmonizeAgain;
        ui_.variedVoice = command.variedVoice;
        int from = 0;
        int to = 0;
        GetComposeRange(*doc, ui_, ui_.rangeMode, ui_.rangeMode == kRangeMarking ? command.markedRow : -1,
                        kSoprano, from, to);
        const Before before = Take(*doc, from, to);
        const int snapshots = doc->GetUndoSnapshotCount();
        ComposeDriver driver(*doc, compose_.services, ui_);
        const int result = command.run(driver, from, to);
        pass_.LayoutScore(*doc);
        const std::string run =
            std::string(command.name) + (ui_.harmonizeAgain ? ", harmonized again, " : ", ") + where + " [" +
            std::to_string(from) + ", " + std::to_string(to) + ") result " + std::to_string(result);
        ASSERT_TRUE(result == kComposeDone || result == kComposeNothingToDo) << run;
        for (const std::string& difference : Differences(*doc, before, command.leftAlone, command.melody)) {
            ADD_FAILURE() << run << ": " << difference;
        }
        if (keep) {
            doc->DeleteUndoSnapshots();
            return;
        }
        if (doc->GetUndoSnapshotCount() > snapshots) {
            doc->Undo();
            pass_.LayoutScore(*doc);
        }
        const std::string undone = ScoreText(*doc);
        if (undone != before.text) {
            std::size_t k = 0;
            while (k < undone.size() && k < before.text.size() && undone[k] == before.text[k]) {
                ++k;
            }
            const std::size_t line = before.text.rfind('\n', k);
            ADD_FAILURE() << run << ": one Undo does not give the score back; from \""
                          << undone.substr(line == std::string::npos ? 0 : line + 1, 200)
                          << "\" instead of \""
                          << before.text.substr(line == std::string::npos ? 0 : line + 1, 200) << "\"";
            // Go on from the score as it was.
            doc->Undo();
        }
        doc->DeleteUndoSnapshots();
    }

    WindowlessScoreLayouter pass_;
    composecorpus::ShippedCompose compose_{&pass_};
    Begleitpatternliste patterns_;
    RangeUi ui_;
};

// The steps a user takes in the window: the melody of chorale 001 set by "Score" in "Pop style", the
// caret on the soprano's C5 in bar 8 (Home, then Right 18 times), and "Realize chords..." on the current
// phrase with the soprano as melody, not harmonised again. The phrase holds the change to A minor in
// bar 9 and ends where the piece's own key comes back; nothing after it moves.
TEST_F(ComposeOutsideRangeTest, RealizeChordsOnThePhraseOfAKeyChangeMovesNoLaterSymbol) {
    ASSERT_TRUE(doc->OnOpenDocument(std::string(VARNEL_SOURCE_DATA_DIR) +
                                    "/Example/Chorale 001 - Aus meines Herzens Grunde.vrn"));
    pass_.LayoutScore(*doc);
    ComposeDriver driver(*doc, compose_.services, compose_.ui);
    ASSERT_EQ(driver.OnTonsatz(), kComposeDone);
    pass_.LayoutScore(*doc);
    doc->DeleteUndoSnapshots();

    ui_.rangeMode = kRangePhrase;
    ui_.caretIndex = 18;
    Check(kCommands[1], false, "the phrase of bars 7 to 10");
}

/// A run of the window: an example chorale set by "Score" in a style, then a variation command as its
/// dialog comes up (the dialog's own voices varied), with the caret on soprano element `caret`.
struct WindowVariation {
    const char* chorale;
    const char* style;
    const char* command;
    int (*run)(ComposeDriver& driver);
    int rangeMode;
    int caret;
    std::size_t phrases; ///< the soprano's phrase ends after "Score"
};

int VaryPhrase(ComposeDriver& driver) {
    return driver.OnVariieren();
}
int PhraseVariation(ComposeDriver& driver) {
    return driver.OnTonsatzvariation();
}

const WindowVariation kWindowVariations[] = {
    // Chorale 001, "Bach I", the caret on the soprano's C5 in bar 8 (Home, then Right 18 times).
    {"Chorale 001 - Aus meines Herzens Grunde", "Bach I", "Vary phrase", VaryPhrase, kRangePhrase, 18, 6},
    {"Chorale 001 - Aus meines Herzens Grunde", "Bach I", "Vary phrase", VaryPhrase, kRangeAll, 18, 6},
    // The soprano's last quarter of phrase 2 (15 quarters in) was tied to a sixteenth of phrase 3, and its
    // fermata went with it.
    {"Chorale 020 - Ein feste Burg ist unser Gott", "Bach II", "Vary phrase", VaryPhrase, kRangeAll, 0, 7},
    {"Chorale 020 - Ein feste Burg ist unser Gott", "Bach II", "Phrase variation", PhraseVariation, kRangeAll,
     0, 7},
};

// The steps of the window: an example chorale set by "Score", then "Vary phrase..." as its dialog comes up
// (the soprano varied), or the phrase variation (F6). The soprano's phrases end where they ended: no
// fermata comes into a phrase or stands past its end, wherever the variation changes the rhythm.
TEST_F(ComposeOutsideRangeTest, VaryingTheMelodyKeepsItsPhraseEnds) {
    for (const WindowVariation& w : kWindowVariations) {
        SCOPED_TRACE(std::string(w.chorale) + ", " + w.style + ", " + w.command +
                     (w.rangeMode == kRangePhrase ? ", current phrase" : ", all"));
        doc = std::make_unique<CVarnelDoc>();
        ASSERT_TRUE(
            doc->OnOpenDocument(std::string(VARNEL_SOURCE_DATA_DIR) + "/Example/" + w.chorale + ".vrn"));
        ASSERT_TRUE(compose_.UseStyle(*doc, w.style));
        ComposeDriver score(*doc, compose_.services, compose_.ui);
        ASSERT_EQ(score.OnTonsatz(), kComposeDone);
        pass_.LayoutScore(*doc);
        doc->DeleteUndoSnapshots();
        const std::vector<int> phraseEnds = FermataEnds(*doc, kSoprano);
        ASSERT_EQ(phraseEnds.size(), w.phrases);

        ui_.rangeMode = w.rangeMode;
        ui_.caretIndex = w.caret;
        ui_.variedVoice.reset();
        ComposeDriver driver(*doc, compose_.services, ui_);
        ASSERT_EQ(w.run(driver), kComposeDone);
        EXPECT_EQ(TimesText(FermataEnds(*doc, kSoprano)), TimesText(phraseEnds));
        EXPECT_EQ(TimesText(FermatasTiedOn(*doc, kSoprano)), "");
    }
}

/// The times at which exactly one voice, and that one of `voices`, begins an element with a length.
std::vector<int> OnsetsOfOneVoice(const CVarnelDoc& doc, const std::set<int>& voices) {
    std::map<int, std::set<int>> starting;
    for (int v = 0; v < kVoices; ++v) {
        int time = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const int length = doc.GetNotePause(v, i).length;
            if (length > 0) {
                starting[time].insert(v);
                time += length;
            }
        }
    }
    std::vector<int> onsets;
    for (const auto& [time, started] : starting) {
        if (started.size() == 1 && voices.contains(*started.begin())) {
            onsets.push_back(time);
        }
    }
    return onsets;
}

/// A key change at onset t as the chord dialog's "Modulation" makes it on the onset's last symbol: a
/// second symbol in `key` (the following symbols of the key before go over into it), which then gets a
/// chord of its own, of function `function` (the dominant unless given).
void ModulateAt(CVarnelDoc& doc, int t, const Tonart& key, int function = CFunktionStandard::kDominant) {
    const CVarnelDoc::SymbolOnsets column = doc.GetSymbolOnsets(t, t + 1);
    ASSERT_FALSE(column.onsets.empty()) << "no symbol at " << t;
    const int last = column.first + static_cast<int>(column.onsets.size()) - 1;
    doc.SetModulationAt(key, doc.GetFunktionKey(last), last + 1);
    doc.SetFunktionStandard(last + 1, key, function, 0, 0, 0, 0, 0, 0, 0, 0);
}

/// "Double voice" as the user answers it: the soprano a third apart in the tenor, on the current phrase.
class ThirdInTheTenorUi final : public BatchComposeUi {
public:
    ComposeCaret GetCaret() const override { return {kSoprano, caretIndex}; }
    std::optional<DoppelnAnswer> ShowDoppelnKompos(const DoppelnAnswer&) override {
        return DoppelnAnswer{kRangePhrase, kSoprano, 1, 1};
    }
    int caretIndex = 0;
};

// The steps of the window: chorale 001 set by "Score" in "Bach I", a key change to A major with its tonic
// on the onset at 13.5 quarters, which the tenor alone begins, and "Double voice" on the
// current phrase, the soprano a third apart in the tenor. The tenor's onset goes; the key change and its
// chord go to the onset before, and every symbol after the phrase stays where it was, the harmoniser's
// own key changes included.
TEST_F(ComposeOutsideRangeTest, DoublingAVoiceOverAKeyChangeOnItsOwnOnsetMovesNoLaterSymbol) {
    ASSERT_TRUE(doc->OnOpenDocument(std::string(VARNEL_SOURCE_DATA_DIR) +
                                    "/Example/Chorale 001 - Aus meines Herzens Grunde.vrn"));
    ASSERT_TRUE(compose_.UseStyle(*doc, "Bach I"));
    ComposeDriver score(*doc, compose_.services, compose_.ui);
    ASSERT_EQ(score.OnTonsatz(), kComposeDone);
    pass_.LayoutScore(*doc);
    constexpr int kOnset = 162;
    const std::vector<int> tenorAlone = OnsetsOfOneVoice(*doc, {kTenor});
    ASSERT_TRUE(std::binary_search(tenorAlone.begin(), tenorAlone.end(), kOnset))
        << "the tenor alone begins " << kOnset << "; it alone begins " << TimesText(tenorAlone);
    ASSERT_NO_FATAL_FAILURE(ModulateAt(*doc, kOnset, Tonart(3, false), CFunktionStandard::kTonic));
    pass_.LayoutScore(*doc);
    doc->DeleteUndoSnapshots();

    ThirdInTheTenorUi ui;
    ui.caretIndex = doc->FindNoteStartingAt(kSoprano, 156);
    ASSERT_GE(ui.caretIndex, 0);
    int from = 0;
    int to = 0;
    GetComposeRange(*doc, ui, kRangePhrase, -1, kSoprano, from, to);
    ASSERT_LT(from, kOnset);
    ASSERT_GT(to, kOnset);
    const Before before = Take(*doc, from, to);
    ComposeDriver driver(*doc, compose_.services, ui);
    ASSERT_EQ(driver.OnStimmeDoppeln(), kComposeDone);
    pass_.LayoutScore(*doc);
    for (const std::string& difference : Differences(*doc, before, {0, 1, 3}, kSoprano)) {
        ADD_FAILURE() << difference;
    }
    // The tenor's onset went; the key change and its chord stand on the onset before it, in place of the
    // chord there.
    const std::vector<int> onsets = doc->GetOnsetTimes();
    ASSERT_FALSE(std::binary_search(onsets.begin(), onsets.end(), kOnset))
        << "the doubled tenor begins " << kOnset;
    std::vector<std::string> at156;
    for (const ShownSymbol& symbol : Shown(*doc)) {
        if (symbol.onset == 156) {
            at156.push_back(Describe(symbol));
        }
    }
    EXPECT_EQ(at156, (std::vector<std::string>{"at 156 G: empty", "at 156 A: function_type=1"}));
}

/// The chorales of the runs: in four voices, harmonised as a whole in one style (the key changes of the
/// row come from it), then the commands run in a style of their own.
struct ChoraleCase {
    const char* file;
    const char* harmonisedIn;
    const char* composedIn;
    const char* covers;
};

const ChoraleCase kChorales[] = {
    {"chor001", "Pop style", "Pop style", "G major, 3/4, upbeat, 16 key changes: the window's chorale"},
    {"chor004", "Bach I", "Bach I", "4/4, 4 key changes in function theory, passing notes of the network"},
    {"chor002", "Pop style", "Bach I", "4/4, 10 key changes in chord names, harmonised anew in Bach I"},
    {"chor016", "Bach I", "Pop style", "B minor, key changes, a last note of five quarters: tied pieces"},
};

/// The seed of the phrase order and the markings.
constexpr unsigned kSeed = 11;

class ComposeOutsideRangeCorpusTest : public ComposeOutsideRangeTest,
                                      public ::testing::WithParamInterface<std::size_t> {};

// Every command that takes a range, on the chorale for a phrase as the current phrase (the phrases taken
// in a seeded order, so that the commands together cover every phrase of the chorale) and for a seeded
// marking that begins and ends inside phrases, and on one of the chorales in turn for "all" (the whole
// piece is the dearest run and leaves nothing outside); where a command can harmonise its range again,
// the runs alternate between doing so and not; the phrase variation, which always sets the whole piece,
// runs once for "all". Outside the range nothing changes, the voices a command leaves alone sound as
// before with their fermatas, the melody's phrases end where they ended (the varied melody too), every
// fermata stands on the last piece of its note, and one Undo gives the score back.
TEST_P(ComposeOutsideRangeCorpusTest, CommandsChangeNothingOutsideTheirRange) {
    const std::size_t ci = GetParam();
    const ChoraleCase& c = kChorales[ci];
    SCOPED_TRACE(std::string(c.file) + ": " + c.covers);
    ASSERT_NO_FATAL_FAILURE(LoadChoraleCase(c.file, c.harmonisedIn));
    ASSERT_TRUE(compose_.UseStyle(*doc, c.composedIn));
    doc->DeleteUndoSnapshots();
    const std::vector<int> phrases = PhraseStarts(*doc);
    const std::size_t phraseCount = phrases.size() - 1;
    std::mt19937 random(kSeed + static_cast<unsigned>(ci));
    std::vector<std::size_t> order(phraseCount);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), random);
    // A soprano element inside phrase p: not its first.
    const auto inside = [&](std::size_t p) {
        std::uniform_int_distribution<int> pick(phrases[p] + 1, std::max(phrases[p] + 1, phrases[p + 1] - 1));
        return pick(random);
    };
    std::uniform_int_distribution<std::size_t> anyPhrase(0, phraseCount - 1);
    const std::string seed = " (seed " + std::to_string(kSeed + ci) + ")";
    for (std::size_t k = 0; k < std::size(kCommands); ++k) {
        const RangeCommand& command = kCommands[k];
        if (k % std::size(kChorales) == ci) {
            ui_.rangeMode = kRangeAll;
            Check(command, ci % 2 == 1, "all" + seed);
        }
        if (!command.takesRange) {
            continue;
        }

        const std::size_t phrase = order[k % phraseCount];
        ui_.rangeMode = kRangePhrase;
        ui_.caretIndex = phrases[phrase];
        Check(command, ci % 2 == 0, "phrase " + std::to_string(phrase + 1) + seed);

        std::size_t first = anyPhrase(random);
        std::size_t last = anyPhrase(random);
        if (first > last) {
            std::swap(first, last);
        }
        const int start = inside(first);
        const int end = std::max(inside(last), start + 2);
        ui_.rangeMode = kRangeMarking;
        ui_.marking = SopranoMarking(*doc, start, end);
        Check(command, ci % 2 == 1,
              "marking of soprano elements " + std::to_string(start) + " to " + std::to_string(end) + seed);
    }
}

INSTANTIATE_TEST_SUITE_P(Chorales, ComposeOutsideRangeCorpusTest,
                         ::testing::Range(std::size_t{0}, std::size(kChorales)),
                         [](const auto& info) { return std::string(kChorales[info.param].file); });

/// The seed of the key changes on onsets of one voice.
constexpr unsigned kOneVoiceSeed = 5;
/// The key changes put into each chorale.
constexpr int kOneVoiceKeyChanges = 3;

// Key changes with a chord of their own put on onsets that the alto, tenor or bass alone begins (seeded),
// in each chorale of the runs, and every command that takes a range on the phrase that holds a key change
// (those that rewrite the voices and keep the harmonies, "Double voice", "Add passing notes", "Vary
// phrase" not harmonised again, and those that write harmonies of their own): nothing outside the range
// moves, the voices a command leaves alone sound as before, and one Undo gives the score back.
TEST_P(ComposeOutsideRangeCorpusTest, KeyChangesOnOnsetsOfOneVoiceLeaveEverySymbolOutsideTheRange) {
    const std::size_t ci = GetParam();
    const ChoraleCase& c = kChorales[ci];
    SCOPED_TRACE(std::string(c.file) + ": " + c.covers);
    ASSERT_NO_FATAL_FAILURE(LoadChoraleCase(c.file, c.harmonisedIn));
    ASSERT_TRUE(compose_.UseStyle(*doc, c.composedIn));
    std::mt19937 random(kOneVoiceSeed + static_cast<unsigned>(ci));
    const std::vector<int> phrases = PhraseStarts(*doc);
    // The phrase of the soprano element sounding at time t.
    const auto phraseAt = [&](int t) {
        const int i = doc->FindNoteSoundingAt(kSoprano, t);
        return static_cast<std::size_t>(std::upper_bound(phrases.begin(), phrases.end(), i) -
                                        phrases.begin() - 1);
    };
    std::vector<int> onsets = OnsetsOfOneVoice(*doc, {1, 2, 3});
    std::shuffle(onsets.begin(), onsets.end(), random);
    onsets.resize(std::min<std::size_t>(onsets.size(), kOneVoiceKeyChanges));
    ASSERT_FALSE(onsets.empty());
    for (const int t : onsets) {
        Tonart key = doc->GetFunktionKey(doc->GetSymbolOnsets(t, t + 1).first);
        const int step =
            key.accidentals >= 6 ? -1 : (key.accidentals <= -6 ? 1 : (random() % 2 == 0 ? 1 : -1));
        key.accidentals += step;
        ASSERT_NO_FATAL_FAILURE(ModulateAt(*doc, t, key));
    }
    pass_.LayoutScore(*doc);
    doc->DeleteUndoSnapshots();
    const std::string seed = " (seed " + std::to_string(kOneVoiceSeed + ci) + ")";
    for (const int t : onsets) {
        for (const RangeCommand& command : kCommands) {
            if (!command.takesRange) {
                continue;
            }
            const std::size_t phrase = phraseAt(t);
            ui_.rangeMode = kRangePhrase;
            ui_.caretIndex = phrases[phrase];
            // The commands that can harmonise their range again do so over every other key change.
            Check(command, (t / 6) % 2 == 0,
                  "phrase " + std::to_string(phrase + 1) + " over the key change at " + std::to_string(t) +
                      seed);
        }
    }
}

// ---- the variations and patterns on the example chorales ----

/// The example chorales the program ships, by file name (without ".vrn"), in name order.
const std::vector<std::string>& ExampleChorales() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(VARNEL_SOURCE_DATA_DIR) / "Example")) {
            if (entry.path().extension() == ".vrn") {
                found.push_back(entry.path().stem().string());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return names;
}

/// "Score" (F5) as the window runs it on the whole piece: the soprano is the melody and sounds as before.
const RangeCommand kScore{
    "Score (F5)", false,  {kSoprano}, [](ComposeDriver& d, int, int) { return d.OnTonsatz(); },
    kSoprano,     kTenor, false};

/// "Vary phrase..." with voice v varied: the other voices sound as before.
RangeCommand VaryVoice(int v) {
    std::set<int> others{0, 1, 2, 3};
    others.erase(v);
    return {"Vary phrase", false, others, [](ComposeDriver& d, int, int) { return d.OnVariieren(); },
            kSoprano,      v};
}

/// The names of the shipped styles, in catalogue order.
const std::vector<std::string>& ShippedStyles() {
    static const std::vector<std::string> names = [] {
        Stilliste styles;
        std::vector<std::string> found;
        if (styles.LoadFromFile(std::string(VARNEL_SOURCE_DATA_DIR) + "/networks/Stilliste.txt")) {
            for (int s = 0; s < styles.GetSize(); ++s) {
                found.push_back(styles.GetAt(s).name);
            }
        }
        return found;
    }();
    return names;
}

/// One example chorale (its index in `ExampleChorales`) in one shipped style (its index in
/// `ShippedStyles`).
struct ExampleCase {
    std::size_t chorale;
    std::size_t style;
};

/// The case as GoogleTest names its parameter: "Chorale 020 - ... in Bach II".
void PrintTo(const ExampleCase& c, std::ostream* out) {
    *out << ExampleChorales()[c.chorale] << " in " << ShippedStyles()[c.style];
}

std::vector<ExampleCase> ExampleCases() {
    std::vector<ExampleCase> cases;
    for (std::size_t c = 0; c < ExampleChorales().size(); ++c) {
        for (std::size_t s = 0; s < ShippedStyles().size(); ++s) {
            cases.push_back({c, s});
        }
    }
    return cases;
}

/// The seed of the sample of the runs below; each case adds its place in `ExampleCases`.
constexpr unsigned kExampleSeed = 7;

class ComposeExampleVariationTest : public ComposeOutsideRangeTest,
                                    public ::testing::WithParamInterface<ExampleCase> {};

/// The variations the runs below take in turn on the example chorales.
enum class ExampleVariation { kVaryAll, kVaryPhrase, kPhraseVariation, kCount };

// Every example chorale in every shipped style, set by "Score" (F5) as a user does first and given a
// fermata over every voice at the soprano's phrase ends, then varied and given an accompaniment pattern:
// the melody's phrase ends stay where they were and no voice gets a fermata past a phrase end, besides
// everything the range runs above check (nothing changes outside the range, the voices a command leaves
// alone sound as before, one Undo gives the score back). The variations are "Vary phrase..." on the
// whole piece with the soprano varied (as the dialog proposes in a new score), "Vary phrase..." on the
// current phrase with any voice, and the phrase variation (F6). Every variation of every phrase and voice
// and every pattern in each style would take minutes under the sanitizers; a seeded sample runs instead:
// each chorale in each style one variation, taken in turn over the styles and begun one further on with
// each chorale (so that each chorale meets all three and each style each of them as often), with a
// seeded phrase, voice and pattern.
TEST_P(ComposeExampleVariationTest, VariationsAndPatternsKeepThePhraseEnds) {
    const ExampleCase& c = GetParam();
    const std::string& chorale = ExampleChorales()[c.chorale];
    const std::string& style = ShippedStyles()[c.style];
    const unsigned seed = kExampleSeed + static_cast<unsigned>(c.chorale * ShippedStyles().size() + c.style);
    std::mt19937 random(seed);
    const std::string seeded = " (seed " + std::to_string(seed) + ")";
    doc = std::make_unique<CVarnelDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(std::string(VARNEL_SOURCE_DATA_DIR) + "/Example/" + chorale + ".vrn"));
    ASSERT_TRUE(compose_.UseStyle(*doc, style));
    ui_.rangeMode = kRangeAll;
    ui_.caretIndex = 0;
    Check(kScore, false, "all", true);
    FermatasOverEveryVoice(*doc);
    pass_.LayoutScore(*doc);
    doc->DeleteUndoSnapshots();

    const auto kinds = static_cast<std::size_t>(ExampleVariation::kCount);
    switch (static_cast<ExampleVariation>((c.chorale + c.style) % kinds)) {
    case ExampleVariation::kVaryAll:
        Check(VaryVoice(kSoprano), false, "all" + seeded);
        break;
    case ExampleVariation::kVaryPhrase: {
        const std::vector<int> phrases = PhraseStarts(*doc);
        const std::size_t phrase = random() % (phrases.size() - 1);
        const int voice = static_cast<int>(random() % kVoices);
        ui_.rangeMode = kRangePhrase;
        ui_.caretIndex = phrases[phrase];
        Check(VaryVoice(voice), false, "phrase " + std::to_string(phrase + 1) + seeded);
        break;
    }
    default:
        Check(CommandNamed("Phrase variation"), false, "all" + seeded);
        break;
    }
    ui_.rangeMode = kRangeAll;
    ui_.pattern = static_cast<int>(random() % static_cast<unsigned>(patterns_.GetSize()));
    Check(CommandNamed("Accompanying pattern"), false,
          "all, pattern " + patterns_.GetAt(*ui_.pattern)->name + seeded);
}

INSTANTIATE_TEST_SUITE_P(Examples, ComposeExampleVariationTest, ::testing::ValuesIn(ExampleCases()),
                         [](const auto& info) {
                             // "Chorale 020 - ..." in "Bach II" as "Chorale_020_Bach_II".
                             const std::string& chorale = ExampleChorales()[info.param.chorale];
                             std::string name = chorale.substr(0, chorale.find(" -")) + " " +
                                                ShippedStyles()[info.param.style];
                             std::replace_if(
                                 name.begin(), name.end(), [](char k) { return std::isalnum(k) == 0; }, '_');
                             return name;
                         });

} // namespace
