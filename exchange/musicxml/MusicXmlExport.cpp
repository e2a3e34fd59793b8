// The MusicXML 1.1 partwise export: the file, the parts and their measures.
#include "exchange/musicxml/MusicXmlExport.h"

#include "document/CVarnelDoc.h"
#include "engine/netz/NetzText.h"
#include "exchange/musicxml/MusicXmlHarmony.h"
#include "exchange/musicxml/MusicXmlNotes.h"
#include "exchange/notation/ExportCopy.h"
#include "exchange/notation/ExportModel.h"
#include "model/app/MessageBox.h"
#include "model/score/CTaktstrich.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

const char* const kMusicXmlDocType =
    "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\"\r\n"
    "          \"http://www.musicxml.org/dtds/partwise.dtd\">";

namespace {

constexpr int kNotWrittenStringId = 61264;
constexpr const char* kSoftware = "varnel lumo 12";
constexpr std::array<const char*, 4> kVoiceNames = {"Soprano", "Alto", "Tenor", "Bass"};
constexpr unsigned kFirstInternalBarType = 61440;
constexpr int kDefaultTempo = 500;

/// An element named from the program's own name ("part_list" gives "part-list").
XMLNode* AddTagged(XMLNode& parent, const char* name) {
    return parent.AddElement(MakeXmlTagName(name));
}

XMLNode* AddTagged(XMLNode& parent, const char* name, std::string text) {
    return parent.AddElement(MakeXmlTagName(name), std::move(text));
}

void AddHeader(const CVarnelDoc& doc, XMLNode& root, const std::string& date) {
    AddTagged(root, "movement_title", doc.GetScoreTitle());
    XMLNode* encoding = AddTagged(*AddTagged(root, "identification"), "encoding");
    AddTagged(*encoding, "software", kSoftware);
    AddTagged(*encoding, "encoding_date", date);
    XMLNode* supports = AddTagged(*encoding, "supports");
    supports->SetAttribute("element", "accidental");
    supports->SetAttribute("type", "no");
}

/// The part's sound as MusicXML's instrument of the part: the sound settings and volume of its first
/// voice, on the channel of that voice (as the MIDI export plays it).
void AddInstrument(const CVarnelDoc& doc, XMLNode& scorePart, const std::string& id, const std::string& name,
                   int voice) {
    const std::string instrument = id + "-I1";
    XMLNode* scoreInstrument = AddTagged(scorePart, "score_instrument");
    scoreInstrument->SetAttribute("id", instrument);
    AddTagged(*scoreInstrument, "instrument_name", name);
    XMLNode* midi = AddTagged(scorePart, "midi_instrument");
    midi->SetAttribute("id", instrument);
    AddTagged(*midi, "midi_channel", std::to_string(voice + 1));
    const int program = std::clamp(doc.GetVoiceSettings(voice).program, 0, 127);
    AddTagged(*midi, "midi_program", std::to_string(program + 1));
    const int volume = std::clamp(doc.GetVolume(voice), 0, 127);
    AddTagged(*midi, "volume", std::to_string((volume * 100 + 63) / 127));
}

void AddPartList(const CVarnelDoc& doc, XMLNode& root, bool onePartPerVoice) {
    XMLNode* list = AddTagged(root, "part_list");
    const int parts = onePartPerVoice ? 4 : 2;
    for (int p = 0; p < parts; ++p) {
        XMLNode* part = AddTagged(*list, "score_part");
        const std::string id = "P" + std::to_string(p + 1);
        part->SetAttribute("id", id);
        const std::string name = onePartPerVoice ? std::string(kVoiceNames[static_cast<std::size_t>(p)])
                                                 : std::string(p == 0 ? "SopranoAlto" : "TenorBass");
        AddTagged(*part, "part_name", name);
        AddInstrument(doc, *part, id, name, onePartPerVoice ? p : p * 2);
    }
}

/// The score's tempo as a metronome mark in quarters per minute, and as the tempo it plays at.
void AddTempo(const CVarnelDoc& doc, XMLNode& measure) {
    const int tempo = doc.GetTempo() > 0 ? doc.GetTempo() : kDefaultTempo;
    const double perMinute = 60000.0 / tempo;
    XMLNode* direction = AddTagged(measure, "direction");
    direction->SetAttribute("placement", "above");
    XMLNode* metronome = AddTagged(*AddTagged(*direction, "direction_type"), "metronome");
    AddTagged(*metronome, "beat_unit", "quarter");
    AddTagged(*metronome, "per_minute", std::to_string(static_cast<int>(perMinute + 0.5)));
    AddTagged(*direction, "sound")->SetAttribute("tempo", netztext::FormatFixed(perMinute, 1, 2));
}

/// `print` and `attributes` of the first measure; the first part adds the tempo.
void AddFirstMeasureHead(const CVarnelDoc& doc, XMLNode& measure, int firstVoice) {
    AddTagged(*AddTagged(*AddTagged(measure, "print"), "system_layout"), "top_system_distance", "280");
    XMLNode* attributes = AddTagged(measure, "attributes");
    AddTagged(*attributes, "divisions", "12");
    XMLNode* key = AddTagged(*attributes, "key");
    AddTagged(*key, "fifths", std::to_string(doc.GetKeyAccidentals()));
    // Without the mode a reader takes a minor key for its relative major.
    AddTagged(*key, "mode", doc.IsMinor() ? "minor" : "major");
    int numerator = 4;
    int denominator = 4;
    doc.GetTaktart(numerator, denominator);
    XMLNode* time = AddTagged(*attributes, "time");
    if (numerator == -1) {
        time->SetAttribute("symbol", "common");
        numerator = 4;
        denominator = 4;
    } else if (numerator == -2) {
        time->SetAttribute("symbol", "cut");
        numerator = 2;
        denominator = 2;
    }
    AddTagged(*time, "beats", std::to_string(numerator));
    AddTagged(*time, "beat_type", std::to_string(denominator));
    XMLNode* clef = AddTagged(*attributes, "clef");
    AddTagged(*clef, "sign", firstVoice < 2 ? "G" : "F");
    AddTagged(*clef, "line", firstVoice < 2 ? "2" : "4");
    if (firstVoice == 0) {
        AddTempo(doc, measure);
    }
}

/// The bar line standing exactly at `time`, or null.
const CTaktstrich* BarLineAt(const CVarnelDoc& doc, long long time) {
    if (time < 0) {
        return nullptr;
    }
    const int index = doc.FindTaktstrichAt(static_cast<unsigned int>(time));
    return index >= 0 ? &doc.GetTaktstrich(index) : nullptr;
}

/// An `ending` (volta bracket) of a barline.
struct Ending {
    int number = 0;
    const char* type = "start"; ///< "start", "stop" or "discontinue"
};

/// The voltas of the score by measure: a volta starts in the measure of the note that carries its
/// number; a first ending stops at the first repeat end after it, any other ending is open and ends
/// with its own measure (the score marks where an ending begins, not where it ends).
struct Endings {
    std::map<int, Ending> starts;
    std::map<int, Ending> stops;
};

/// The index of the measure that holds time t: the number of bar lines at or before it.
int MeasureOf(const CVarnelDoc& doc, long long t) {
    int measure = 0;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        measure += static_cast<long long>(doc.GetTaktstrichTime(i)) <= t ? 1 : 0;
    }
    return measure;
}

