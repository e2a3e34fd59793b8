// Harmony symbols in MusicXML: where each symbol stands in time, and the element that shows it.
#include "exchange/musicxml/MusicXmlHarmony.h"

#include "document/CVarnelDoc.h"
#include "engine/netz/NetzText.h"
#include "exchange/musicxml/MusicXmlChordKind.h"
#include "exchange/notation/SymbolAnchorMap.h"
#include "harmony/chords/JazzRootName.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/GeneralbassFigures.h"
#include "model/values/KeyTables.h"
#include "model/xml/XMLNode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

constexpr int kKeyNameSize = 20;
/// What a reader is told where the screen marks a chord "!": it has no name in the form shown (no
/// function, numeral or chord name for its tones), or no figures over the bass note under it.
constexpr const char* kNoChordName = "(no chord name)";
constexpr const char* kNoFigures = "(no figures)";
/// Struck through (the shortened dominant, a struck numeral): U+0338 COMBINING LONG SOLIDUS OVERLAY.
constexpr const char* kStrokeMark = "\xCC\xB8";

/// The key's name as text, without the blanks that align it in the score.
std::string KeyNameText(const Tonart& key) {
    const std::string name = GetKeyNameOf(key);
    const std::size_t first = name.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first) + ":";
}

/// A letter name ("F#", "Bb") as `<prefix>-step` and `<prefix>-alter`; false for an empty name.
bool AddStepAndAlter(XMLNode& parent, const std::string& prefix, const std::string& name) {
    if (name.empty()) {
        return false;
    }
    int alter = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        alter += name[i] == '#' ? 1 : name[i] == 'b' ? -1 : 0;
    }
    parent.AddElement(prefix + "-step", std::string(1, name.front() == 'H' ? 'B' : name.front()));
    if (alter != 0) {
        parent.AddElement(prefix + "-alter", std::to_string(alter));
    }
    return true;
}

/// A `direction` of plain text below the staff ("!" of a symbol without a form, a key's name).
void AddPlainText(XMLNode& measure, const std::string& text) {
    CFunktionRenderObjects items;
    items.AddText(text, FunktionRenderItem::kMainSize, 0, 0);
    BuildMusicXML_TextSymbol(items.GetItems(), "", measure);
}

void AddJazzHarmony(const CVarnelDoc& doc, int s, XMLNode& measure) {
    Tonart key;
    CFunktionJazz jazz;
    doc.GetFunktionAsJazz(s, key, jazz);
    if (jazz.jazz_base == CFunktionJazz::kNotConvertible) {
        AddPlainText(measure, kNoChordName);
        return;
    }
    const std::string root = MakeJazzRootName(key, jazz.jazz_base, jazz.jazz_base_shift);
    if (root.empty()) {
        return;
    }
    XMLNode* harmony = measure.AddElement("harmony");
    harmony->SetAttribute("placement", "below");
    AddStepAndAlter(*harmony->AddElement("root"), "root", root);
    const MusicXmlChordKind chord = MakeMusicXmlChordKind(jazz.jazz_info1, jazz.jazz_info2);
    XMLNode* kind = harmony->AddElement("kind", chord.kind);
    kind->SetAttribute("text", chord.text);
    const std::string bass = MakeJazzRootName(key, jazz.jazz_bass, jazz.jazz_bass_shift);
    if (!bass.empty()) {
        AddStepAndAlter(*harmony->AddElement("bass"), "bass", bass);
    }
    for (const MusicXmlDegree& degree : chord.degrees) {
        XMLNode* element = harmony->AddElement("degree");
        element->AddElement("degree-value", std::to_string(degree.value));
        element->AddElement("degree-alter", std::to_string(degree.alter));
        element->AddElement("degree-type", degree.type);
    }
}

/// The MusicXML accidental of a figure's sign ("#", "b", "N", "x", "bb"); empty for anything else.
const char* FigureAccidental(std::string_view sign) {
    if (sign == "#") {
        return "sharp";
    }
    if (sign == "b") {
        return "flat";
    }
    if (sign == "N") {
        return "natural";
    }
    if (sign == "x") {
        return "double-sharp";
    }
    if (sign == "bb") {
        return "flat-flat";
    }
    return sign == "+" ? "plus" : "";
}

