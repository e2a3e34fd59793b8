// A report list whose cells can be edited by choosing from a combo box shown over the cell.
#include "exchange/ui/CListCtrlEx.h"

#include "model/ui/EditableComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

CListCtrlEx::CListComboBox::CListComboBox(CListCtrlEx& list, int row, int column, bool editable,
                                          ComboCallback callback, void* owner)
    : QComboBox(list.viewport()), list_(list), row_(row), column_(column), callback_(std::move(callback)),
      owner_(owner) {
    if (editable) {
        MakeEditable(*this);
    }
    // A list that drops down below the cell, whatever the style would do with the current entry.
    setStyleSheet("QComboBox { combobox-popup: 0; }");
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    hide();
    connect(this, &QComboBox::activated, this, [this](int index) { activated_ = index; });
    if (editable) {
        connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) { typed_ = text; });
    }
}

void CListCtrlEx::CListComboBox::showPopup() {
    dropped_ = true;
    activated_ = -1;
    QComboBox::showPopup();
    // The drop-down holds the mouse while it is open: its frame and its list see the release first.
    if (!filtering_ && view()->parentWidget() != nullptr) {
        view()->parentWidget()->installEventFilter(this);
        view()->viewport()->installEventFilter(this);
        filtering_ = true;
    }
}

bool CListCtrlEx::CListComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        passOverRelease_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease && passOverRelease_) {
        passOverRelease_ = false;
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void CListCtrlEx::CListComboBox::hidePopup() {
    passOverRelease_ = false;
    QComboBox::hidePopup();
    if (dropped_) {
        dropped_ = false;
        // The choice is reported after the drop-down's own handling, once the activation is known.
        QTimer::singleShot(0, this, [this] { OnCloseUp(); });
    }
}

void CListCtrlEx::CListComboBox::OnCloseUp() {
    selection_ = activated_;
    activated_ = -1;
    if (selection_ >= 0) {
        Choose(itemText(selection_), selection_);
    } else if (isEditable()) {
        // Typing goes into the edit field only while the drop-down is closed.
        lineEdit()->setFocus(Qt::OtherFocusReason);
        lineEdit()->selectAll();
    } else {
        ReturnToList();
    }
}

void CListCtrlEx::CListComboBox::Choose(const QString& text, int index) {
    if (!text.isEmpty()) {
        list_.SetItemText(row_, column_, text);
        if (callback_) {
            callback_(row_, column_, text, index, owner_);
        }
    }
    ReturnToList();
}

void CListCtrlEx::CListComboBox::ReturnToList() {
    list_.setFocus(Qt::OtherFocusReason);
    // In a window that is not active the focus moves only when it is activated again, and no focus
    // is lost now: the combo box goes all the same.
    if (!hasFocus()) {
        hide();
    }
}

void CListCtrlEx::CListComboBox::keyPressEvent(QKeyEvent* event) {
    // In the edit field of an editable combo box (its drop-down closed), Enter chooses the typed text
    // and Escape gives up; the keys go no further, so a dialog around the list neither closes nor
    // takes them for its default button.
    if (isEditable() && !dropped_) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            selection_ = -1;
            Choose(typed_, -1);
            event->accept();
            return;
        }
        if (key == Qt::Key_Escape) {
            ReturnToList();
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void CListCtrlEx::CListComboBox::focusOutEvent(QFocusEvent* event) {
    // The drop-down takes the focus while it is open; the combo box stays until it closes. A window
    // that loses its activation keeps its focus widget, so the combo box stays for its return.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !dropped_) {
        hide();
    }
    QComboBox::focusOutEvent(event);
}

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
}

void CListCtrlEx::InsertColumn(int column, const QString& heading, int width) {
    if (column < 0) {
        return;
    }
    if (column >= columnCount()) {
        setColumnCount(column + 1);
    }
    headerItem()->setText(column, heading);
    setColumnWidth(column, width);
}

int CListCtrlEx::InsertItem(int row, const QString& text) {
    const int at = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    insertTopLevelItem(at, item);
    return at;
}

