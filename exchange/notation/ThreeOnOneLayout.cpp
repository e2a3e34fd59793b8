// The three-on-one notation layout: the export model by systems, cut into chord columns and written.
#include "exchange/notation/ThreeOnOneLayout.h"

#include "document/CVarnelDoc.h"
#include "exchange/notation/ExportModel.h"
#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/notation/SymbolText.h"
#include "model/xml/XMLNode.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int kBassVoice = 3;
/// The common-onset cuts settle after two rounds (a cut piece may add one start); the bound only
/// keeps a pathological score from cutting for long.
constexpr int kMaxOnsetRounds = 64;

/// Gives each chord column of the voices' lists (the k-th nodes of one system) the first triplet mark
/// among its notes. Only columns whose notes start together and are of one length are chord columns;
/// before the common onsets are cut, the k-th notes of the voices need not stand together.
void MarkTripletColumns(int first, int last, ExportModel& model) {
    int systems = 0;
    for (int v = first; v <= last; ++v) {
        systems = std::max(systems, model.GetRowSize(v));
    }
    for (int k = 0; k < systems; ++k) {
        std::vector<Notenereignis*> column;
        for (int v = first; v <= last; ++v) {
            Notenereignisliste* list = model.GetList(v, k);
            column.push_back(list != nullptr ? list->GetHead() : nullptr);
        }
        while (
            std::any_of(column.begin(), column.end(), [](const Notenereignis* n) { return n != nullptr; })) {
            const Notenereignis* lead = *std::find_if(column.begin(), column.end(),
                                                      [](const Notenereignis* n) { return n != nullptr; });
            bool together = true;
            int mark = CNotePause::kNoTriplet;
            for (const Notenereignis* node : column) {
                if (node == nullptr) {
                    continue;
                }
                together = together && node->start == lead->start &&
                           node->GetNote()->length == lead->GetNote()->length;
                if (mark == CNotePause::kNoTriplet) {
                    mark = node->GetNote()->triplet;
                }
            }
            for (Notenereignis*& node : column) {
                if (node == nullptr) {
                    continue;
                }
                if (together && mark != CNotePause::kNoTriplet && node->GetNote()->triplet != mark) {
                    node->OwnNote().triplet = mark;
                }
                node = node->GetNext();
            }
        }
    }
}

/// The chord's `heads`, taken out of it; null when it has none.
std::unique_ptr<XMLNode> TakeHeads(XMLNode& chord) {
    std::vector<std::unique_ptr<XMLNode>> taken = chord.RemoveChildren("heads", true);
    return taken.empty() ? nullptr : std::move(taken.front());
}

/// Merges a later voice's sounding element into the column element: a rest is replaced by it (also as
/// the first element a tuplet bracket will be attached to), a chord receives its heads.
void MergeIntoColumn(std::unique_ptr<XMLNode>& columnElement, std::unique_ptr<XMLNode> element,
                     TupletBracketState& tuplet) {
    if (columnElement->GetName() == "rest") {
        if (tuplet.first == columnElement.get()) {
            tuplet.first = element.get();
        }
        columnElement = std::move(element);
        return;
    }
    XMLNode* heads = columnElement->FindChild("heads");
    std::unique_ptr<XMLNode> moved = TakeHeads(*element);
    if (heads == nullptr || moved == nullptr) {
        return;
    }
    // RemoveChildren hands them over last first.
    std::vector<std::unique_ptr<XMLNode>> taken = moved->RemoveChildren("head");
    for (auto head = taken.rbegin(); head != taken.rend(); ++head) {
        heads->AddChild(std::move(*head));
    }
}

/// A voice walking its list of the system.
struct ColumnCursor {
    int v = 0;
    const Notenereignis* node = nullptr;
    bool tiedOnward = false;
};

/// The symbols anchored to the notes of one column, on the column's first element; an empty symbol
/// writes nothing, and `keyNames` says which one shows its key.
void WriteColumnSymbols(const CVarnelDoc& doc, const std::vector<ColumnCursor>& cursors, XMLNode& element,
                        const std::vector<bool>& keyNames, const SymbolAnchorMap& map, int staffNumber) {
    for (const ColumnCursor& cursor : cursors) {
        if (cursor.node == nullptr || cursor.node->source < 0) {
            continue;
        }
        const auto anchored = map.find(SymbolAnchorKey(cursor.node->source, cursor.v));
        if (anchored == map.end()) {
            continue;
        }
        for (const int s : anchored->second) {
            if (!doc.GetFunktion(s).IsEmpty()) {
                AddSymbolText(doc, s, GetDrawObjects(element), keyNames[static_cast<std::size_t>(s)],
                              staffNumber);
            }
        }
    }
}

