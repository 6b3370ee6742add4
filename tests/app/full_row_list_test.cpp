// The full-row list: the shortening rule, the rows and the highlight.
#include "app/full_row_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qt_env.h"

namespace {

// Every character (code point) 10 pixels wide, so "..." is 30.
int FixedWidth(std::string_view s)
{
    // Counts code points in UTF-8: a byte of the form 10xxxxxx continues a character and is
    // skipped. "起点" is six bytes but two characters, so it measures 20 pixels.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return 10 * n;
}

// The text stays whole while its width plus the margin fits into available; otherwise shown is a
// cut text ending in "...".
struct ShortenCase {
    const char* name;
    const char* text;
    int available;
    int margin;
    const char* shown;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const ShortenCase& c, std::ostream* os) { *os << c.name; }

// With 72 pixels and a margin of 12, 60 are left; the dots take 30, so three characters fit.
// "abcd" needs 40 + 12 = 52, hence whole at 52 and cut at 51, where 39 - 30 leaves room for one. A
// column narrower than its margin still keeps one character, even if the result is longer than the
// text, as with "X...".
const ShortenCase kShortens[] = {
    {"Empty", "", 0, 12, ""},
    {"FitsExactly", "abcd", 52, 12, "abcd"},
    {"OnePixelShortLeavesRoomForOnlyOne", "abcd", 51, 12, "a..."},
    {"RoomForThreeAndTheDots", "abcdefgh", 72, 12, "abc..."},
    {"JapaneseCutAtWholeCharacters", "起点(BP)", 63, 4, "起点..."},
    {"MixedWidthsNeverSplitACharacter", "折れ点(IP.1)", 64, 4, "折れ点..."},
    {"TooNarrowKeepsTheFirstCharacter", "終点(EP)", 10, 12, "終..."},
    {"SingleCharacterTooNarrow", "X", 5, 12, "X..."},
};

class Shorten : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(Shorten, CutsToTheColumn)
{
    const ShortenCase& c = GetParam();
    EXPECT_EQ(ShortenText(c.text, c.available, c.margin, FixedWidth), c.shown);
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Shorten, ::testing::ValuesIn(kShortens),
                         [](const auto& info) { return std::string(info.param.name); });

// Four texts a row, one for each column of NewList. The third stays empty on purpose: the
// highlight test needs a cell without text to show that the colour runs through it.
std::vector<std::vector<std::string>> Rows(int n)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({"row " + std::to_string(i), std::to_string(i), "", "end"});
    return rows;
}

// The fixed width of 400 equals four columns of 100; FramePixels scans the same 400 pixels. The
// parent widget owns the list, so callers do not delete it.
CFullRowListCtrl* NewList(QWidget* parent)
{
    auto* list = new CFullRowListCtrl(parent);
    list->setFixedSize(400, 150);
    for (int c = 0; c < 4; ++c)
        list->InsertColumn(c, QString::number(c), 100);
    return list;
}

// An index of -1 means no selected row, both before the replacement and in the expected result.
struct ReselectCase {
    const char* name;
    int before;    // rows before
    int selected;  // selected before (-1 none)
    int after;     // rows after
    int reselected;
};

void PrintTo(const ReselectCase& c, std::ostream* os) { *os << c.name; }

// The old index survives while it is below the new row count. With two rows left, index 1 is still
// the last row and stays selected, while index 3 has no row and gives -1.
const ReselectCase kReselects[] = {
    {"SameIndex", 4, 2, 4, 2},
    {"NoneBefore", 4, -1, 4, -1},
    {"RowGone", 4, 3, 2, -1},
    {"LastRowStays", 4, 1, 2, 1},
    {"EmptyList", 3, 0, 0, -1},
};

class Reselect : public ::testing::TestWithParam<ReselectCase> {};