bool CListCtrlEx::SetItemText(int row, int column, const QString& text) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr || column < 0 || column >= columnCount()) {
        return false;
    }
    item->setText(column, text);
    return true;
}

QString CListCtrlEx::GetItemText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr && column >= 0 ? item->text(column) : QString();
}

int CListCtrlEx::SetComboItem(int row, int column, const QString& text, bool editable, ComboCallback callback,
                              void* owner) {
    if (column >= kMaxComboColumns || !SetItemText(row, column, text)) {
        return 0;
    }
    const int key = CellKey(row, column);
    if (const auto old = combos_.find(key); old != combos_.end()) {
        delete old->second;
        combos_.erase(old);
    }
    auto* combo = new CListComboBox(*this, row, column, editable, std::move(callback), owner);
    combo->insertItem(0, text);
    combos_.emplace(key, combo);
    return 1;
}

int CListCtrlEx::AddComboString(int row, int column, const QString& text, int position) {
    CListComboBox* combo = GetComboBox(row, column);
    if (combo == nullptr) {
        return -3;
    }
    const int at = position < 0 || position > combo->count() ? combo->count() : position;
    combo->insertItem(at, text);
    return at;
}

int CListCtrlEx::FindComboSelection(int row, int column) const {
    const CListComboBox* combo = GetComboBox(row, column);
    if (combo == nullptr) {
        return -2;
    }
    const QString text = GetItemText(row, column);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

void CListCtrlEx::SetComboSelection(int row, int column, int index) {
    CListComboBox* combo = GetComboBox(row, column);
    if (combo == nullptr || index < 0 || index >= combo->count()) {
        return;
    }
    combo->setCurrentIndex(index);
    SetItemText(row, column, combo->itemText(index));
}

bool CListCtrlEx::ShowCombo(int row, int column, bool byDoubleClick) {
    CListComboBox* combo = GetComboBox(row, column);
    QTreeWidgetItem* item = topLevelItem(row);
    if (combo == nullptr || item == nullptr) {
        return false;
    }
    const QRect cell = visualRect(indexFromItem(item, column));
    int width = columnWidth(column);
    // The combo box ends at the list's edge.
    if (cell.left() + width > viewport()->width()) {
        width = std::max(viewport()->width() - cell.left(), 0);
    }
    combo->setFont(font());
    const int fieldHeight = std::max(cell.height(), combo->sizeHint().height());
    combo->setGeometry(cell.left(), cell.top(), width, fieldHeight);
    const int entryHeight = std::max(combo->view()->sizeHintForRow(0), 1);
    combo->setMaxVisibleItems(std::max((kComboHeight - fieldHeight) / entryHeight, 1));
    const QString text = GetItemText(row, column);
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i) {
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            found = i;
        }
    }
    if (found >= 0) {
        combo->setCurrentIndex(found);
    } else if (combo->isEditable()) {
        combo->setEditText(text);
    }
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    if (byDoubleClick) {
        combo->PassOverNextRelease();
    }
    combo->showPopup();
    return true;
}

int CListCtrlEx::FindComboColumn(int row) const {
    for (int column = 0; column < kMaxComboColumns; ++column) {
        if (combos_.contains(CellKey(row, column))) {
            return column;
        }
    }
    return -1;
}

CListCtrlEx::CListComboBox* CListCtrlEx::GetComboBox(int row, int column) const {
    if (row < 0 || column < 0 || column >= kMaxComboColumns) {
        return nullptr;
    }
    const auto found = combos_.find(CellKey(row, column));
    return found != combos_.end() ? found->second : nullptr;
}

int CListCtrlEx::FirstSelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        const QModelIndex cell = indexAt(event->position().toPoint());
        if (cell.isValid() && ShowCombo(cell.row(), cell.column(), true)) {
            event->accept();
            return;
        }
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space) {
        const int row = FirstSelectedRow();
        const int column = row >= 0 ? FindComboColumn(row) : -1;
        if (column >= 0 && ShowCombo(row, column)) {
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}
