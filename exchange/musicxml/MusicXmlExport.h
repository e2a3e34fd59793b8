// The MusicXML 1.1 partwise export: header, part list, parts, measures, attributes and bar lines.
#pragma once

#include "exchange/musicxml/MusicXmlHarmony.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CVarnelDoc;
class ExportModel;
class XMLNode;

/// The document-type lines every written file carries (the standard's public and system identifiers,
/// the second on a line of its own indented by ten blanks).
extern const char* const kMusicXmlDocType;

/// The "encoding-date" text of a moment: its date in universal time, "%04i-%02i-%02i".
std::string FormatEncodingDate(std::time_t moment);

/// The `score-partwise` tree of the laid-out document: title, identification (software and the
/// given date), part list and parts, each part's measures cut at the bar lines. `onePartPerVoice`
/// writes P1-P4 with a voice each; otherwise P1 holds soprano and alto, P2 tenor and bass, the second
/// voice of a part after a `backup`. Each part names its instrument (program, channel and volume of
/// its first voice). With `symbols` every harmony symbol is written once, below the lowest part that
/// lasts to the end (SymbolCarrierVoice), at its onset. The document is only read.
std::unique_ptr<XMLNode> BuildMusicXmlTree(const CVarnelDoc& doc, bool onePartPerVoice, bool symbols,
                                           const std::string& encodingDate);

/// The file text of a tree: UTF-8 declaration, the document-type lines, the tree.
std::string MakeMusicXmlText(const XMLNode& root);

/// Exports the document as a MusicXML file: builds the tree with today's date from a scratch copy laid
/// out with every triplet group on one system (PrepareExportCopy; the document, its undo history and
/// its modified flag stay as they were) and saves it atomically (an existing file stays as it was on
/// failure). A file that cannot be written shows message 61264 with the exclamation icon; false then.
bool ExportMusicXML(const CVarnelDoc& doc, const std::filesystem::path& path, bool onePartPerVoice,
                    bool symbols);

/// The symbols of a part and the voice whose notes place them (-1: the part carries none).
struct MusicXmlPartSymbols {
    int voice = -1;
    std::vector<PlacedSymbol> symbols;
};

/// Appends one `part` (id "P" + first voice / voices per part + 1) with its measures: measure j holds
/// list j of the part's voices from the model; measure 1 starts with `print` and `attributes` (the key
/// with its mode, a common-time or alla-breve symbol, and in the first part the tempo); an upbeat makes the
/// first measure number 0, `implicit`. Bar lines: a forward repeat on the left of each voice, the right one
/// after the first voice, and the voltas as `ending`s. The part of `symbols.voice` writes the symbols
/// below its staff, each at its onset. The part of the soprano writes the labels of the score's
/// sections (a fugue's "Exposition", developments and "Coda") as text above its staff at the start of
/// the bars they name.
void BuildMusicXML_Measures(const CVarnelDoc& doc, XMLNode& root, int firstVoice, const ExportModel& model,
                            const MusicXmlPartSymbols& symbols, int voicesPerPart, int barLength);

/// Appends the `barline` of a bar-line type: 3 left heavy-light forward repeat, 4 right light-heavy
/// backward repeat, 2 right light-heavy, 1 right light-light, other codes below 61440 right without
/// children; 0 and the internal codes from 61440 on write nothing.
void BuildMusicXML_Barline(XMLNode& measure, int type);