TEST_P(Reselect, SelectsTheSameIndexOnlyWhileItExists)
{
    const ReselectCase& c = GetParam();
    QWidget w;
    CFullRowListCtrl* list = NewList(&w);
    list->ReplaceRows(Rows(c.before));
    list->SelectRow(c.selected);
    // The result of ReplaceRows and the list's own selection are checked against the same index,
    // so the two cannot drift apart unnoticed.
    EXPECT_EQ(list->ReplaceRows(Rows(c.after)), c.reselected);
    EXPECT_EQ(list->GetItemCount(), c.after);
    EXPECT_EQ(list->GetSelectedIndex(), c.reselected);
    EXPECT_LE(list->selectedItems().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, Reselect, ::testing::ValuesIn(kReselects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullRowList, RowsKeepTheirColumnTexts)
{
    QWidget w;
    CFullRowListCtrl* list = NewList(&w);
    list->ReplaceRows(Rows(3));
    EXPECT_EQ(list->GetItemText(1, 0), "row 1");
    EXPECT_EQ(list->GetItemText(1, 1), "1");
    EXPECT_EQ(list->GetItemText(1, 2), "");
    EXPECT_EQ(list->GetItemText(1, 3), "end");
    // Row 3 is the first index past three rows. Reading there gives an empty text, writing reports
    // false, and inserting at 5, beyond the end, is refused with -1.
    EXPECT_EQ(list->GetItemText(3, 0), "");
    EXPECT_FALSE(list->SetItemText(3, 0, "x"));
    EXPECT_EQ(list->InsertItem(5, "x"), -1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list->columnWidth(c), 100);
}

// The colour of a row near the right end of column col (clear of its text), after the list was drawn.
QColor CellColour(CFullRowListCtrl* list, int row, int col)
{
    // The item rectangle and the grabbed image both use viewport coordinates, so the row's centre
    // can be used directly as a pixel position.
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    // Eight pixels in from the column's right edge: column 0 starts at 0 and is 100 wide, which
    // gives x = 92, well past a short text.
    const int x = list->columnViewportPosition(col) + list->columnWidth(col) - 8;
    const QImage img = list->viewport()->grab().toImage();
    return img.pixelColor(x, r.center().y());
}

// A shown window with a list of three rows and an edit to take the focus away.
struct ShownList {
    // The window has to be declared first, because the initialisers of list and other take it as
    // their parent. It also deletes both children when it is destroyed.
    QWidget w;
    CFullRowListCtrl* list = NewList(&w);
    QLineEdit* other = new QLineEdit(&w);

    ShownList()
    {
        auto* layout = new QVBoxLayout(&w);
        layout->addWidget(list);
        layout->addWidget(other);
        w.show();
        list->ReplaceRows(Rows(3));
    }
};

TEST(FullRowList, SelectionCoversEveryColumnAlsoWithoutFocus)
{
    ShownList s;
    CFullRowListCtrl* list = s.list;
    list->SelectRow(1);
    list->setFocus();
    QApplication::processEvents();
    // The colour is read once from the active palette group and compared again after the focus has
    // gone, so a paler inactive highlight would fail the second loop.
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    // Column 2 is empty: the highlight still runs through it.
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(CellColour(list, 1, col), highlight) << col;
        // The unselected row below serves as the counter-check: a highlight painted over the whole
        // list would fail here.
        EXPECT_EQ(CellColour(list, 2, col), list->RowBackground()) << col;
    }
    s.other->setFocus();
    QApplication::processEvents();
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(CellColour(list, 1, col), highlight) << col;
}

// Pixels of the top edge of a row that differ from the row background.
int FramePixels(CFullRowListCtrl* list, int row)
{
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    const QImage img = list->viewport()->grab().toImage();
    int n = 0;
    // Each differing pixel adds one, since the comparison yields 0 or 1. The scan stops at the
    // image's edge when the viewport is narrower than 400.
    for (int x = 0; x < 400 && x < img.width(); ++x)
        n += img.pixelColor(x, r.top()) != list->RowBackground();
    return n;
}

TEST(FullRowList, FocusFrameAroundTheWholeRowOnlyWithFocus)
{
    ShownList s;
    CFullRowListCtrl* list = s.list;
    list->setFocus();
    // NoUpdate makes row 2 current without selecting it. A selected row would be painted in the
    // highlight colour, and its top edge would count as frame pixels even without a frame.
    list->selectionModel()->setCurrentIndex(list->model()->index(2, 0), QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    // A dotted line across all four columns.
    EXPECT_GT(FramePixels(list, 2), 120); // one dot in three, 400 pixels
    // The row above is not current and has to show plain background, which ties the counted pixels
    // to the current row.
    EXPECT_EQ(FramePixels(list, 1), 0);
    s.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(FramePixels(list, 2), 0);
}

} // namespace