void AddFiguredBass(const CVarnelDoc& doc, int s, XMLNode& measure, int duration) {
    Tonart key;
    CFunktionGeneralbass fields;
    doc.GetFunktionAsGeneralbass(s, key, fields);
    if (fields.bass_isakkord == 0) {
        return;
    }
    if (fields.bass_isvorrausnahme != 0 || (!fields.figures.empty() && fields.figures.front() == "!")) {
        AddPlainText(measure, fields.bass_isvorrausnahme != 0 ? "/" : kNoFigures);
        return;
    }
    if (fields.figures.empty()) {
        return; // a triad: no figures, as the score shows it
    }
    XMLNode* figured = measure.AddElement("figured-bass");
    // MusicXML lists the figures from the top down; the symbol holds them from the lowest up.
    for (auto figure = fields.figures.rbegin(); figure != fields.figures.rend(); ++figure) {
        std::string number;
        std::string sign;
        SplitFigure(*figure, number, sign);
        XMLNode* element = figured->AddElement("figure");
        const std::string accidental = FigureAccidental(sign);
        // A sign alone stands for the third and goes before; after a number it follows it.
        if (number.empty() && !accidental.empty()) {
            element->AddElement("prefix", accidental);
        }
        if (!number.empty()) {
            element->AddElement("figure-number", number);
            if (!accidental.empty()) {
                element->AddElement("suffix", accidental);
            }
        }
    }
    if (duration > 0) {
        figured->AddElement("duration", std::to_string(duration));
    }
}

/// A `figured-bass` showing nothing for `duration` (an empty `figure`): the note's start until its
/// first figures.
void AddBlankFigures(XMLNode& measure, int duration) {
    XMLNode* figured = measure.AddElement("figured-bass");
    figured->AddElement("figure");
    figured->AddElement("duration", std::to_string(duration));
}

/// Whether the items are the renderers' mark of a symbol without a form in the mode: "!" alone.
bool IsNoFormMark(const std::vector<FunktionRenderItem>& items) {
    if (items.size() != 1) {
        return false;
    }
    const std::string& text = items.front().text;
    const std::size_t mark = text.find_first_not_of(' ');
    return mark != std::string::npos && text.compare(mark, std::string::npos, "!") == 0;
}

/// The superscript or subscript form of a figure's characters: digits, and in superscript the marks
/// of a lowered (">") or raised ("<") tone and the neapolitan "n"; other characters stay as they are.
std::string ShiftedFigure(const std::string& text, bool raised) {
    static constexpr const char* kRaisedDigits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                    "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    static constexpr const char* kLoweredDigits[] = {"\u2080", "\u2081", "\u2082", "\u2083", "\u2084",
                                                     "\u2085", "\u2086", "\u2087", "\u2088", "\u2089"};
    std::string shifted;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            shifted += (raised ? kRaisedDigits : kLoweredDigits)[c - '0'];
        } else if (raised && c == '>') {
            shifted += "\u02C3";
        } else if (raised && c == '<') {
            shifted += "\u02C2";
        } else if (raised && c == 'n') {
            shifted += "\u207F";
        } else {
            shifted += c;
        }
    }
    return shifted;
}

/// Function theory draws the bass tone's digit below the letters and the added tones above their
/// right. Readers run the words of a direction into one line at one height, so there the digit is
/// written in subscript and the added tones in superscript (two of them apart by a space, the upper
/// first), at the letters' size: "D" with the third in the bass reads D₃, with a seventh D⁷.
void ShiftFunctionFigures(std::vector<FunktionRenderItem>& items) {
    bool raisedBefore = false;
    for (FunktionRenderItem& item : items) {
        if (item.IsLine() || item.fontKind != FunktionRenderItem::kSymbolFont ||
            item.size != FunktionRenderItem::kSmallSize || item.y == 0) {
            continue;
        }
        const bool raised = item.y < 0;
        const bool digits = item.text.find_first_of("0123456789") != std::string::npos;
        if (!raised && !digits) {
            continue; // the target of a secondary function, beside the letters
        }
        item.text = (raised && raisedBefore ? " " : "") + ShiftedFigure(item.text, raised);
        item.size = FunktionRenderItem::kMainSize;
        raisedBefore = raised;
    }
}

