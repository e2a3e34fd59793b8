// The MusicXML 1.1 partwise export: the file, the parts and their measures.
#include "exchange/musicxml/MusicXmlExport.h"

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "exchange/musicxml/MusicXmlNotes.h"
#include "exchange/notation/ExportModel.h"
#include "model/app/MessageBox.h"
#include "model/score/CTaktstrich.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "platform/WholeFile.h"

#include <array>
#include <cstdio>

const char* const kMusicXmlDocType =
    "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\"\r\n"
    "          \"http://www.musicxml.org/dtds/partwise.dtd\">";

namespace {

constexpr int kNotWrittenStringId = 61264;
constexpr const char* kSoftware = "varnel lumo 12";
constexpr std::array<const char*, 4> kVoiceNames = {"Soprano", "Alto", "Tenor", "Bass"};
constexpr unsigned kFirstInternalBarType = 61440;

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

void AddPartList(XMLNode& root, bool onePartPerVoice) {
    XMLNode* list = AddTagged(root, "part_list");
    const int parts = onePartPerVoice ? 4 : 2;
    for (int p = 0; p < parts; ++p) {
        XMLNode* part = AddTagged(*list, "score_part");
        part->SetAttribute("id", "P" + std::to_string(p + 1));
        AddTagged(*part, "part_name",
                  onePartPerVoice ? std::string(kVoiceNames[static_cast<std::size_t>(p)])
                                  : std::string(p == 0 ? "SopranoAlto" : "TenorBass"));
    }
}

/// `print` and `attributes` of the first measure.
void AddFirstMeasureHead(const CVarnelDoc& doc, XMLNode& measure, int firstVoice) {
    AddTagged(*AddTagged(*AddTagged(measure, "print"), "system_layout"), "top_system_distance", "280");
    XMLNode* attributes = AddTagged(measure, "attributes");
    AddTagged(*attributes, "divisions", "12");
    AddTagged(*AddTagged(*attributes, "key"), "fifths", std::to_string(doc.GetKeyAccidentals()));
    int numerator = 4;
    int denominator = 4;
    doc.GetTaktart(numerator, denominator);
    if (numerator == -1 || numerator == -2) {
        numerator = 4;
        denominator = 4;
    }
    XMLNode* time = AddTagged(*attributes, "time");
    AddTagged(*time, "beats", std::to_string(numerator));
    AddTagged(*time, "beat_type", std::to_string(denominator));
    XMLNode* clef = AddTagged(*attributes, "clef");
    AddTagged(*clef, "sign", firstVoice < 2 ? "G" : "F");
    AddTagged(*clef, "line", firstVoice < 2 ? "2" : "4");
}

/// The bar line standing exactly at `time`, or null.
const CTaktstrich* BarLineAt(const CVarnelDoc& doc, long long time) {
    if (time < 0) {
        return nullptr;
    }
    const int index = doc.FindTaktstrichAt(static_cast<unsigned int>(time));
    return index >= 0 ? &doc.GetTaktstrich(index) : nullptr;
}

/// The right bar line written after the first voice's notes, by the type of the bar line there.
void AddClosingBarline(const CVarnelDoc& doc, XMLNode& measure, const Notenereignisliste& list) {
    const Notenereignis* tail = list.GetTail();
    if (tail == nullptr) {
        return;
    }
    const CTaktstrich* barLine =
        BarLineAt(doc, static_cast<long long>(tail->start) + tail->GetNote()->length);
    if (barLine == nullptr) {
        return;
    }
    switch (barLine->type) {
    case CTaktstrich::kRepeatEnd:
    case CTaktstrich::kRepeatEndBegin:
        BuildMusicXML_Barline(measure, CTaktstrich::kRepeatEnd);
        break;
    case CTaktstrich::kFinal:
    case CTaktstrich::kDouble:
        BuildMusicXML_Barline(measure, barLine->type);
        break;
    default:
        break;
    }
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
    AddPartList(*root, onePartPerVoice);
    ExportModel model;
    model.BuildInternalExportFormat(doc, false);
    SymbolAnchorMap map;
    BuildInternalNotePosToFunctionPosMap(doc, map);
    const int voicesPerPart = onePartPerVoice ? 1 : 2;
    for (int first = 0; first < CVarnelDoc::kVoiceCount; first += voicesPerPart) {
        BuildMusicXML_Measures(doc, *root, first, model, map, voicesPerPart, doc.GetBarLength48(), symbols);
    }
    model.FreeInternalExportFormat();
    return root;
}

std::string MakeMusicXmlText(const XMLNode& root) {
    return XMLConverter::Write(&root, true, kMusicXmlDocType);
}

bool ExportMusicXML(CVarnelDoc& doc, const std::filesystem::path& path, bool onePartPerVoice, bool symbols) {
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(doc);
    }
    doc.KeepTripletsOnOneLine(doc.GetFirstView());
    const std::unique_ptr<XMLNode> root =
        BuildMusicXmlTree(doc, onePartPerVoice, symbols, FormatEncodingDate(std::time(nullptr)));
    if (!platform::WriteFileAtomically(path, MakeMusicXmlText(*root))) {
        ShowMessageBoxId(kNotWrittenStringId, kMbIconExclamation, 0);
        return false;
    }
    return true;
}

