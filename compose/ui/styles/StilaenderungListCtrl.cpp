// The list of a style's example scores.
#include "compose/ui/styles/StilaenderungListCtrl.h"

#include "model/app/StringTable.h"
#include "model/ui/DialogSupport.h"

#include <QHeaderView>
#include <algorithm>

namespace {

constexpr int kFileNameCaptionId = 32915;
constexpr int kFolderCaptionId = 32916;
constexpr int kTypeCaptionId = 32917;
// The full path is kept beside the row number, which stands under Qt::UserRole; both are on the
// name column.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kListWidth = 600;

} // namespace

StilaenderungListCtrl::StilaenderungListCtrl(QWidget* parent) : QTreeWidget(parent) {
    WithId(this, kId);
    setColumnCount(3);
    setHeaderLabels({QString::fromUtf8(LoadStringText(kFileNameCaptionId)),
                     QString::fromUtf8(LoadStringText(kFolderCaptionId)),
                     QString::fromUtf8(LoadStringText(kTypeCaptionId))});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The header reports sectionClicked only while its sections are clickable. Qt's own sorting
    // stays off; SortByColumn does the work.
    header()->setSectionsClickable(true);
    // Otherwise the last column would be stretched over the width SizeColumns gives it.
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumWidth(kListWidth);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
}

// Creating the item with the list as parent appends it, so its index is that of the last row. The
// name and folder columns are for display; the path is stored whole so that Rows returns it
// unchanged.
int StilaenderungListCtrl::AddRow(const ScoreRow& row) {
    const ScorePathParts parts = SplitScorePath(row.path);
    auto* item =
        new QTreeWidgetItem(this, {QString::fromStdString(parts.name), QString::fromStdString(parts.folder),
                                   QString::fromLatin1(TypeText(row.training))});
    item->setData(kNameColumn, kPathRole, QString::fromStdString(row.path));
    const int index = indexOfTopLevelItem(item);
    item->setData(kNameColumn, Qt::UserRole, index);
    return index;
}

// The type is held nowhere but in the column's text, so it is read back by comparing with the
// training text. SetSelectedType relies on this: changing the text changes the row.
std::vector<ScoreRow> StilaenderungListCtrl::Rows() const {
    std::vector<ScoreRow> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        rows.push_back({item->data(kNameColumn, kPathRole).toString().toStdString(),
                        item->text(kTypeColumn) == QLatin1String(TypeText(true))});
    }
    return rows;
}

void StilaenderungListCtrl::SetRows(const std::vector<ScoreRow>& rows) {
    clear();
    for (const ScoreRow& row : rows) {
        AddRow(row);
    }
    Renumber();
}

void StilaenderungListCtrl::RemoveSelected() {
    // Runs from the end so that a removal does not shift the rows still to be visited: with rows 1
    // and 2 selected, 2 goes first and 1 keeps its index. A taken item belongs to the caller,
    // hence the delete.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        if (topLevelItem(i)->isSelected()) {
            delete takeTopLevelItem(i);
        }
    }
    Renumber();
}

void StilaenderungListCtrl::SetSelectedType(bool training) {
    for (QTreeWidgetItem* item : selectedItems()) {
        item->setText(kTypeColumn, QString::fromLatin1(TypeText(training)));
    }
}

bool StilaenderungListCtrl::HasSelection() const {
    return !selectedItems().isEmpty();
}

// Sorts ascending on every click; a second click does not reverse it. Equal texts keep their
// order, so sorting by name and then by folder leaves the names ordered within each folder. The
// comparison is case-sensitive: "Z" comes before "a".
void StilaenderungListCtrl::SortByColumn(int column) {
    if (column < 0 || column >= columnCount()) {
        return;
    }
    std::vector<QTreeWidgetItem*> items;
    // Taking from the front keeps the present order, on which the stable sort builds. Until they
    // are added again the items belong to no list, so nothing may return in between.
    while (topLevelItemCount() > 0) {
        items.push_back(takeTopLevelItem(0));
    }
    std::stable_sort(items.begin(), items.end(),
                     [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return QString::compare(a->text(column), b->text(column), Qt::CaseSensitive) < 0;
                     });
    for (QTreeWidgetItem* item : items) {
        addTopLevelItem(item);
    }
    sortColumn_ = column;
    Renumber();
}

void StilaenderungListCtrl::SizeColumns() {
    // Before the list has a width, the minimum of 600 stands in, giving 150, 300 and 150. The
    // divisions round down, so a few pixels may stay free at the right.
    const int width = viewport()->width() > 0 ? viewport()->width() : kListWidth;
    setColumnWidth(kNameColumn, width / 4);
    setColumnWidth(kFolderColumn, width / 2);
    setColumnWidth(kTypeColumn, width / 4);
}

// Brings the stored row numbers back in line with the positions; needed after whatever removes or
// reorders rows.
void StilaenderungListCtrl::Renumber() {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        topLevelItem(i)->setData(kNameColumn, Qt::UserRole, i);
    }
}