void AddTextSymbol(const CVarnelDoc& doc, int s, bool keyName, XMLNode& measure) {
    CFunktionRenderObjects rendered;
    int width = 0;
    const int mode = doc.GetFunktionDisplayMode();
    switch (mode) {
    case CVarnelDoc::kRomanNumerals:
        doc.RenderRomanFunktion(s, rendered, width);
        break;
    case CVarnelDoc::kChordDegrees:
        doc.RenderStufenFunktion(s, rendered, width);
        break;
    default:
        doc.RenderStandardFunktion(s, rendered, width);
        break;
    }
    std::vector<FunktionRenderItem> items = rendered.GetItems();
    if (IsNoFormMark(items)) {
        items.front().text = kNoChordName;
    } else if (mode == CVarnelDoc::kFunctionTheory) {
        ShiftFunctionFigures(items);
    }
    const std::string key = keyName ? KeyNameText(doc.GetFunktionKey(s)) : std::string();
    if (!items.empty() || !key.empty()) {
        BuildMusicXML_TextSymbol(items, key, measure);
    }
}

/// Start time of element i of voice v; -1 outside the voice.
long long ElementStart(const CVarnelDoc& doc, int v, int i) {
    if (i < 0 || i >= doc.GetNotePauseCount(v)) {
        return -1;
    }
    long long time = 0;
    for (int k = 0; k < i; ++k) {
        time += std::max(doc.GetNotePause(v, k).length, 0);
    }
    return time;
}

void AddBackupOrForward(XMLNode& measure, const char* name, int duration) {
    if (duration > 0) {
        measure.AddElement(name)->AddElement("duration", std::to_string(duration));
    }
}

} // namespace

std::vector<PlacedSymbol> PlaceMusicXmlSymbols(const CVarnelDoc& doc) {
    SymbolAnchorMap anchors;
    BuildInternalNotePosToFunctionPosMap(doc, anchors);
    const std::vector<bool> keyNames = SymbolKeyNames(doc, false);
    std::vector<PlacedSymbol> placed;
    for (const auto& [key, symbols] : anchors) {
        const long long time = ElementStart(doc, static_cast<int>(key % 10), static_cast<int>(key / 10));
        if (time < 0 || time > INT32_MAX) {
            continue;
        }
        for (const int s : symbols) {
            if (!doc.GetFunktion(s).IsEmpty()) {
                placed.push_back({static_cast<int>(time), s, keyNames[static_cast<std::size_t>(s)]});
            }
        }
    }
    std::sort(placed.begin(), placed.end(), [](const PlacedSymbol& a, const PlacedSymbol& b) {
        return a.time != b.time ? a.time < b.time : a.symbol < b.symbol;
    });
    return placed;
}

int SymbolCarrierVoice(const CVarnelDoc& doc) {
    int carrier = CVarnelDoc::kVoiceCount - 1;
    long long longest = -1;
    for (int v = CVarnelDoc::kVoiceCount - 1; v >= 0; --v) {
        long long length = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            length += std::max(doc.GetNotePause(v, i).length, 0);
        }
        if (length > longest) {
            longest = length;
            carrier = v;
        }
    }
    return carrier;
}

void BuildMusicXML_Symbol(const CVarnelDoc& doc, int s, bool keyName, XMLNode& measure, int figureDuration) {
    const int mode = doc.GetFunktionDisplayMode();
    if (mode != CVarnelDoc::kJazz && mode != CVarnelDoc::kFiguredBass) {
        AddTextSymbol(doc, s, keyName, measure);
        return;
    }
    if (keyName) {
        BuildMusicXML_KeyName(doc, s, measure);
    }
    if (mode == CVarnelDoc::kJazz) {
        AddJazzHarmony(doc, s, measure);
    } else {
        AddFiguredBass(doc, s, measure, figureDuration);
    }
}

bool IsMusicXmlFigures(const CVarnelDoc& doc, int s) {
    if (doc.GetFunktionDisplayMode() != CVarnelDoc::kFiguredBass) {
        return false;
    }
    Tonart key;
    CFunktionGeneralbass fields;
    doc.GetFunktionAsGeneralbass(s, key, fields);
    return fields.bass_isakkord != 0 && fields.bass_isvorrausnahme == 0 && !fields.figures.empty() &&
           fields.figures.front() != "!";
}