void BuildMusicXML_Measures(const CVarnelDoc& doc, XMLNode& root, int firstVoice, const ExportModel& model,
                            const SymbolAnchorMap& map, int voicesPerPart, int barLength, bool symbols) {
    XMLNode* part = root.AddElement("part");
    part->SetAttribute("id", "P" + std::to_string(firstVoice / voicesPerPart + 1));
    std::array<MusicXmlVoiceState, 2> states{};
    const int lastVoice = firstVoice + voicesPerPart - 1;
    for (int j = 0;; ++j) {
        bool any = false;
        for (int v = firstVoice; v <= lastVoice; ++v) {
            any = any || model.GetList(v, j) != nullptr;
        }
        if (!any) {
            break;
        }
        XMLNode* measure = part->AddElement("measure");
        measure->SetAttribute("number", std::to_string(j + 1));
        if (j == 0) {
            AddFirstMeasureHead(doc, *measure, firstVoice);
        }
        long long duration = 0;
        for (int v = firstVoice; v <= lastVoice; ++v) {
            const Notenereignisliste* list = model.GetList(v, j);
            if (list == nullptr) {
                continue;
            }
            if (v == firstVoice) {
                duration = 0;
            }
            if (const Notenereignis* head = list->GetHead()) {
                const CTaktstrich* barLine = BarLineAt(doc, head->start);
                if (barLine != nullptr && (barLine->type == CTaktstrich::kRepeatBegin ||
                                           barLine->type == CTaktstrich::kRepeatEndBegin)) {
                    BuildMusicXML_Barline(*measure, CTaktstrich::kRepeatBegin);
                }
            }
            MusicXmlVoiceState& state = states[static_cast<std::size_t>(v - firstVoice)];
            for (const Notenereignis* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
                if (node->GetNote()->length > 0) {
                    WriteMusicXmlNode(doc, *measure, *node, v, state, map, symbols, barLength);
                    duration += node->GetNote()->length;
                }
            }
            if (v == firstVoice) {
                AddClosingBarline(doc, *measure, *list);
            }
            if (v < lastVoice && model.GetList(v + 1, j) != nullptr) {
                AddTagged(*AddTagged(*measure, "backup"), "duration", std::to_string(duration));
            }
        }
    }
}

void BuildMusicXML_Barline(XMLNode& measure, int type) {
    if (type == CTaktstrich::kPlain || static_cast<unsigned>(type) >= kFirstInternalBarType) {
        return;
    }
    XMLNode* barline = measure.AddElement("barline");
    switch (type) {
    case CTaktstrich::kRepeatBegin:
        barline->SetAttribute("location", "left");
        AddTagged(*barline, "bar_style", "heavy-light");
        AddTagged(*barline, "repeat")->SetAttribute("direction", "forward");
        break;
    case CTaktstrich::kRepeatEnd:
        barline->SetAttribute("location", "right");
        AddTagged(*barline, "bar_style", "light-heavy");
        AddTagged(*barline, "repeat")->SetAttribute("direction", "backward");
        break;
    case CTaktstrich::kFinal:
        barline->SetAttribute("location", "right");
        AddTagged(*barline, "bar_style", "light-heavy");
        break;
    case CTaktstrich::kDouble:
        barline->SetAttribute("location", "right");
        AddTagged(*barline, "bar_style", "light-light");
        break;
    default:
        barline->SetAttribute("location", "right");
        break;
    }
}