/// The elements of the column the cursors stand at (one per piece of the leading note, the later
/// voices' heads merged in; a first voice's rest gives way to the first chord, and hands it its
/// fermata) and its length. The column's values: a triplet column of an odd length, which no triplet
/// value holds, is written at its sounding length in plain values; the staff's check takes the
/// column, and refuses one whose notes differ in length.
std::vector<std::unique_ptr<XMLNode>> MakeColumn(const CVarnelDoc& doc, std::vector<ColumnCursor>& cursors,
                                                 ChordStaffState& staff, int barLength, int& columnLength) {
    std::vector<std::unique_ptr<XMLNode>> column;
    bool opened = false;
    bool restWritten = false; ///< the column's elements are still the first voice's rest
    const CNotePause& lead = *std::find_if(cursors.begin(), cursors.end(), [](const ColumnCursor& c) {
                                  return c.node != nullptr;
                              })->node->GetNote();
    const WrittenKind kind = WrittenKindOf(lead.IsTriplet(), lead.length);
    staff.check.Add(kind, lead.length, staff.time, lead.IsRest());
    for (ColumnCursor& cursor : cursors) {
        if (cursor.node == nullptr) {
            continue;
        }
        CNotePause note = *cursor.node->GetNote();
        if (note.length != lead.length) {
            staff.check.Refuse(staff.time, "notes of different lengths stand in one chord");
        }
        if (kind == WrittenKind::kPlain) {
            note.triplet = CNotePause::kNoTriplet;
        }
        const bool sounding = !note.IsRest();
        if (restWritten && sounding) {
            // The chord takes the rest's place and its fermata: the phrase ends there for the voice
            // that rests as well.
            note.fermata = note.fermata != 0 ? note.fermata : lead.fermata;
        }
        const int tieType =
            (cursor.tiedOnward ? kTiedFromPrevious : 0) | (sounding && note.tie ? kTiedOnward : 0);
        cursor.tiedOnward = sounding && note.tie != 0;
        std::vector<std::unique_ptr<XMLNode>> elements =
            MakeNotationElements(note, doc, cursor.v < 2, tieType, staff.time, barLength);
        if (!opened) {
            opened = true;
            restWritten = !sounding;
            columnLength = note.length;
            column = std::move(elements);
            std::vector<XMLNode*> added;
            for (const std::unique_ptr<XMLNode>& element : column) {
                added.push_back(element.get());
            }
            AddTupletBracket(note, added, true, staff.tuplet);
        } else if (sounding) {
            for (std::size_t p = 0; p < column.size() && p < elements.size(); ++p) {
                MergeIntoColumn(column[p], std::move(elements[p]), staff.tuplet);
            }
            restWritten = false;
        }
    }
    return column;
}

} // namespace

std::string BuildThreeOnOneLayout(const CVarnelDoc& doc, XMLNode& score, XMLNode& staves) {
    AddNotationStaffLayout(doc, staves, true, "Sopran / Alt / Tenor", "SAT", 0, kBassVoice - 1);
    AddNotationStaffLayout(doc, staves, false, "Bass", "B", kBassVoice, kBassVoice);
    return WriteThreeOnOneSystems(doc, *score.AddElement("systems"));
}

std::string WriteThreeOnOneSystems(const CVarnelDoc& doc, XMLNode& systems) {
    ExportModel model;
    model.BuildInternalExportFormat(doc, true);
    SymbolAnchorMap map;
    BuildInternalNotePosToFunctionPosMap(doc, map);
    SplitAtBarLines(doc, 0, kBassVoice - 1, model);
    SplitAtBarLines(doc, kBassVoice, kBassVoice, model);
    for (int round = 0; round < kMaxOnsetRounds && SplitAtCommonOnsets(0, kBassVoice - 1, model); ++round) {
    }
    const std::string time = MakeNotationTimeText(doc);
    const int barLength = doc.GetBarLength48();
    const std::vector<bool> keyNames = SymbolKeyNames(doc, true);
    ChordStaffState upper;
    ChordStaffState lower;
    upper.check = WrittenVoiceCheck(barLength);
    lower.check = WrittenVoiceCheck(barLength);
    for (int i = 0;; ++i) {
        std::vector<const Notenereignisliste*> upperLists;
        bool any = false;
        for (int v = 0; v < kBassVoice; ++v) {
            upperLists.push_back(model.GetList(v, i));
            any = any || upperLists.back() != nullptr;
        }
        const Notenereignisliste* bassList = model.GetList(kBassVoice, i);
        if (!any && bassList == nullptr) {
            break;
        }
        XMLNode* staves = AddNotationSystem(doc, systems, i == 0);
        XMLNode* voices = AddNotationStaff(*staves, 1, time);
        XMLNode* noteObjects = AddNotationVoice(doc, *voices, true, true, time, i == 0);
        WriteChordColumns(doc, {0, 1, 2}, keyNames, upperLists, *noteObjects, upper, map, 1, barLength);
        voices = AddNotationStaff(*staves, 2, time);
        noteObjects = AddNotationVoice(doc, *voices, true, false, time, i == 0);
        WriteChordColumns(doc, {kBassVoice}, keyNames, {bassList}, *noteObjects, lower, map, 2, barLength);
    }
    model.FreeInternalExportFormat();
    for (const auto& [staff, voices] :
         {std::pair{&upper, "soprano, alto and tenor"}, std::pair{&lower, "bass"}}) {
        staff->check.End();
        if (const std::optional<WrittenProblem>& problem = staff->check.Problem()) {
            return "bar " + std::to_string(doc.GetBarNumberAt(static_cast<unsigned int>(problem->time))) +
                   ", " + voices + ": " + problem->what;
        }
    }
    return {};
}