void BuildMusicXML_KeyName(const CVarnelDoc& doc, int s, XMLNode& measure) {
    AddPlainText(measure, KeyNameText(doc.GetFunktionKey(s)));
}

void BuildMusicXML_TextSymbol(const std::vector<FunktionRenderItem>& items, const std::string& keyName,
                              XMLNode& measure) {
    XMLNode* direction = measure.AddElement("direction");
    direction->SetAttribute("placement", "below");
    XMLNode* directionType = direction->AddElement("direction-type");
    if (!keyName.empty()) {
        FunktionRenderItem key;
        key.text = keyName;
        key.size = kKeyNameSize;
        BuildMusicXML_Words(key, *directionType);
    }
    std::vector<FunktionRenderItem> texts;
    for (const FunktionRenderItem& item : items) {
        if (!item.IsLine() && !item.text.empty()) {
            texts.push_back(item);
        } else if (item.IsLine() && !texts.empty() &&
                   texts.back().text.find(kStrokeMark) == std::string::npos) {
            texts.back().text += kStrokeMark;
        }
    }
    for (const FunktionRenderItem& text : texts) {
        BuildMusicXML_Words(text, *directionType);
    }
}

void BuildMusicXML_Words(const FunktionRenderItem& item, XMLNode& directionType) {
    std::string text = item.text;
    double size = item.size * 0.8;
    if (item.fontKind == FunktionRenderItem::kMusicFont) {
        size = size * 14 / 40;
        static constexpr std::pair<std::string_view, const char*> kSigns[] = {
            {"P", "bb"}, {"Q", "b"}, {"R", "\xE2\x99\xAE"}, {"S", "#"}, {"T", "x"}};
        for (const auto& [letter, sign] : kSigns) {
            if (text == letter) {
                text = sign;
            }
        }
    }
    XMLNode* words = directionType.AddElement("words", text);
    words->SetAttribute("font-size", netztext::FormatFixed(size, 3, 1));
}

void MusicXmlSymbolCursor::BeforeNote(XMLNode& measure, int start, int end) {
    // The figures under the note: when they change while it sounds, each gets its duration.
    std::vector<std::size_t> figures;
    for (std::size_t k = next_; k < symbols_.size() && symbols_[k].time < end; ++k) {
        if (IsMusicXmlFigures(doc_, symbols_[k].symbol)) {
            figures.push_back(k);
        }
    }
    const bool changing = !figures.empty() && (figures.size() > 1 || symbols_[figures.front()].time > start);
    const auto duration = [&](std::size_t k) {
        if (!changing) {
            return 0;
        }
        const auto after = std::find_if(figures.begin(), figures.end(), [k](std::size_t f) { return f > k; });
        return (after != figures.end() ? symbols_[*after].time : end) - std::max(symbols_[k].time, start);
    };
    if (changing && symbols_[figures.front()].time > start) {
        AddBlankFigures(measure, symbols_[figures.front()].time - start);
    }
    for (; next_ < symbols_.size() && symbols_[next_].time <= start; ++next_) {
        BuildMusicXML_Symbol(doc_, symbols_[next_].symbol, symbols_[next_].keyName, measure, duration(next_));
    }
    for (const std::size_t k : figures) {
        if (symbols_[k].time > start) {
            AddFiguredBass(doc_, symbols_[k].symbol, measure, duration(k));
            figuresWritten_[k] = true;
        }
    }
}

void MusicXmlSymbolCursor::AfterNote(XMLNode& measure, int start, int end) {
    int position = end;
    for (; next_ < symbols_.size() && symbols_[next_].time > start && symbols_[next_].time < end; ++next_) {
        const PlacedSymbol& symbol = symbols_[next_];
        if (figuresWritten_[next_] && !symbol.keyName) {
            continue;
        }
        AddBackupOrForward(measure, position > symbol.time ? "backup" : "forward",
                           std::abs(position - symbol.time));
        position = symbol.time;
        if (figuresWritten_[next_]) {
            BuildMusicXML_KeyName(doc_, symbol.symbol, measure);
        } else {
            BuildMusicXML_Symbol(doc_, symbol.symbol, symbol.keyName, measure);
        }
    }
    AddBackupOrForward(measure, "forward", end - position);
}
