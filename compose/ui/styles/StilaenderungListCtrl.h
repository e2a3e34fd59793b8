// The list of a style's example scores in the style modification dialog.
#pragma once

#include "styles/StyleChange.h"

#include <QTreeWidget>
#include <vector>

/// The report list (control 222) of the example scores: one row per score with its file name, its
/// folder and its type ("Training" or "Test"). Each row keeps the score's full path exactly as the style
/// holds it, and its index as its item data (renumbered after every change). Several rows can be
/// selected; a click on a column header sorts the rows by that column's text, ascending and
/// case-sensitive, and the column is remembered.
class StilaenderungListCtrl final : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int kId = 222;
    static constexpr int kNameColumn = 0;
    static constexpr int kFolderColumn = 1;
    static constexpr int kTypeColumn = 2;

    explicit StilaenderungListCtrl(QWidget* parent = nullptr);

    /// Appends a row as the last row; its index.
    int AddRow(const ScoreRow& row);
    /// The rows from the first to the last.
    std::vector<ScoreRow> Rows() const;
    void SetRows(const std::vector<ScoreRow>& rows);
    /// Removes every selected row, from the last to the first.
    void RemoveSelected();
    /// Sets the type of every selected row.
    void SetSelectedType(bool training);
    bool HasSelection() const;
    /// Sorts the rows by the text of a column (what a header click does).
    void SortByColumn(int column);
    /// The column last sorted by; -1 before any.
    int SortColumn() const { return sortColumn_; }
    /// The three columns at a quarter, a half and a quarter of the list's width.
    void SizeColumns();

    static const char* TypeText(bool training) { return training ? "Training" : "Test"; }

private:
    void Renumber();

    int sortColumn_ = -1;
};
