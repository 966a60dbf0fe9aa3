// Editing the print list in the main window: the buttons, removal, and the drag of an
// entry within the list, driven by real mouse and key events sent to the real list.
#include "printlist/ListEditing.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "support/Form1TestBed.h"
#include "support/QtPrinting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Same as the adding tests: the list counts its positions from 1 to Count inclusive.
QStringList entries(const Form1& form) {
    QStringList texts;
    for (int i = 1; i <= form.ListItems()->Count(); ++i)
        texts << form.ListItems()->Text(i);
    return texts;
}

// There is no SetUp here; show runs the window's load step, so each test chooses its own starting
// entries.
class ListEditingTest : public ::testing::Test {
protected:
    Form1& form() { return bed.form(); }
    PrintListView& view() { return *form().ListView1(); }
    // Shows the window and processes events so the list has its geometry before any row's position
    // is asked for. A selected value of 0 leaves nothing selected; other values are 1-based
    // positions.
    void show(const QStringList& texts, int selected = 0) {
        form().Form_Load();
        for (const QString& text : texts)
            form().ListItems()->Add(text);
        form().show();
        QApplication::processEvents();
        if (selected)
            view().select(selected);
    }
    // List positions start at 1 while model rows start at 0, hence the minus one. The result is in
    // viewport coordinates.
    QPoint rowCentre(int position) {
        return view().visualRect(form().ListItems()->index(position - 1)).center();
    }
    // Sent to the viewport, where the list handles the mouse. The global position is mapped from
    // the same point, so both coordinates agree.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(view().viewport()->mapToGlobal(at)), button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(view().viewport(), &event);
    }
    void press(int position) {
        mouse(QEvent::MouseButtonPress, rowCentre(position), Qt::LeftButton, Qt::LeftButton);
    }
    // A move with the left button held throughout, as in the middle of a drag.
    void dragTo(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    // The left button comes up, so nothing is held afterwards.
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // Sent to the list itself, whichever widget has the focus.
    void key(int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }

    Form1TestBed bed;
};

enum class Action { MoveUp, MoveDown, Clear, DoubleClick, DeleteKey };

