// Reading the element tree of a document file into file contents.
#include "document/DocXmlReader.h"

#include "document/CVarnelDoc.h"
#include "document/ScoreObjectXml.h"
#include "harmony/symbols/FunktionXml.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

/// Files written before the time resolution was stored count sixteenths.
constexpr int kResolutionOfUnmarkedFiles = 16;
constexpr int kHighestDisplayMode = CVarnelDoc::kFiguredBass;
/// A stored tempo up to this value is an index of the older tempo scale.
constexpr int kHighestOlderTempoIndex = 8;

bool FitsSignedByte(int value) {
    return value >= INT8_MIN && value <= INT8_MAX;
}

/// "takt": numerator '/' denominator, the '/' at position 1 or later; both stored as signed bytes.
bool ReadTimeSignature(const XMLNode& root, DocFileContents& c) {
    const XMLNode* takt = root.FindChild("takt");
    if (takt == nullptr) {
        return false;
    }
    const std::string text = takt->GetText();
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0) {
        return false;
    }
    c.numerator = ParseDecimal(std::string_view(text).substr(0, slash));
    c.denominator = ParseDecimal(std::string_view(text).substr(slash + 1));
    return FitsSignedByte(c.numerator) && FitsSignedByte(c.denominator);
}

/// "base_key": accidentals ',' mode, the ',' at position 1 or later; "moll" exactly is minor.
bool ReadKey(const XMLNode& root, DocFileContents& c) {
    const XMLNode* baseKey = root.FindChild("base_key");
    if (baseKey == nullptr) {
        return false;
    }
    const std::string text = baseKey->GetText();
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0) {
        return false;
    }
    c.key = Tonart(ParseDecimal(std::string_view(text).substr(0, comma)), text.substr(comma + 1) == "moll");
    return true;
}

/// Title, page size, metre, key, maxline, modcount and display mode.
bool ReadHeaderFields(const XMLNode& root, DocFileContents& c) {
    const XMLNode* title = root.FindChild("title");
    const XMLNode* size = root.FindChild("size");
    if (title == nullptr || size == nullptr || !ReadIntAttribute(*size, "x", c.pageWidth) ||
        !ReadIntAttribute(*size, "y", c.pageHeight)) {
        return false;
    }
    c.title = title->GetText();
    if (!ReadTimeSignature(root, c) || !ReadKey(root, c)) {
        return false;
    }
    const std::optional<int> maxline = ChildNumber(root, "maxline");
    const std::optional<int> modcount = ChildNumber(root, "modcount");
    if (!maxline || !modcount) {
        return false;
    }
    c.maxline = *maxline;
    c.modcount = *modcount;
    // The stored display mode is restored; a number that names no mode gives function theory.
    if (const std::optional<int> mode = ChildNumber(root, "functiondisp")) {
        c.displayMode = *mode >= 0 && *mode <= kHighestDisplayMode ? *mode : CVarnelDoc::kFunctionTheory;
    }
    return true;
}

/// Every element of that name with a "voice" attribute of 0-3 hands the voice and its text on; an
/// element without the attribute fails the file, one with another voice is passed over.
template <typename Apply>
bool ForEachVoiceElement(const XMLNode& root, std::string_view name, Apply apply) {
    for (const XMLNode* element : root.FindChildren(name)) {
        int voice = 0;
        if (!ReadIntAttribute(*element, "voice", voice)) {
            return false;
        }
        if (voice >= 0 && voice < DocFileContents::kVoiceCount) {
            apply(static_cast<std::size_t>(voice), element->GetText());
        }
    }
    return true;
}

/// Programs, device and sound names and volumes; a voice without names gets them from the default
/// request and the instrument lookup.
bool ReadSoundSettings(const XMLNode& root, DocFileContents& c) {
    for (TuneVoiceSettings& settings : c.voiceSettings) {
        settings.Init();
    }
    auto& settings = c.voiceSettings;
    const bool read =
        ForEachVoiceElement(
            root, "instrument",
            [&](std::size_t v, const std::string& text) { settings[v].program = ParseDecimal(text); }) &&
        ForEachVoiceElement(
            root, "device",
            [&](std::size_t v, const std::string& text) { settings[v].SetDeviceName(text); }) &&
        ForEachVoiceElement(
            root, "sound", [&](std::size_t v, const std::string& text) { settings[v].SetSoundName(text); }) &&
        ForEachVoiceElement(root, "volume", [&](std::size_t v, const std::string& text) {
            c.volume[v] = ParseDecimal(text);
        });
    if (!read) {
        return false;
    }
    const TuneVoiceSettings defaults = DefaultRequestSettings();
    for (TuneVoiceSettings& voice : settings) {
        if (voice.GetDeviceName().empty()) {
            voice.SetDeviceName(defaults.GetDeviceName());
        }
        if (voice.GetSoundName().empty()) {
            LookupFileInstrument(voice.GetDeviceName(), voice.program, voice);
        }
    }
    return true;
}

