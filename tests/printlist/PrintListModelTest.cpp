/*
 * Tests PrintListModel, whose positions run from 1 to Count, and PrintListView on top of it. The
 * model tests cover insert, remove and replace, out-of-range positions that throw Failure and
 * change nothing, texts kept byte for byte with duplicates, and ContainsPath as an exact,
 * case-sensitive match. The view tests cover the single column's caption, width and tooltip, and
 * selection and hit testing, which also use positions from 1.
 */
#include "printlist/PrintListModel.h"
#include "platform/Failure.h"
#include "printlist/PrintListView.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace {

// Reads back every text through the position-from-1 interface, in list order.
QStringList texts(const PrintListModel& list) {
    QStringList all;
    for (int i = 1; i <= list.Count(); ++i)
        all << list.Text(i);
    return all;
}

// Trace: b, c; inserting at 1 gives a, b, c; inserting at 4 (Count + 1) appends d. Removing 2
// drops b, and setting 3 replaces d with e.
TEST(PrintListModelTest, AddsInsertsRemovesAndReplacesByPositionFromOne) {
    PrintListModel list;
    list.Add("/b.mpp");
    list.Add("/c.mpp");
    list.Add(1, "/a.mpp");
    list.Add(4, "/d.mpp");
    EXPECT_EQ(texts(list), QStringList({"/a.mpp", "/b.mpp", "/c.mpp", "/d.mpp"}));
    list.Remove(2);
    list.setText(3, "/e.mpp");
    EXPECT_EQ(texts(list), QStringList({"/a.mpp", "/c.mpp", "/e.mpp"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// Position 0 is never valid, and on a one-item list only 1 (and 2 for an insert) are. Each failed
// call must leave the list as it was.
TEST(PrintListModelTest, PositionOutsideTheListIsAFailureAndChangesNothing) {
    PrintListModel list;
    list.Add("/a.mpp");
    EXPECT_THROW(list.Text(0), Failure);
    EXPECT_THROW(list.Text(2), Failure);
    EXPECT_THROW(list.Remove(2), Failure);
    EXPECT_THROW(list.setText(2, "x"), Failure);
    EXPECT_THROW(list.Add(3, "x"), Failure);
    EXPECT_EQ(texts(list), QStringList({"/a.mpp"}));
}

// Neither the doubled separator nor the trailing space is cleaned up, and adding the same text
// twice gives two entries.
TEST(PrintListModelTest, TextsAreKeptExactlyWithDuplicates) {
    PrintListModel list;
    list.Add("C:\\\\odd path\\x.MPP ");
    list.Add("C:\\\\odd path\\x.MPP ");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Text(2), "C:\\\\odd path\\x.MPP ");
}

// While one copy of a duplicate remains, the path still counts as contained.
TEST(ContainsPathTest, ExactCaseSensitiveMatch) {
    PrintListModel list;
    EXPECT_FALSE(ContainsPath(list, "/plans/a.mpp"));
    list.Add("/plans/a.mpp");
    list.Add("/plans/a.mpp");
    EXPECT_TRUE(ContainsPath(list, "/plans/a.mpp"));
    EXPECT_FALSE(ContainsPath(list, "/Plans/A.mpp"));
    list.Remove(1);
    EXPECT_TRUE(ContainsPath(list, "/plans/a.mpp"));
}

// The width passed is not in pixels: 6500 reads back as a column width of 433.
TEST(PrintListViewTest, OneColumnAddedWithCaptionAndWidth) {
    PrintListModel list;
    PrintListView view(&list);
    EXPECT_EQ(list.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    view.addColumn("Project File(s)", 6500);
    EXPECT_EQ(view.header()->count(), 1);
    EXPECT_EQ(list.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Project File(s)");
    EXPECT_EQ(view.columnWidth(0), 433);
    EXPECT_EQ(view.toolTip(), "Drag and drop files here. Double-click item to remove it. Move | "
                              "line to right and out of window to reveal full names.");
}

// 0 means no selection or no row, since real positions start at 1. The point (5, 190) lies below
// the three rows in the 300×200 view.
TEST(PrintListViewTest, SelectionAndHitTestByPosition) {
    PrintListModel list;
    PrintListView view(&list);
    view.resize(300, 200);
    EXPECT_EQ(view.selectedIndex(), 0);
    for (const char* path : {"/a", "/b", "/c"})
        list.Add(path);
    view.select(2);
    EXPECT_EQ(view.selectedIndex(), 2);
    view.select(3);
    EXPECT_EQ(view.selectedIndex(), 3);
    const QRect second = view.visualRect(list.index(1));
    EXPECT_EQ(view.HitTest(second.center()), 2);
    EXPECT_EQ(view.HitTest(QPoint(5, 190)), 0);
}

} // namespace
