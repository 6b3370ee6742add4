/*
 * Turns a QTreeWidget into a flat report list that paints its own cells and addresses rows and
 * columns by index. Column titles, widths and alignments live in the header item, and row texts in
 * the tree items, so the painting code reads everything back from the widget. FullRowDelegate
 * fills each cell and passes its text through ShortenText; drawRow then adds the focus frame on
 * top, and the focus events repaint the row that carries it. Columns have to exist before rows,
 * because InsertItem refuses a row in a list without columns.
 */
#include "app/full_row_list.h"

#include <algorithm>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr const char* kEllipsis = "...";

// Start of the code point before byte position end.
std::size_t PreviousCharStart(std::string_view s, std::size_t end)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so the walk back stops at the first byte
    // that is not one. For "a" followed by a three-byte character, end 4 gives 1; end 0 gives 0.
    std::size_t i = end;
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            break;
    }
    return i;
}

// Draws each cell itself: the highlight over the whole cell of a selected
// row, whatever has the focus, and the text cut to its column.
class FullRowDelegate : public QStyledItemDelegate {
public:
    // The list is also the QObject parent: setItemDelegate takes no ownership, so this is what
    // deletes the delegate, and list_ stays valid as long as the delegate lives.
    explicit FullRowDelegate(CFullRowListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        const QPalette& pal = list_->palette();
        p->save();
        // Colours come from the Active palette group even when the window is inactive; the
        // option's own group would turn the highlight pale as soon as the focus left.
        p->fillRect(opt.rect, selected ? pal.color(QPalette::Active, QPalette::Highlight) : list_->RowBackground());
        const std::string text = index.data(Qt::DisplayRole).toString().toStdString();
        if (!text.empty()) {
            const int col = index.column();
            const int margin = col == 0 ? kFirstColumnMargin : kOtherColumnMargin;
            const int inset = col == 0 ? kFirstColumnInset : kOtherColumnInset;
            const QFontMetrics fm(opt.font);
            // The width callback gets UTF-8 pieces and measures them with the cell's font, the
            // same one the text is drawn with below.
            const std::string shown = ShortenText(text, opt.rect.width(), margin, [&fm](std::string_view s) {
                return fm.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
            });
            Qt::Alignment align = Qt::AlignLeft;
            if (col > 0 && shown.size() == text.size())
                align = list_->ColumnAlignment(col) & Qt::AlignHorizontal_Mask;
            p->setFont(opt.font);
            p->setPen(selected ? pal.color(QPalette::Active, QPalette::HighlightedText)
                               : pal.color(QPalette::Active, QPalette::Text));
            p->drawText(opt.rect.adjusted(inset, 0, -inset, 0),
                        int(align | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip,
                        QString::fromUtf8(shown));
        }
        p->restore();
    }

private:
    CFullRowListCtrl* list_;
};

} // namespace

std::string ShortenText(const std::string& text, int available, int margin,
                        const std::function<int(std::string_view)>& width)
{
    // The margin counts against the column here too, so a text exactly as wide as its cell is
    // still cut.
    if (text.empty() || width(text) + margin <= available)
        return text;
    const std::string_view all(text);
    const int dots = width(kEllipsis);
    // The end of the first character: never cut shorter than that.
    std::size_t firstEnd = 1;
    // Takes in the continuation bytes after the first one, so a text starting with a three-byte
    // character gets firstEnd 3.
    while (firstEnd < all.size() && (static_cast<unsigned char>(all[firstEnd]) & 0xC0) == 0x80)
        ++firstEnd;
    std::size_t keep = all.size();
    // Drops one character at a time from the end. With characters 10 wide, dots 15, margin 4 and
    // 60 available, "ABCDEFGH" is cut to "ABCD..." since 40 + 4 + 15 = 59, while five characters
    // need 69. If nothing fits, the first character remains and the result may be wider than the
    // column.
    while (keep > firstEnd) {
        keep = PreviousCharStart(all, keep);
        if (keep < firstEnd)
            keep = firstEnd;
        if (width(all.substr(0, keep)) + margin + dots <= available)
            break;
    }
    return std::string(all.substr(0, keep)) + kEllipsis;
}