/// The measure of the first repeat end (also a repeat end and begin) after time t; -1 when none.
int RepeatEndMeasureAfter(const CVarnelDoc& doc, long long t) {
    for (int k = 0; k < doc.GetTaktstrichCount(); ++k) {
        const CTaktstrich& barLine = doc.GetTaktstrich(k);
        if (static_cast<long long>(barLine.time) > t &&
            (barLine.type == CTaktstrich::kRepeatEnd || barLine.type == CTaktstrich::kRepeatEndBegin)) {
            return k; // the measure that this bar line closes
        }
    }
    return -1;
}

Endings FindEndings(const CVarnelDoc& doc) {
    Endings endings;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        long long start = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            const long long time = start;
            start += std::max(element.length, 0);
            const int measure = MeasureOf(doc, time);
            if (element.volta <= 0 || endings.starts.contains(measure)) {
                continue;
            }
            endings.starts[measure] = {element.volta, "start"};
            const int repeatEnd = element.volta == 1 ? RepeatEndMeasureAfter(doc, time) : -1;
            endings.stops[std::max(measure, repeatEnd)] = {element.volta,
                                                           repeatEnd >= 0 ? "stop" : "discontinue"};
        }
    }
    return endings;
}

void AddEnding(XMLNode& barline, const Ending& ending) {
    XMLNode* element = AddTagged(barline, "ending");
    element->SetAttribute("number", std::to_string(ending.number));
    element->SetAttribute("type", ending.type);
}

