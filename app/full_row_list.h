#pragma once
// The list of the road and vehicle combination pages: a report view whose
// selected row is highlighted across all of its columns, also while the list
// has no focus, and whose texts are cut with "..." where they do not fit
// their column. It keeps no data of its own: pages insert rows and set the
// texts of their columns, as with a report-view list.
#include <QColor>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The text as it is drawn in a column of the given width, leaving margin
// pixels: unchanged when it fits, else cut after whole characters (never
// inside a multi-byte one) and followed by "..." so that it fits, but never
// shorter than its first character. width measures a UTF-8 text in pixels.
std::string ShortenText(const std::string& text, int available, int margin,
                        const std::function<int(std::string_view)>& width);

// Margins of the first column and of the others: the space ShortenText keeps
// free, and how far the text is drawn in from each side of its cell.
inline constexpr int kFirstColumnMargin = 4;
inline constexpr int kFirstColumnInset = 2;
inline constexpr int kOtherColumnMargin = 12;
inline constexpr int kOtherColumnInset = 6;

class CFullRowListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CFullRowListCtrl(QWidget* parent = nullptr);
    ~CFullRowListCtrl() override;

    // Columns: title, width in pixels and how an uncut text is aligned.
    void InsertColumn(int col, const QString& title, int width, Qt::Alignment align = Qt::AlignLeft);
    int GetColumnCount() const { return columnCount(); }
    Qt::Alignment ColumnAlignment(int col) const;

    // Rows. InsertItem returns the index of the new row, -1 when refused.
    int GetItemCount() const { return topLevelItemCount(); }
    int InsertItem(int index, const std::string& text);
    bool SetItemText(int index, int subItem, const std::string& text);
    std::string GetItemText(int index, int subItem) const;
    void DeleteAllItems();

    // The selected row, -1 for none.
    int GetSelectedIndex() const;
    // Makes row index the only selected row (the current row stays as it is).
    void SelectRow(int index);
    // Scrolls so that row index comes into view at the top.
    void ScrollRowIntoView(int index);
    // The width inside the frame: columns that share it leave no horizontal scrolling.
    int ClientWidth() const { return width() - 2 * frameWidth(); }
    // Rebuilds every row from its column texts. The index that was selected
    // is selected again while the new list still has such a row (else none)
    // and brought into view. Returns the selected row, -1 for none.
    int ReplaceRows(const std::vector<std::vector<std::string>>& rows);

    // Fill colour of the rows that are not selected.
    QColor RowBackground() const { return m_clrRowBk; }

signals:
    // A double click anywhere in the list, after the click has done its selecting.
    void listDoubleClicked();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void RepaintSelectedItems();
    QColor m_clrRowBk;
};