bool SplitAtBarLines(const CVarnelDoc& doc, int first, int last, ExportModel& model) {
    std::vector<long long> times;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        times.push_back(doc.GetTaktstrichTime(i));
    }
    std::sort(times.begin(), times.end());
    return SplitVoicesAtTimes(first, last, model, times);
}

bool SplitAtCommonOnsets(int first, int last, ExportModel& model) {
    std::vector<long long> times;
    for (int v = first; v <= last; ++v) {
        for (const std::unique_ptr<Notenereignisliste>& list : model.GetRow(v)) {
            for (const Notenereignis* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
                times.push_back(node->start);
            }
            if (const Notenereignis* tail = list->GetTail()) {
                times.push_back(static_cast<long long>(tail->start) + tail->GetNote()->length);
            }
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return SplitVoicesAtTimes(first, last, model, times);
}

bool SplitVoicesAtTimes(int first, int last, ExportModel& model, const std::vector<long long>& times) {
    bool split = false;
    for (int v = first; v <= last; ++v) {
        long long running = 0;
        std::size_t next = 0;
        for (const std::unique_ptr<Notenereignisliste>& list : model.GetRow(v)) {
            Notenereignis* node = list->GetHead();
            while (node != nullptr && next < times.size()) {
                const long long time = times[next];
                if (time <= running) {
                    ++next;
                    continue;
                }
                const long long end = running + node->GetNote()->length;
                if (time < end) {
                    split = SplitExportNote(*list, node, nullptr, 0, static_cast<int>(time),
                                            static_cast<int>(end)) ||
                            split;
                }
                running += node->GetNote()->length;
                node = node->GetNext();
            }
            if (next >= times.size()) {
                break;
            }
        }
    }
    MarkTripletColumns(first, last, model);
    return split;
}

void WriteChordColumns(const CVarnelDoc& doc, const std::vector<int>& voices,
                       const std::vector<bool>& keyNames, const std::vector<const Notenereignisliste*>& lists,
                       XMLNode& noteObjects, ChordStaffState& staff, const SymbolAnchorMap& map,
                       int staffNumber, int barLength) {
    std::vector<ColumnCursor> cursors;
    for (std::size_t k = 0; k < voices.size() && k < lists.size(); ++k) {
        cursors.push_back({voices[k], lists[k] != nullptr ? lists[k]->GetHead() : nullptr,
                           staff.tiedOnward[static_cast<std::size_t>(voices[k])]});
    }
    const auto anyLeft = [&cursors] {
        return std::any_of(cursors.begin(), cursors.end(),
                           [](const ColumnCursor& c) { return c.node != nullptr; });
    };
    while (anyLeft()) {
        int columnLength = 0;
        std::vector<std::unique_ptr<XMLNode>> column =
            MakeColumn(doc, cursors, staff, barLength, columnLength);
        if (!column.empty()) {
            WriteColumnSymbols(doc, cursors, *column.front(), keyNames, map, staffNumber);
        }
        for (std::unique_ptr<XMLNode>& element : column) {
            noteObjects.AddChild(std::move(element));
        }
        staff.time += columnLength;
        while (staff.nextBar < doc.GetTaktstrichCount() &&
               static_cast<long long>(doc.GetTaktstrichTime(staff.nextBar)) <= staff.time) {
            AddNotationBarline(doc.GetTaktstrich(staff.nextBar++), noteObjects, barLength, staff.lastBarTime);
        }
        for (ColumnCursor& cursor : cursors) {
            if (cursor.node != nullptr) {
                cursor.node = cursor.node->GetNext();
            }
        }
    }
    for (const ColumnCursor& cursor : cursors) {
        staff.tiedOnward[static_cast<std::size_t>(cursor.v)] = cursor.tiedOnward;
    }
}