/// A left barline: a forward repeat and the start of an ending, as far as there are any.
void AddLeftBarline(XMLNode& measure, bool repeat, const Ending* ending) {
    if (!repeat && ending == nullptr) {
        return;
    }
    XMLNode* barline = measure.AddElement("barline");
    barline->SetAttribute("location", "left");
    // An ending alone still names its bar line's style: readers take a barline without one as damaged.
    AddTagged(*barline, "bar_style", repeat ? "heavy-light" : "regular");
    if (ending != nullptr) {
        AddEnding(*barline, *ending);
    }
    if (repeat) {
        AddTagged(*barline, "repeat")->SetAttribute("direction", "forward");
    }
}

/// A right barline of a bar-line type (as BuildMusicXML_Barline) with the end of an ending; a plain
/// bar line writes one only for the ending.
void AddRightBarline(XMLNode& measure, int type, const Ending* ending) {
    const bool drawn = type != CTaktstrich::kPlain && type != CTaktstrich::kRepeatBegin &&
                       static_cast<unsigned>(type) < kFirstInternalBarType;
    if (!drawn && ending == nullptr) {
        return;
    }
    XMLNode* barline = measure.AddElement("barline");
    barline->SetAttribute("location", "right");
    if (type == CTaktstrich::kRepeatEnd || type == CTaktstrich::kFinal) {
        AddTagged(*barline, "bar_style", "light-heavy");
    } else if (type == CTaktstrich::kDouble) {
        AddTagged(*barline, "bar_style", "light-light");
    } else if (ending != nullptr) {
        AddTagged(*barline, "bar_style", "regular");
    }
    if (ending != nullptr) {
        AddEnding(*barline, *ending);
    }
    if (type == CTaktstrich::kRepeatEnd) {
        AddTagged(*barline, "repeat")->SetAttribute("direction", "backward");
    }
}

/// The type of the right barline after the first voice's notes: a repeat end (also of a repeat end and
/// begin), a final or a double bar line standing at the list's end; plain otherwise.
int ClosingBarType(const CVarnelDoc& doc, const Notenereignisliste& list) {
    const Notenereignis* tail = list.GetTail();
    const CTaktstrich* barLine =
        tail != nullptr ? BarLineAt(doc, static_cast<long long>(tail->start) + tail->GetNote()->length)
                        : nullptr;
    if (barLine == nullptr) {
        return CTaktstrich::kPlain;
    }
    switch (barLine->type) {
    case CTaktstrich::kRepeatEnd:
    case CTaktstrich::kRepeatEndBegin:
        return CTaktstrich::kRepeatEnd;
    case CTaktstrich::kFinal:
    case CTaktstrich::kDouble:
        return barLine->type;
    default:
        return CTaktstrich::kPlain;
    }
}

/// Whether the score opens with an upbeat: a first bar line before a whole bar.
bool HasPickup(const CVarnelDoc& doc, int barLength) {
    return doc.GetTaktstrichCount() > 0 && doc.GetTaktstrichTime(0) > 0 &&
           static_cast<long long>(doc.GetTaktstrichTime(0)) < barLength;
}

/// Where measure j of the model begins and how long it lasts (its longest voice).
struct MeasureSpan {
    int start = 0;
    int length = 0;
};

std::vector<MeasureSpan> MeasureSpans(const ExportModel& model) {
    int count = 0;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        count = std::max(count, model.GetRowSize(v));
    }
    std::vector<MeasureSpan> spans;
    int start = 0;
    for (int j = 0; j < count; ++j) {
        int length = 0;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            int sum = 0;
            if (const Notenereignisliste* list = model.GetList(v, j)) {
                for (const Notenereignis* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
                    sum += std::max(node->GetNote()->length, 0);
                }
            }
            length = std::max(length, sum);
        }
        spans.push_back({start, length});
        start += length;
    }
    return spans;
}