CFullRowListCtrl::CFullRowListCtrl(QWidget* parent)
    : QTreeWidget(parent), m_clrRowBk(palette().color(QPalette::Active, QPalette::Base))
{
    setItemDelegate(new FullRowDelegate(this));
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(false); // the focus frame is drawn around the whole row in drawRow
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setColumnCount(0);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CFullRowListCtrl::~CFullRowListCtrl() = default;

void CFullRowListCtrl::InsertColumn(int col, const QString& title, int width, Qt::Alignment align)
{
    QTreeWidgetItem* head = headerItem();
    const int n = columnCount();
    // An index out of range appends the column at the end.
    if (col < 0 || col > n)
        col = n;
    QStringList titles;
    QList<Qt::Alignment> aligns;
    QList<int> widths;
    // Qt adds new columns at the end, so the header is copied, the new entry inserted, and
    // everything written back shifted. Cell texts of existing rows are not shifted with it: insert
    // in the middle only while the list is empty.
    for (int i = 0; i < n; ++i) {
        titles << head->text(i);
        aligns << ColumnAlignment(i);
        widths << columnWidth(i);
    }
    titles.insert(col, title);
    aligns.insert(col, align);
    widths.insert(col, width);
    setColumnCount(n + 1);
    for (int i = 0; i <= n; ++i) {
        head->setText(i, titles[i]);
        // The plain alignment is kept under UserRole because the header's own alignment gets
        // AlignVCenter mixed in; ColumnAlignment reads this copy.
        head->setData(i, Qt::UserRole, int(aligns[i]));
        head->setTextAlignment(i, aligns[i] | Qt::AlignVCenter);
        setColumnWidth(i, widths[i]);
    }
}

Qt::Alignment CFullRowListCtrl::ColumnAlignment(int col) const
{
    const QVariant v = headerItem()->data(col, Qt::UserRole);
    return v.isValid() ? Qt::Alignment(v.toInt()) : Qt::Alignment(Qt::AlignLeft);
}

int CFullRowListCtrl::InsertItem(int index, const std::string& text)
{
    // An index equal to the row count is allowed and appends.
    if (index < 0 || index > topLevelItemCount() || columnCount() == 0)
        return -1;
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(text));
    // The tree takes ownership of the item here.
    insertTopLevelItem(index, item);
    return index;
}

bool CFullRowListCtrl::SetItemText(int index, int subItem, const std::string& text)
{
    // topLevelItem gives null for an index outside the list, which covers negative ones as well.
    QTreeWidgetItem* item = topLevelItem(index);
    if (!item || subItem < 0 || subItem >= columnCount())
        return false;
    item->setText(subItem, QString::fromStdString(text));
    return true;
}

std::string CFullRowListCtrl::GetItemText(int index, int subItem) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item && subItem >= 0 && subItem < columnCount() ? item->text(subItem).toStdString() : std::string();
}

void CFullRowListCtrl::DeleteAllItems()
{
    clear();
}

int CFullRowListCtrl::GetSelectedIndex() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.front());
}

void CFullRowListCtrl::SelectRow(int index)
{
    QTreeWidgetItem* item = topLevelItem(index);
    // The selection is cleared before the item is checked, so an invalid index leaves no row
    // selected.
    clearSelection();
    if (item)
        item->setSelected(true);
}

void CFullRowListCtrl::ScrollRowIntoView(int index)
{
    if (QTreeWidgetItem* item = topLevelItem(index))
        scrollToItem(item, QAbstractItemView::PositionAtTop);
}

int CFullRowListCtrl::ReplaceRows(const std::vector<std::vector<std::string>>& rows)
{
    // Has to be read before the rows go, since clearing them also clears the selection.
    const int previous = GetSelectedIndex();
    DeleteAllItems();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const std::vector<std::string>& cols = rows[static_cast<std::size_t>(i)];
        // A row without texts still gets a blank item, which keeps list indices equal to those in
        // rows. Insertion at i fails only when there are no columns, and then no further row could
        // succeed either.
        if (InsertItem(i, cols.empty() ? std::string() : cols.front()) < 0)
            break;
        // Texts beyond the last column are dropped: SetItemText refuses them.
        for (int c = 1; c < static_cast<int>(cols.size()); ++c)
            SetItemText(i, c, cols[static_cast<std::size_t>(c)]);
    }
    // With row 4 selected before and three rows now, nothing is selected and -1 is returned.
    if (previous < 0 || previous >= GetItemCount())
        return -1;
    SelectRow(previous);
    ScrollRowIntoView(previous);
    return previous;
}

void CFullRowListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    // Comparing row numbers is enough to identify the row because the items are all top-level.
    if (!hasFocus() || !currentIndex().isValid() || currentIndex().row() != index.row())
        return;
    // A dotted frame around the row, as wide as its columns.
    int right = 0;
    // Viewport positions move with horizontal scrolling, so the frame ends at the last column's
    // edge even when the list is scrolled.
    for (int c = 0; c < columnCount(); ++c)
        right = std::max(right, columnViewportPosition(c) + columnWidth(c));
    const QRect row(option.rect.left(), option.rect.top(), right - option.rect.left(), option.rect.height());
    painter->save();
    painter->setPen(QPen(palette().color(QPalette::Active, QPalette::Text), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline falls one pixel outside the rectangle at right and bottom; shrinking it
    // keeps the frame within the row.
    painter->drawRect(row.adjusted(0, 0, -1, -1));
    painter->restore();
}

void CFullRowListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void CFullRowListCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    RepaintSelectedItems();
}

void CFullRowListCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    RepaintSelectedItems();
}

// The focus frame comes and goes with the focus; the highlight stays.
void CFullRowListCtrl::RepaintSelectedItems()
{
    // Goes by the current item, not the selection, because that is the row drawRow frames. The two
    // can differ after SelectRow.
    if (QTreeWidgetItem* item = currentItem()) {
        QRect row = visualItemRect(item);
        row.setLeft(0);
        row.setRight(viewport()->width());
        viewport()->update(row);
    }
}