bool ReadTempo(const XMLNode& root, DocFileContents& c) {
    const std::optional<int> tempo = ChildNumber(root, "tempo");
    if (!tempo) {
        return false;
    }
    c.tempo = *tempo <= kHighestOlderTempoIndex ? TempoOfOlderScale(*tempo) : *tempo;
    return true;
}

bool ReadVoices(const XMLNode& root, int resolution, const FileNoteStream* stream, DocFileContents& c) {
    const std::size_t maxElements = CVarnelDoc::kVoiceCapacity;
    for (const XMLNode* notes : root.FindChildren("notes")) {
        int voice = 0;
        if (!ReadIntAttribute(*notes, "voice", voice)) {
            return false;
        }
        if (voice < 0 || voice >= DocFileContents::kVoiceCount) {
            continue;
        }
        // The notes come from the parse when it handed them over, from the tree otherwise.
        const FileNoteStream::Voice* read = stream != nullptr ? stream->Find(*notes) : nullptr;
        FileNoteStream::Voice fromTree;
        if (read == nullptr) {
            for (int i = 0; i < notes->GetChildCount(); ++i) {
                if (const XMLNode* child = notes->GetChild(i)->AsElement()) {
                    FileNoteStream::AddNote(fromTree, *child);
                }
            }
            read = &fromTree;
        }
        std::vector<CNotePause>& elements = c.voices[voice];
        if (read->unreadable || elements.size() + read->notes.size() > maxElements) {
            return false;
        }
        elements.reserve(elements.size() + read->notes.size());
        for (CNotePause element : read->notes) {
            if (!ScaleNoteLength(element, resolution)) {
                return false;
            }
            elements.push_back(element);
        }
    }
    return true;
}

/// The symbol row; a file without "functions" has an empty row.
bool ReadSymbols(const XMLNode& root, DocFileContents& c) {
    const XMLNode* functions = root.FindChild("functions");
    if (functions == nullptr) {
        return true;
    }
    const std::size_t maxSymbols = static_cast<std::size_t>(CVarnelDoc::kMaxFunktionen) + 1;
    for (int i = 0; i < functions->GetChildCount(); ++i) {
        const XMLNode* function = functions->GetChild(i)->AsElement();
        if (function == nullptr || function->GetName() != "function") {
            continue;
        }
        std::unique_ptr<CAbstractFunktion> symbol = CreateFunktionFromXML(*function);
        if (symbol == nullptr || c.funktionen.size() >= maxSymbols) {
            return false;
        }
        c.funktionen.push_back(std::move(symbol));
    }
    return true;
}

/// The bar lines; a file without "bar_lines" has none.
bool ReadBarLines(const XMLNode& root, int resolution, DocFileContents& c) {
    const XMLNode* barLines = root.FindChild("bar_lines");
    if (barLines == nullptr) {
        return true;
    }
    for (int i = 0; i < barLines->GetChildCount(); ++i) {
        const XMLNode* element = barLines->GetChild(i)->AsElement();
        if (element == nullptr || element->GetName() != "bar_line") {
            continue;
        }
        CTaktstrich barLine;
        if (c.taktstriche.size() >= static_cast<std::size_t>(CVarnelDoc::kMaxTaktstriche) ||
            !ReadTaktstrichXML(*element, resolution, barLine)) {
            return false;
        }
        c.taktstriche.push_back(barLine);
    }
    return true;
}

} // namespace

bool ReadDocumentXml(const XMLNode& root, const FileNoteStream* notes, DocFileContents& c) {
    if (!ReadHeaderFields(root, c)) {
        return false;
    }
    const int resolution = ChildNumber(root, "time_resolution").value_or(kResolutionOfUnmarkedFiles);
    if (resolution < 1) {
        return false;
    }
    // A record or preset the file lacks keeps the values it has.
    c.kompPar.ReadXML(&root);
    c.varPar.ReadXML(&root);
    c.canonPar.ReadXML(&root);
    c.fugenPar.ReadXML(&root);
    c.tonsatzAmbitus.ReadXml(&root, TonsatzAmbitus::kElementName);
    c.variationsAmbitus.ReadXml(&root, VariationsAmbitus::kElementName);
    c.kontrapunktAmbitus.ReadXml(&root, KontrapunktAmbitus::kElementName);
    return ReadSoundSettings(root, c) && ReadTempo(root, c) && ReadVoices(root, resolution, notes, c) &&
           ReadSymbols(root, c) && ReadBarLines(root, resolution, c);
}
