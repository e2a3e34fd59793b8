// Harmony symbols in MusicXML: where each symbol stands in time, and the element that shows it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CVarnelDoc;
class XMLNode;
struct FunktionRenderItem;

/// A symbol to write: its onset (1/48 units from the start), its index in the symbol row, and whether
/// the name of its key goes in front of it.
struct PlacedSymbol {
    int time = 0;
    int symbol = 0;
    bool keyName = false;
    bool operator==(const PlacedSymbol&) const = default;
};

/// The symbols of the laid-out document that are not empty, each at the onset of the note it belongs
/// to (SymbolAnchorMap), in time order (symbols of one onset in their row order). The name of a new
/// key goes with the first symbol written in it (SymbolKeyNames); the piece's first symbol shows none,
/// the key signature says it.
std::vector<PlacedSymbol> PlaceMusicXmlSymbols(const CVarnelDoc& doc);

/// The voice whose part carries the symbols: the lowest voice among those that last longest, so that
/// the symbols stand below the lowest staff that holds music up to the end.
int SymbolCarrierVoice(const CVarnelDoc& doc);

/// Appends symbol s to the measure at the current position, in the document's display mode: a jazz
/// chord name as a `harmony` (root, kind, bass) below the staff, figured bass as a `figured-bass`,
/// the other modes as a `direction` of text below the staff. The name of the key ("G:"), when asked
/// for, stands as text in front of it. Function theory writes the bass tone's digit in subscript and
/// the added tones in superscript (D₃, D⁷), as the score shows them below and above. A symbol without
/// a form in the mode, which the score marks "!", writes "(no chord name)", and figured bass that does
/// not fit the bass note "(no figures)"; a figured-bass triad without figures writes nothing. A
/// `figured-bass` gets the duration when it is above 0: the time until the next figures under the same note.
void BuildMusicXML_Symbol(const CVarnelDoc& doc, int s, bool keyName, XMLNode& measure,
                          int figureDuration = 0);

/// Whether symbol s is written as a `figured-bass` (figured bass shown, with figures to show).
bool IsMusicXmlFigures(const CVarnelDoc& doc, int s);

/// Appends the key's name of symbol s as text below the staff.
void BuildMusicXML_KeyName(const CVarnelDoc& doc, int s, XMLNode& measure);

/// A `direction` below the staff with one `direction-type` holding one `words` per text item (lines
/// strike through the text before them), with the key's name first when it is not empty.
void BuildMusicXML_TextSymbol(const std::vector<FunktionRenderItem>& items, const std::string& keyName,
                              XMLNode& measure);

/// One text item as `words`: font size × 0.8 ("%3.1f"), × 14 / 40 more in the music font, whose
/// accidental letters become signs ("P" "bb", "Q" "b", "R" the natural sign, "S" "#", "T" "x").
void BuildMusicXML_Words(const FunktionRenderItem& item, XMLNode& directionType);

/// Writes the carrier voice's symbols in a measure: before a note, every symbol up to its start; after
/// it, each symbol that starts while it sounds, reached by moving back from the note's end and
/// forward again. Figured bass takes its place from the note that follows it, so the figures that
/// change under a note all go before it, each with its duration (blank figures first when the note
/// starts without any). Observes the document and the symbols.
class MusicXmlSymbolCursor {
public:
    MusicXmlSymbolCursor(const CVarnelDoc& doc, const std::vector<PlacedSymbol>& symbols)
        : doc_(doc), symbols_(symbols), figuresWritten_(symbols.size(), false) {}

    void BeforeNote(XMLNode& measure, int start, int end);
    void AfterNote(XMLNode& measure, int start, int end);

private:
    const CVarnelDoc& doc_;
    const std::vector<PlacedSymbol>& symbols_;
    std::vector<bool> figuresWritten_; ///< figures written ahead of their note
    std::size_t next_ = 0;
};
