// A report list whose cells can be edited by choosing from a combo box shown over the cell.
#pragma once

#include <QComboBox>
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <map>

/// A list in report form (rows of cells under headed columns, one row selected at a time) in which
/// single cells own a hidden combo box. A double click on such a cell (without Ctrl), or F4 or the
/// space bar on the selected row, shows the combo over the cell with its drop-down open; closing the
/// drop-down on a choice writes the choice into the cell and reports it to the owner's callback.
/// Closing it without a choice (Escape, a click elsewhere) writes and reports nothing. An editable
/// combo box then keeps its edit field for typing: Enter there chooses the typed text, Escape leaves
/// the cell as it was.
///
/// The key of the cell in row r and column c is r × 20 + c, so a row has at most 20 columns with combo
/// boxes. The combo boxes are children of the list and die with it. Rows are not deleted (the keys
/// would have to move with them).
class CListCtrlEx : public QTreeWidget {
public:
    /// Called when a cell's choice was made: row, column, chosen text, chosen index (-1 for a typed
    /// text), owner.
    using ComboCallback =
        std::function<void(int row, int column, const QString& text, int index, void* owner)>;

    /// Height a shown combo box takes at most, its drop-down list included.
    static constexpr int kComboHeight = 200;
    static constexpr int kMaxComboColumns = 20;

    /// The combo box of one cell.
    class CListComboBox : public QComboBox {
    public:
        CListComboBox(CListCtrlEx& list, int row, int column, bool editable, ComboCallback callback,
                      void* owner);

        int GetRow() const { return row_; }
        /// The index chosen when the drop-down last closed (-1 when it closed without a choice).
        int GetSelection() const { return selection_; }
        /// The text last typed into the edit field of an editable combo box.
        const QString& GetTypedText() const { return typed_; }

        void showPopup() override;
        void hidePopup() override;
        /// The drop-down is being opened by the press of a double click: the release that ends the click
        /// goes to the open drop-down, where it would close it at once, so it is passed over.
        void PassOverNextRelease() { passOverRelease_ = true; }

    protected:
        void focusOutEvent(QFocusEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override;
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        /// The drop-down closed: a chosen entry goes into the cell and to the callback, and the focus
        /// back to the list; without a choice nothing is written, and an editable combo box keeps
        /// the focus in its edit field.
        void OnCloseUp();
        /// A text was chosen: written into the cell and reported when it is not empty; the focus goes
        /// back to the list.
        void Choose(const QString& text, int index);
        /// The focus goes back to the list, and the combo box goes.
        void ReturnToList();

        CListCtrlEx& list_;
        QString typed_;
        int row_;
        int column_;
        int selection_ = 0;
        int activated_ = -1;
        bool dropped_ = false;
        bool passOverRelease_ = false;
        bool filtering_ = false;
        ComboCallback callback_;
        void* owner_;
    };

    explicit CListCtrlEx(QWidget* parent = nullptr);

    // ---- The list in report form ----
    /// Sets the heading and width of a column, adding columns up to it.
    void InsertColumn(int column, const QString& heading, int width);
    /// Inserts a row at `row` (clamped to the count) with the text of its first cell; returns its index.
    int InsertItem(int row, const QString& text);
    /// False for a cell outside the rows and columns.
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return topLevelItemCount(); }

    // ---- Cells with combo boxes ----
    /// Sets the cell's text, then gives the cell a hidden combo box (editable, or a drop-down list)
    /// whose first entry is that text. Nonzero on success; 0 for a cell outside the list or a column
    /// from 20 on. A cell that had a combo box gets a new one.
    int SetComboItem(int row, int column, const QString& text, bool editable, ComboCallback callback,
                     void* owner);
    /// Inserts a text into the cell's combo box at `position` (-1 appends); the new index, or -3 when
    /// the cell has no combo box.
    int AddComboString(int row, int column, const QString& text, int position = -1);
    /// The first entry of the cell's combo box that begins with the cell's text (letter case aside);
    /// -1 when none does, -2 when the cell has no combo box.
    int FindComboSelection(int row, int column) const;
    /// Selects entry `index` of the cell's combo box and writes its text into the cell; nothing when
    /// the cell has no combo box or no such entry.
    void SetComboSelection(int row, int column, int index);
    /// Shows the cell's combo box over the cell (cut at the list's right edge), with the entry the
    /// cell's text begins, its drop-down open and the focus; false when the cell has none. When a double
    /// click's press opens it, the release that follows is passed over (`byDoubleClick`).
    bool ShowCombo(int row, int column, bool byDoubleClick = false);
    /// The first column 0-19 of the row with a combo box; -1 when none.
    int FindComboColumn(int row) const;
    /// The cell's combo box, or null.
    CListComboBox* GetComboBox(int row, int column) const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static int CellKey(int row, int column) { return row * kMaxComboColumns + column; }
    int FirstSelectedRow() const;

    std::map<int, CListComboBox*> combos_;
};
