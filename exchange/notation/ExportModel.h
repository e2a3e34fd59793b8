// The time-sliced export model: each voice cut into note-event lists that line up across the voices.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/Notenereignisliste.h"

#include <array>
#include <memory>
#include <vector>

/// The four voices of a score cut into slices: one slice per system (started where
/// NotationSystemBreaks says: on bar lines, after the layout's lines), or one per bar.
/// Row v holds voice v's lists in order, and list k of every row is that voice's music of slice k; a
/// voice that ends early has fewer lists. Within a row the nodes hold the voice's sounding elements in
/// document order (placeholders never enter), a note that crosses a slice boundary replaced by tied
/// pieces of writable lengths; every node carries its start time (the sum of the lengths before it),
/// and every list after the first begins exactly at its slice's start.
///
/// The model owns its lists and the pieces made by splitting; the other nodes observe the document's
/// elements, so the document must neither change nor die while the model is in use.
class ExportModel {
public:
    using Row = std::vector<std::unique_ptr<Notenereignisliste>>;

    ExportModel() = default;
    ~ExportModel() { FreeInternalExportFormat(); }
    ExportModel(const ExportModel&) = delete;
    ExportModel& operator=(const ExportModel&) = delete;

    /// Builds the model of the document, replacing what the model held: by systems (`bySystems`) or by
    /// bars (the music behind the last bar line stays in the last slice). The document must be laid
    /// out (line and x of every element and bar line current) before a build by systems, and before a
    /// build by bars when the lines of split pieces matter. Pieces behind a boundary take the line of
    /// the system the slice belongs to; the first piece before it keeps the element's index.
    void BuildInternalExportFormat(const CVarnelDoc& doc, bool bySystems);
    /// Releases every list and piece; the rows become empty.
    void FreeInternalExportFormat();

    int GetRowSize(int v) const { return static_cast<int>(rows_[static_cast<std::size_t>(v)].size()); }
    /// List k of row v, or null when the row has no list k.
    Notenereignisliste* GetList(int v, int k) const;
    Row& GetRow(int v) { return rows_[static_cast<std::size_t>(v)]; }
    const Row& GetRow(int v) const { return rows_[static_cast<std::size_t>(v)]; }

private:
    std::array<Row, CVarnelDoc::kVoiceCount> rows_;
};

/// Splits the note of `node` (of `list`, starting at node->start and ending at `end`) at `boundary`, as
/// Notenereignisliste::SplitNoteAt does, but the first piece keeps the node's source index, so that
/// what belongs to the element (its harmony symbol) stays with it. False when nothing was split.
bool SplitExportNote(Notenereignisliste& list, Notenereignis* node, Notenereignisliste* second,
                     int systemLine, int boundary, int end);