/// Whether any voice of the part has notes or rests in measure j.
bool PartHasMusic(const ExportModel& model, int firstVoice, int lastVoice, int j) {
    for (int v = firstVoice; v <= lastVoice; ++v) {
        const Notenereignisliste* list = model.GetList(v, j);
        if (list != nullptr && list->GetHead() != nullptr) {
            return true;
        }
    }
    return false;
}

/// Whether a repeat begins where the list begins (a repeat begin, or a repeat end and begin).
bool OpensWithRepeat(const CVarnelDoc& doc, const Notenereignisliste& list) {
    const CTaktstrich* opening = list.GetHead() != nullptr ? BarLineAt(doc, list.GetHead()->start) : nullptr;
    return opening != nullptr &&
           (opening->type == CTaktstrich::kRepeatBegin || opening->type == CTaktstrich::kRepeatEndBegin);
}

/// Writes one voice's list of a measure, with the symbols when `symbols` is given (the carrier voice);
/// returns the duration written.
long long WriteVoiceOfMeasure(const CVarnelDoc& doc, XMLNode& measure, const Notenereignisliste& list, int v,
                              MusicXmlVoiceState& state, MusicXmlSymbolCursor* symbols, int barLength) {
    long long duration = 0;
    for (const Notenereignis* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        const int length = node->GetNote()->length;
        if (length <= 0) {
            continue;
        }
        if (symbols != nullptr) {
            symbols->BeforeNote(measure, node->start, node->start + length);
        }
        WriteMusicXmlNode(doc, measure, *node, v, state, barLength);
        if (symbols != nullptr) {
            symbols->AfterNote(measure, node->start, node->start + length);
        }
        duration += length;
    }
    return duration;
}

/// The labels of the score's sections (a fugue's exposition, developments and coda) by the time of the
/// bar they name: a bar line's label names the bar after it, the opening bar line's the first bar.
std::map<long long, std::string> SectionLabels(const CVarnelDoc& doc) {
    std::map<long long, std::string> labels;
    if (const std::string& opening = doc.GetTaktstrich(-1).label; !opening.empty()) {
        labels[0] = opening;
    }
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        if (const std::string& label = doc.GetTaktstrich(i).label; !label.empty()) {
            labels[doc.GetTaktstrichTime(i)] = label;
        }
    }
    return labels;
}

/// A section's label as text above the staff.
void AddSectionLabel(XMLNode& measure, const std::string& label) {
    XMLNode* direction = AddTagged(measure, "direction");
    direction->SetAttribute("placement", "above");
    AddTagged(*AddTagged(*direction, "direction_type"), "words", label);
}

const Ending* Find(const std::map<int, Ending>& endings, int measure) {
    const auto found = endings.find(measure);
    return found != endings.end() ? &found->second : nullptr;
}

} // namespace

