// A small reader of partwise MusicXML for the tests: what a file says about each part's measures, notes
// and harmony symbols, in 1/48 units from the start, so that an export and another program's reading
// of it can be compared with the score.
#pragma once

#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "tests/exchange/SoundingNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace musicxml {

/// A sounding note, ties merged: onset and length in 1/48 units, MIDI key, fermata on any piece.
struct Note {
    int onset = 0;
    int length = 0;
    int key = 0;
    bool fermata = false;
    bool operator==(const Note&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Note& n) {
    return out << "{" << n.onset << " len " << n.length << " key " << n.key << (n.fermata ? " fermata" : "")
               << "}";
}

/// A harmony symbol at its onset: "harmony <root> <kind> [<degree value>/<alter>/<type>...] [/<bass>]",
/// "words <all texts>" or "figures <prefix><number><suffix> ...".
struct Symbol {
    int onset = 0;
    std::string text;
    bool operator==(const Symbol&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Symbol& s) {
    return out << "{" << s.onset << " " << s.text << "}";
}

/// A measure: where it ends, and the bar line there as the score's types say it (0 plain, 1 double,
/// 2 final, 3 repeat begin, 4 repeat end, 5 repeat end and begin); the next measure's forward repeat
/// counts for this end.
struct Measure {
    int end = 0;
    int barType = 0;
    bool implicit = false;
    std::vector<std::string> endings; ///< "<number> <type>" of every ending, left ones first
};

struct Part {
    std::vector<Measure> measures;
    std::vector<Note> notes;
    std::vector<int> fermataEnds; ///< where every written piece with a fermata (note or rest) ends, in order
    std::vector<Symbol> symbols;
};

struct Score {
    std::string movementTitle;
    std::vector<std::string> credits;
    std::vector<Part> parts;
};

inline std::string ChildText(const XMLNode& node, std::string_view name) {
    const XMLNode* child = node.FindChild(name);
    return child != nullptr ? child->GetText() : std::string();
}

inline int MidiKey(const XMLNode& pitch) {
    static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const std::string step = ChildText(pitch, "step");
    if (step.empty() || step[0] < 'A' || step[0] > 'G') {
        return -1;
    }
    return (std::atoi(ChildText(pitch, "octave").c_str()) + 1) * 12 + kClasses[step[0] - 'A'] +
           static_cast<int>(std::lround(std::atof(ChildText(pitch, "alter").c_str())));
}

inline std::string DescribeSymbol(const XMLNode& element) {
    std::string text;
    if (element.GetName() == "harmony") {
        const XMLNode* root = element.FindChild("root");
        text = "harmony " +
               (root != nullptr ? ChildText(*root, "root-step") + ChildText(*root, "root-alter") : "") + " " +
               ChildText(element, "kind");
        for (const XMLNode* degree : element.FindChildren("degree")) {
            text += " " + ChildText(*degree, "degree-value") + "/" + ChildText(*degree, "degree-alter") +
                    "/" + ChildText(*degree, "degree-type");
        }
        if (const XMLNode* bass = element.FindChild("bass")) {
            text += " /" + ChildText(*bass, "bass-step") + ChildText(*bass, "bass-alter");
        }
    } else if (element.GetName() == "figured-bass") {
        text = "figures";
        for (const XMLNode* figure : element.FindChildren("figure")) {
            text += " " + ChildText(*figure, "prefix") + ChildText(*figure, "figure-number") +
                    ChildText(*figure, "suffix");
        }
    } else {
        text = "words ";
        for (const XMLNode* type : element.FindChildren("direction-type")) {
            for (const XMLNode* words : type->FindChildren("words")) {
                text += words->GetText();
            }
        }
    }
    return text;
}

/// The bar type of a measure's right barline.
inline int RightBarType(const XMLNode& barline) {
    const std::string style = ChildText(barline, "bar-style");
    const XMLNode* repeat = barline.FindChild("repeat");
    if (repeat != nullptr && repeat->GetAttribute("direction") != nullptr &&
        *repeat->GetAttribute("direction") == "backward") {
        return 4;
    }
    return style == "light-heavy" ? 2 : style == "light-light" ? 1 : 0;
}

/// Whether a note or rest carries a fermata in its notations.
inline bool HasFermata(const XMLNode& note) {
    for (const XMLNode* notations : note.FindChildren("notations")) {
        if (notations->FindChild("fermata") != nullptr) {
            return true;
        }
    }
    return false;
}

/// Reads one part: the cursor moves with every note that is not a chord tone, back with `backup`,
/// on with `forward`; symbols stand at the cursor (plus their `offset`).
inline Part ReadPart(const XMLNode& part) {
    Part read;
    int divisions = 1;
    int start = 0;
    std::vector<std::pair<Note, bool>> pieces; // a piece and whether it continues a tie
    for (const XMLNode* measure : part.FindChildren("measure")) {
        int cursor = start;
        int end = start;
        int last = start;
        Measure m;
        m.implicit =
            measure->GetAttribute("implicit") != nullptr && *measure->GetAttribute("implicit") == "yes";
        for (int i = 0; i < measure->GetChildCount(); ++i) {
            const XMLNode* child = measure->GetChild(i)->AsElement();
            if (child == nullptr) {
                continue;
            }
            const std::string& name = child->GetName();
            const auto units = [&divisions](const XMLNode& node) {
                return std::atoi(ChildText(node, "duration").c_str()) * 12 / divisions;
            };
            if (name == "attributes" && child->FindChild("divisions") != nullptr) {
                divisions = std::max(std::atoi(ChildText(*child, "divisions").c_str()), 1);
            } else if (name == "note") {
                const int length = units(*child);
                const int onset = child->FindChild("chord") != nullptr ? last : cursor;
                if (child->FindChild("chord") == nullptr) {
                    last = cursor;
                    cursor += length;
                }
                if (const XMLNode* pitch = child->FindChild("pitch")) {
                    Note note{onset, length, MidiKey(*pitch), HasFermata(*child)};
                    bool stop = false;
                    for (const XMLNode* tie : child->FindChildren("tie")) {
                        stop = stop ||
                               (tie->GetAttribute("type") != nullptr && *tie->GetAttribute("type") == "stop");
                    }
                    pieces.emplace_back(note, stop);
                } else if (child->FindChild("rest") != nullptr && HasFermata(*child)) {
                    // A phrase that ends on a rest.
                    read.fermataEnds.push_back(onset + length);
                }
            } else if (name == "backup") {
                cursor -= units(*child);
            } else if (name == "forward") {
                cursor += units(*child);
            } else if (name == "harmony" || name == "figured-bass" || name == "direction") {
                const bool metronomeOnly =
                    name == "direction" && child->FindChild("direction-type") != nullptr &&
                    child->FindChild("direction-type")->FindChild("metronome") != nullptr;
                if (!metronomeOnly) {
                    read.symbols.push_back(
                        {cursor + std::atoi(ChildText(*child, "offset").c_str()) * 12 / divisions,
                         DescribeSymbol(*child)});
                }
            } else if (name == "barline") {
                const std::string* location = child->GetAttribute("location");
                const bool left = location != nullptr && *location == "left";
                if (const XMLNode* repeat = child->FindChild("repeat");
                    left && repeat != nullptr && !read.measures.empty()) {
                    int& before = read.measures.back().barType;
                    before = before == 4 ? 5 : 3;
                } else if (!left) {
                    m.barType = RightBarType(*child);
                }
                if (const XMLNode* ending = child->FindChild("ending")) {
                    m.endings.push_back(*ending->GetAttribute("number") + " " +
                                        *ending->GetAttribute("type"));
                }
            }
            end = std::max(end, cursor);
        }
        m.end = end;
        read.measures.push_back(m);
        start = end;
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first.onset < b.first.onset; });
    for (const auto& entry : pieces) {
        // Named members rather than a structured binding: clang before 16 cannot capture a binding.
        const Note& piece = entry.first;
        const bool continues = entry.second;
        if (piece.fermata) {
            read.fermataEnds.push_back(piece.onset + piece.length);
        }
        const auto tied = std::find_if(read.notes.rbegin(), read.notes.rend(), [&piece](const Note& n) {
            return n.key == piece.key && n.onset + n.length == piece.onset;
        });
        if (continues && tied != read.notes.rend()) {
            tied->length += piece.length;
            tied->fermata = tied->fermata || piece.fermata;
        } else {
            read.notes.push_back(piece);
        }
    }
    std::sort(read.fermataEnds.begin(), read.fermataEnds.end());
    std::stable_sort(read.symbols.begin(), read.symbols.end(),
                     [](const Symbol& a, const Symbol& b) { return a.onset < b.onset; });
    return read;
}

/// Reads a partwise MusicXML text; an empty score when it is no such file.
inline Score ReadScore(const std::string& text) {
    Score score;
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
    if (root == nullptr) {
        return score;
    }
    score.movementTitle = ChildText(*root, "movement-title");
    for (const XMLNode* credit : root->FindChildren("credit")) {
        for (const XMLNode* words : credit->FindChildren("credit-words")) {
            score.credits.push_back(words->GetText());
        }
    }
    for (const XMLNode* part : root->FindChildren("part")) {
        score.parts.push_back(ReadPart(*part));
    }
    return score;
}

/// Where the part's measures end.
inline std::vector<int> MeasureEnds(const Part& part) {
    std::vector<int> ends;
    for (const Measure& measure : part.measures) {
        ends.push_back(measure.end);
    }
    return ends;
}

/// The score's notes of voice v as MusicXML sounds them: ties merged, rests left out, MIDI keys.
inline std::vector<Note> NotesOf(const CVarnelDoc& doc, int v) {
    std::vector<Note> notes;
    for (const Sounding& s : SoundingOf(doc, v)) {
        if (s.pitch >= 0) {
            notes.push_back({s.start, s.length, s.pitch + 12, s.fermata});
        }
    }
    return notes;
}

} // namespace musicxml