// "busy" puts the window's pointer into its busy state before the action.
struct EditCase {
    const char* name;
    QStringList before;
    int selected; // 0: none
    Action action;
    bool busy;
    QStringList after;
    int selectedAfter; // -1: the toolkit's choice
    friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class ListEditingActionTest : public ListEditingTest,
                              public ::testing::WithParamInterface<EditCase> {};

// The focus starts on another button, so the test can tell whether the action gave the list the
// focus.
TEST_P(ListEditingActionTest, ChangesTheListAsThePartSays) {
    const EditCase& c = GetParam();
    show(c.before, c.selected);
    if (c.busy)
        form().setMousePointer(Form1::Pointer::Busy);
    form().pushButton(2)->setFocus(); // the focus elsewhere to start with
    switch (c.action) {
    case Action::MoveUp:
        form().pushButton(3)->click();
        break;
    case Action::MoveDown:
        form().pushButton(5)->click();
        break;
    case Action::Clear:
        form().pushButton(6)->click();
        break;
    case Action::DoubleClick:
        // A double-click is a press (which selects the entry under it) and a second click.
        if (c.selected)
            press(c.selected), release(rowCentre(c.selected));
        mouse(QEvent::MouseButtonDblClick, c.selected ? rowCentre(c.selected) : QPoint(5, 5),
              Qt::LeftButton, Qt::LeftButton);
        release(c.selected ? rowCentre(c.selected) : QPoint(5, 5));
        break;
    case Action::DeleteKey:
        key(Qt::Key_Delete);
        break;
    }
    EXPECT_EQ(entries(form()), c.after);
    if (c.selectedAfter >= 0) {
        EXPECT_EQ(view().selectedIndex(), c.selectedAfter);
    }
    // Only a move that actually runs (an entry selected, window not busy) must focus the list and
    // keep the selected row in view. The other buttons must leave the focus where it was.
    // Double-click and Delete act on the list itself, so their focus is not checked.
    const bool moved =
        (c.action == Action::MoveUp || c.action == Action::MoveDown) && !c.busy && c.selected != 0;
    if (moved) {
        EXPECT_EQ(form().focusWidget(), &view());
        const QRect shown = view().viewport()->rect();
        EXPECT_TRUE(shown.contains(rowCentre(c.selectedAfter)));
    } else if (c.action != Action::DoubleClick && c.action != Action::DeleteKey) {
        EXPECT_NE(form().focusWidget(), &view());
    }
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
}

// xax holds two equal texts, to show that moves and deletions go by position and not by text.
const QStringList abc = {"/a.mpp", "/b.mpp", "/c.mpp"};
const QStringList xax = {"/x.mpp", "/a.mpp", "/x.mpp"};

// Moving the first entry up or the last entry down changes nothing and keeps the selection. While
// busy, moves, clearing, Delete and double-click all leave the list as it was. Moving position 3
// of xax up gives "/x.mpp", "/x.mpp", "/a.mpp" with position 2 selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListEditingActionTest,
    ::testing::Values(
        EditCase{"MoveUpOnTheFirstChangesNothing", abc, 1, Action::MoveUp, false, abc, 1},
        EditCase{"MoveUpOnTheSecondOfTwoSwaps",
                 {"/a.mpp", "/b.mpp"},
                 2,
                 Action::MoveUp,
                 false,
                 {"/b.mpp", "/a.mpp"},
                 1},
        EditCase{
            "MoveUpInTheMiddle", abc, 2, Action::MoveUp, false, {"/b.mpp", "/a.mpp", "/c.mpp"}, 1},
        EditCase{"MoveDownOnTheLastChangesNothing", abc, 3, Action::MoveDown, false, abc, 3},
        EditCase{"MoveDownInTheMiddle",
                 abc,
                 2,
                 Action::MoveDown,
                 false,
                 {"/a.mpp", "/c.mpp", "/b.mpp"},
                 3},
        EditCase{"MoveUpOnAnEmptyList", {}, 0, Action::MoveUp, false, {}, 0},
        EditCase{"MoveDownOnAnEmptyList", {}, 0, Action::MoveDown, false, {}, 0},
        EditCase{"MoveUpWithoutSelection", abc, 0, Action::MoveUp, false, abc, 0},
        EditCase{"MoveUpWhileBusy", abc, 2, Action::MoveUp, true, abc, 2},
        EditCase{"MoveDownWhileBusy", abc, 2, Action::MoveDown, true, abc, 2},
        EditCase{"MoveUpTheSecondOfTwoEqualTexts",
                 xax,
                 3,
                 Action::MoveUp,
                 false,
                 {"/x.mpp", "/x.mpp", "/a.mpp"},
                 2},
        EditCase{"MoveDownTheFirstOfTwoEqualTexts",
                 xax,
                 1,
                 Action::MoveDown,
                 false,
                 {"/a.mpp", "/x.mpp", "/x.mpp"},
                 2},
        EditCase{"ClearEmptiesWithoutAsking", abc, 2, Action::Clear, false, {}, 0},
        EditCase{"ClearWhileBusy", abc, 2, Action::Clear, true, abc, 2},
        EditCase{"DoubleClickRemovesTheSelected",
                 abc,
                 2,
                 Action::DoubleClick,
                 false,
                 {"/a.mpp", "/c.mpp"},
                 -1},
        EditCase{
            "DeleteRemovesTheSelected", abc, 3, Action::DeleteKey, false, {"/a.mpp", "/b.mpp"}, -1},
        EditCase{"DeleteRemovesTheSelectedOfTwoEqualTexts",
                 xax,
                 3,
                 Action::DeleteKey,
                 false,
                 {"/x.mpp", "/a.mpp"},
                 -1},
        EditCase{"DeleteWithoutSelection", abc, 0, Action::DeleteKey, false, abc, 0},
        EditCase{"DeleteOnAnEmptyList", {}, 0, Action::DeleteKey, false, {}, 0},
        EditCase{"DeleteWhileBusy", abc, 1, Action::DeleteKey, true, abc, 1},
        EditCase{"DoubleClickWhileBusy", abc, 1, Action::DoubleClick, true, abc, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Five thousand entries are cleared with no confirmation dialog.
TEST_F(ListEditingTest, ClearListEmptiesALongList) {
    QStringList many;
    for (int i = 0; i < 5000; ++i)
        many << QStringLiteral("/plans/%1.mpp").arg(i);
    show(many, 17);
    form().PushButton6_Click();
    EXPECT_EQ(form().ListItems()->Count(), 0);
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
}

// The window does not take the Down key. The list's own handling moves the selection from 1 to 2
// and leaves the entries alone.
TEST_F(ListEditingTest, OtherKeysAreLeftToTheList) {
    show(abc, 1);
    key(Qt::Key_Down);
    EXPECT_EQ(entries(form()), abc);
    EXPECT_EQ(view().selectedIndex(), 2);
}

// Copying drag.ico makes the custom drag pointer available, unlike the test further down. Pressing
// on entry 3 starts the drag. Moving over row 4 swaps the entries at once, and both the selection
// and DragItem follow to 4. Releasing the button brings the arrow pointer back.
TEST_F(ListEditingTest, DraggingTheThirdOfFiveDownLeavesItLast) {
    bed.copyDataFile("drag.ico");
    show({"/1.mpp", "/2.mpp", "/3.mpp", "/4.mpp", "/5.mpp"});
    press(3);
    EXPECT_TRUE(form().editing().MouseIsDown());
    EXPECT_EQ(form().editing().DragItem(), 3);
    EXPECT_EQ(view().mousePointer(), PrintListView::Pointer::Custom);
    EXPECT_EQ(view().viewport()->cursor().shape(), Qt::BitmapCursor);
    dragTo(rowCentre(4));
    EXPECT_EQ(entries(form()), QStringList({"/1.mpp", "/2.mpp", "/4.mpp", "/3.mpp", "/5.mpp"}));
    EXPECT_EQ(view().selectedIndex(), 4);
    EXPECT_EQ(form().editing().DragItem(), 4);
    EXPECT_EQ(form().editing().HitItem(), 0); // it lives within one move
    dragTo(rowCentre(5));
    release(rowCentre(5));
    EXPECT_EQ(entries(form()), QStringList({"/1.mpp", "/2.mpp", "/4.mpp", "/5.mpp", "/3.mpp"}));
    EXPECT_EQ(view().selectedIndex(), 5);
    EXPECT_FALSE(form().editing().MouseIsDown());
    EXPECT_EQ(view().mousePointer(), PrintListView::Pointer::Arrow);
    EXPECT_EQ(view().viewport()->cursor().shape(), Qt::ArrowCursor);
    // Moving with the button up changes nothing.
    dragTo(rowCentre(1));
    mouse(QEvent::MouseMove, rowCentre(1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(entries(form()), QStringList({"/1.mpp", "/2.mpp", "/4.mpp", "/5.mpp", "/3.mpp"}));
}

// Over the row whose text equals the dragged one, nothing moves. Over row 4, the dragged entry
// trades places with "/y.mpp" directly: from x,a,a,y to x,y,a,a.
TEST_F(ListEditingTest, AnEntryWithTheDraggedTextIsPassedOver) {
    show({"/x.mpp", "/a.mpp", "/a.mpp", "/y.mpp"});
    press(2);
    dragTo(rowCentre(3));
    EXPECT_EQ(entries(form()), QStringList({"/x.mpp", "/a.mpp", "/a.mpp", "/y.mpp"}));
    EXPECT_EQ(view().selectedIndex(), 2);
    EXPECT_EQ(form().editing().DragItem(), 2);
    dragTo(rowCentre(4));
    release(rowCentre(4));
    EXPECT_EQ(entries(form()), QStringList({"/x.mpp", "/y.mpp", "/a.mpp", "/a.mpp"}));
    EXPECT_EQ(view().selectedIndex(), 4);
}

// Without the icon, the pointer stays at the default. A busy window does not block the drag, and
// the drag leaves the busy pointer as it is.
TEST_F(ListEditingTest, TheDragWorksWithoutTheIconAndWhileBusy) {
    show({"/1.mpp", "/2.mpp", "/3.mpp"});
    form().setMousePointer(Form1::Pointer::Busy);
    press(1);
    EXPECT_EQ(view().mousePointer(), PrintListView::Pointer::Default); // no drag.ico
    dragTo(rowCentre(2));
    release(rowCentre(2));
    EXPECT_EQ(entries(form()), QStringList({"/2.mpp", "/1.mpp", "/3.mpp"}));
    EXPECT_TRUE(form().isBusy()); // the list's moves leave the hourglass alone
}

// A move over the list with no button held turns the window's custom pointer back to the default,
// but leaves a busy pointer alone.
TEST_F(ListEditingTest, AMoveOverTheListGivesTheWindowItsDefaultPointerUnlessBusy) {
    show(abc);
    form().setMousePointer(Form1::Pointer::Custom);
    mouse(QEvent::MouseMove, rowCentre(1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form().MousePointer(), Form1::Pointer::Default);
    form().setMousePointer(Form1::Pointer::Busy);
    mouse(QEvent::MouseMove, rowCentre(2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form().MousePointer(), Form1::Pointer::Busy);
}

// Removing the dragged entry resets DragItem to 0. The next press falls below the three rows, so
// no entry is picked up and the move that follows changes nothing.
TEST_F(ListEditingTest, TheDraggedEntryRemovedLeavesNothingToDrag) {
    show(abc);
    press(1);
    release(rowCentre(1));
    form().ListItems()->Remove(1);
    EXPECT_EQ(form().editing().DragItem(), 0);
    mouse(QEvent::MouseButtonPress, QPoint(5, view().viewport()->height() - 2), Qt::LeftButton,
          Qt::LeftButton); // below the entries: no entry clicked
    dragTo(rowCentre(2));
    EXPECT_EQ(entries(form()), QStringList({"/b.mpp", "/c.mpp"}));
}

// The auto-scroll compares the pointer with the list's own edges, so
// where the window stands on the screen makes no difference.
class ListAutoScrollTest : public ListEditingTest, public ::testing::WithParamInterface<int> {};

// Forty entries, enough to scroll, with the window placed at each parameter's height. At least
// four rows must fit in the viewport for the middle, top and bottom points to land on different
// rows.
TEST_P(ListAutoScrollTest, ScrollsAtTheListsOwnEdgesWhereverTheWindowStands) {
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << QStringLiteral("/plans/%1.mpp").arg(i, 2, 10, QLatin1Char('0'));
    show(many);
    form().move(0, GetParam());
    QApplication::processEvents();
    QScrollBar* bar = view().verticalScrollBar();
    const int rowHeight = view().rowHeightAt(1);
    const int height = view().viewport()->height();
    ASSERT_GT(height, 4 * rowHeight);

    // In the middle of the list: no scrolling.
    const int middle = view().HitTest(QPoint(5, height / 2));
    press(middle);
    dragTo(QPoint(5, height / 2 + rowHeight));
    release(QPoint(5, height / 2 + rowHeight));
    EXPECT_EQ(bar->value(), 0);

    // On the lowest row: the entry after it comes into view.
    const QPoint bottom(5, height - rowHeight / 2 - 1);
    const int lowest = view().HitTest(bottom);
    ASSERT_GT(lowest, 0);
    // The press is on the row above the lowest, so dragging onto the lowest row is a real one-row
    // move that reaches the edge.
    press(lowest - 1);
    dragTo(bottom);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(view().viewport()->rect().contains(rowCentre(lowest + 1)));
    release(bottom);

    // On the highest row once scrolled: the entry before it comes into view.
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    const QPoint top(5, rowHeight / 2);
    const int highest = view().HitTest(top);
    const int before = bar->value();
    press(highest + 1);
    dragTo(top);
    release(top);
    EXPECT_LT(bar->value(), before);
    EXPECT_TRUE(view().viewport()->rect().contains(rowCentre(highest - 1)));
}

// Three window positions, which must all give the same scrolling.
INSTANTIATE_TEST_SUITE_P(WindowAt, ListAutoScrollTest, ::testing::Values(0, 300, 700));

} // namespace