std::string FormatEncodingDate(std::time_t moment) {
    std::tm utc{};
    gmtime_r(&moment, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04i-%02i-%02i", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return text;
}

std::unique_ptr<XMLNode> BuildMusicXmlTree(const CVarnelDoc& doc, bool onePartPerVoice, bool symbols,
                                           const std::string& encodingDate) {
    auto root = std::make_unique<XMLNode>(MakeXmlTagName("score_partwise"));
    root->SetAttribute("version", "1.1");
    AddHeader(doc, *root, encodingDate);
    AddPartList(doc, *root, onePartPerVoice);
    ExportModel model;
    model.BuildInternalExportFormat(doc, false);
    MusicXmlPartSymbols placed;
    if (symbols) {
        placed.voice = SymbolCarrierVoice(doc);
        placed.symbols = PlaceMusicXmlSymbols(doc);
    }
    const int voicesPerPart = onePartPerVoice ? 1 : 2;
    for (int first = 0; first < CVarnelDoc::kVoiceCount; first += voicesPerPart) {
        BuildMusicXML_Measures(doc, *root, first, model, placed, voicesPerPart, doc.GetBarLength48());
    }
    model.FreeInternalExportFormat();
    return root;
}

std::string MakeMusicXmlText(const XMLNode& root) {
    return XMLConverter::Write(&root, true, kMusicXmlDocType);
}

bool ExportMusicXML(const CVarnelDoc& doc, const std::filesystem::path& path, bool onePartPerVoice,
                    bool symbols) {
    CVarnelDoc copy;
    PrepareExportCopy(doc, copy);
    const std::unique_ptr<XMLNode> root =
        BuildMusicXmlTree(copy, onePartPerVoice, symbols, FormatEncodingDate(std::time(nullptr)));
    if (!platform::WriteFileAtomically(path, MakeMusicXmlText(*root))) {
        ShowMessageBoxId(kNotWrittenStringId, kMbIconExclamation, 0);
        return false;
    }
    return true;
}

void BuildMusicXML_Measures(const CVarnelDoc& doc, XMLNode& root, int firstVoice, const ExportModel& model,
                            const MusicXmlPartSymbols& symbols, int voicesPerPart, int barLength) {
    XMLNode* part = root.AddElement("part");
    part->SetAttribute("id", "P" + std::to_string(firstVoice / voicesPerPart + 1));
    std::array<MusicXmlVoiceState, 2> states{};
    const int lastVoice = firstVoice + voicesPerPart - 1;
    const bool pickup = HasPickup(doc, barLength);
    const Endings endings = FindEndings(doc);
    // The sections' labels stand above the top part, at the start of the bar they name.
    const std::map<long long, std::string> labels =
        firstVoice == 0 ? SectionLabels(doc) : std::map<long long, std::string>{};
    MusicXmlSymbolCursor symbolCursor(doc, symbols.symbols);
    const std::vector<MeasureSpan> spans = MeasureSpans(model);
    for (int j = 0; j < static_cast<int>(spans.size()); ++j) {
        XMLNode* measure = part->AddElement("measure");
        // An upbeat is measure 0, counted apart from the full bars.
        measure->SetAttribute("number", std::to_string(pickup ? j : j + 1));
        if (pickup && j == 0) {
            measure->SetAttribute("implicit", "yes");
        }
        if (j == 0) {
            AddFirstMeasureHead(doc, *measure, firstVoice);
        }
        // Every part holds every measure: a part that is silent there (a voice that ended, or holds
        // nothing) rests through it, so that readers keep the measure as long as the other parts do.
        Notenereignisliste silence;
        const MeasureSpan& span = spans[static_cast<std::size_t>(j)];
        if (!PartHasMusic(model, firstVoice, lastVoice, j) && span.length > 0) {
            silence.Append(std::make_unique<CNotePause>(CNotePause::kRest, 0, 0, span.length, false, 0),
                           span.start, -1);
        }
        bool labelled = false; // by the first voice the measure holds
        for (int v = firstVoice; v <= lastVoice; ++v) {
            const bool first = v == firstVoice;
            const Notenereignisliste* list =
                first && silence.GetHead() != nullptr ? &silence : model.GetList(v, j);
            if (list == nullptr) {
                continue;
            }
            AddLeftBarline(*measure, OpensWithRepeat(doc, *list), first ? Find(endings.starts, j) : nullptr);
            if (const auto label = labels.find(span.start); !labelled && label != labels.end()) {
                AddSectionLabel(*measure, label->second);
            }
            labelled = true;
            const long long duration =
                WriteVoiceOfMeasure(doc, *measure, *list, v, states[static_cast<std::size_t>(v - firstVoice)],
                                    v == symbols.voice ? &symbolCursor : nullptr, barLength);
            if (first) {
                AddRightBarline(*measure, ClosingBarType(doc, *list), Find(endings.stops, j));
            }
            if (v < lastVoice && model.GetList(v + 1, j) != nullptr && list != &silence) {
                AddTagged(*AddTagged(*measure, "backup"), "duration", std::to_string(duration));
            }
        }
    }
}

void BuildMusicXML_Barline(XMLNode& measure, int type) {
    if (type == CTaktstrich::kRepeatBegin) {
        AddLeftBarline(measure, true, nullptr);
    } else {
        AddRightBarline(measure, type, nullptr);
    }
}
