/*
 * Checks how the main window is built and what Form_Load does, through a fresh Form1TestBed in
 * each test, so settings, dialogs and program files never carry over between tests. Control
 * positions are given in twips and compared with pixel geometry. The start-up tests cover the
 * caption, the list column, error reports that name the failing step, and the optional skin file.
 * The pointer tests drive the mouse-move handlers, directly and through real Enter events. The
 * last tests check the random chance of opening the web address and that closing the window sets
 * the exit code.
 */
#include "app/ProgressBar.h"
#include "common/ErrorReport.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "support/Form1TestBed.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One design control: its object name for findChild, its design rectangle in twips, and the
// caption that is checked only for buttons and group boxes.
struct ControlCase {
    const char* name;
    QRect twips; // left, top, width, height
    const char* caption;
    friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

class Form1LayoutTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(Form1LayoutTest, ControlStandsWhereTheDesignSays) {
    Form1TestBed bed;
    Form1& form = bed.form();
    const ControlCase& c = GetParam();
    auto* control = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    const QRect& t = c.twips;
    // Twips are divided by 15 with integer truncation: Frame1 {120, 3750, 7800, 800} becomes (8,
    // 250, 520, 53), since 800 / 15 = 53.3.
    EXPECT_EQ(control->geometry(), QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15));
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        EXPECT_EQ(button->text(), c.caption);
        // Every push button is expected to use bold 11.25-point text.
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25);
        EXPECT_TRUE(button->font().bold());
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        EXPECT_EQ(frame->title(), c.caption);
    }
}

// geometry() is relative to the parent, so the Combo1, Combo2 and PushButton8 rectangles are
// measured inside their frames, not the window.
INSTANTIATE_TEST_SUITE_P(
    Controls, Form1LayoutTest,
    ::testing::Values(
        ControlCase{"ListView1", {120, 120, 6840, 2535}, ""},
        ControlCase{"PushButton3", {7080, 120, 840, 1200}, "Move Up"},
        ControlCase{"PushButton5", {7080, 1440, 840, 1200}, "Move Down"},
        ControlCase{"PushButton1", {120, 2760, 3840, 405}, "Add Project File(s)"},
        ControlCase{"PushButton4", {4080, 2760, 3840, 405}, "Add All Project Files In Folder"},
        ControlCase{"PushButton6", {120, 3270, 3840, 405}, "Clear List"},
        ControlCase{"PushButton7", {4080, 3270, 3840, 405}, "Load Sample/Example Files"},
        ControlCase{"Frame1", {120, 3750, 7800, 800}, "Select Printer"},
        ControlCase{"Combo1", {240, 300, 7320, 345}, ""},
        ControlCase{"Frame2", {120, 4635, 7800, 840}, "Pause Option"},
        ControlCase{"Combo2", {240, 300, 6720, 345}, ""},
        ControlCase{"PushButton8", {7080, 300, 480, 345}, "?"},
        ControlCase{"PushButton2", {120, 5580, 7800, 405}, "Start Printing"},
        ControlCase{"ProgressBar1", {120, 6105, 7800, 405}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Equal minimum and maximum sizes make the 536 × 440 window unresizable.
TEST(Form1Test, WindowIsFixedInSizeWithItsFontsAndTabOrder) {
    Form1TestBed bed;
    Form1& form = bed.form();
    EXPECT_EQ(form.size(), QSize(536, 440));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const QString family = QFontInfo(form.ListView1()->font()).family();
    // Either family is accepted because the requested font resolves to a substitute where Arial is
    // not installed.
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family.toStdString();
    EXPECT_EQ(form.ListView1()->font().pointSize(), 9);
    EXPECT_TRUE(form.ListView1()->font().bold());

    QStringList order;
    // Walks the focus chain from the form until it comes back to the form, keeping only widgets
    // that accept Tab; the expected order puts PushButton2 before PushButton6 and PushButton7,
    // which is not their top-to-bottom order.
    for (QWidget* widget = form.nextInFocusChain(); widget != &form;
         widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
    EXPECT_EQ(order, QStringList({"ListView1", "Combo1", "PushButton3", "PushButton5",
                                  "PushButton1", "PushButton4", "PushButton2", "PushButton6",
                                  "PushButton7", "Combo2", "PushButton8"}));
}

TEST(Form1Test, StartUpReachesTheWindowWithCaptionTitleAndColumn) {
    Form1TestBed bed;
    Form1& form = bed.form();
    EXPECT_TRUE(form.Form_Load());
    EXPECT_EQ(form.windowTitle(), "Tandorel");
    EXPECT_EQ(form.applicationTitle(), "Tandorel");
    // An icon of a file that is not there is not null, but it has no picture.
    EXPECT_FALSE(form.windowIcon().pixmap(32).isNull());
    EXPECT_EQ(form.ListItems()->Count(), 0);
    EXPECT_EQ(form.ListItems()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Project File(s)");
    EXPECT_EQ(form.ProgressBar1()->text(), "Progress Bar");
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
}

TEST(Form1Test, AFailingStepIsReportedWithItsNumberAndStartUpGoesOn) {
    Form1TestBed bed;
    bed.writeProgramFile("HAND-M.CUR", "this is not a cursor");
    Form1& form = bed.form();
    EXPECT_TRUE(form.Form_Load());
    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    const auto& report = bed.dialogs.shown.first();
    EXPECT_EQ(report.caption, "Application Error");
    EXPECT_EQ(report.icon, UserDialogs::Icon::Exclamation);
    EXPECT_EQ(report.buttons, UserDialogs::Buttons::Ok);
    EXPECT_TRUE(report.text.contains("\r\nin Orlimbe2021/08/31.Form1.Form_Load at line 4\r\r"))
        << report.text.toStdString();
    EXPECT_FALSE(form.hasHandCursor());
    // The steps after the failing one ran.
    EXPECT_EQ(form.ListItems()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Project File(s)");
}

// The skin file's text becomes the style sheet unchanged, both frames paint their own background,
// and the window colour is set to the button colour.
TEST(Form1Test, SkinPresentRecoloursAndStylesTheWindow) {
    Form1TestBed bed;
    bed.writeProgramFile("x/o.cjs", "QPushButton { color: rgb(200, 0, 0); }");
    Form1& form = bed.form();
    form.Form_Load();
    EXPECT_TRUE(form.isSkinned());
    EXPECT_EQ(form.styleSheet(), "QPushButton { color: rgb(200, 0, 0); }");
    EXPECT_TRUE(form.Frame1()->autoFillBackground());
    EXPECT_TRUE(form.Frame2()->autoFillBackground());
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
}

// Only the file x/o.cjs counts as a skin; another .cjs file in the same folder leaves the style
// sheet empty and the palette as designed.
TEST(Form1Test, SkinAbsentKeepsTheDesignColours) {
    Form1TestBed bed;
    bed.writeProgramFile("x/other.cjs", "QWidget { color: red; }");
    Form1& form = bed.form();
    const QColor designColour = form.palette().color(QPalette::Window);
    form.Form_Load();
    EXPECT_FALSE(form.isSkinned());
    EXPECT_TRUE(form.styleSheet().isEmpty());
    EXPECT_FALSE(form.Frame1()->autoFillBackground());
    EXPECT_EQ(form.palette().color(QPalette::Window), designColour);
}

// Which mouse-move handler a case calls.
enum class Move { Button, Background, Frame1, Frame2 };

// before is forced with setMousePointer after Form_Load; after and shape are what the handler must
// leave behind.
struct PointerCase {
    const char* name;
    bool handCursorFile;
    Form1::Pointer before;
    Move move;
    Form1::Pointer after;
    Qt::CursorShape shape;
    friend void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }
};

class PointerRuleTest : public ::testing::TestWithParam<PointerCase> {};

// A button sets Custom and the background or either frame sets Default, but a Busy pointer is kept
// by every handler.
TEST_P(PointerRuleTest, FollowsThePointerButNeverReplacesTheHourglass) {
    const PointerCase& c = GetParam();
    Form1TestBed bed;
    if (c.handCursorFile)
        bed.copyDataFile("HAND-M.CUR");
    Form1& form = bed.form();
    form.Form_Load();
    form.setMousePointer(c.before);
    switch (c.move) {
    case Move::Button:
        form.pushButtonMouseMove();
        break;
    case Move::Background:
        form.Form_MouseMove();
        break;
    case Move::Frame1:
        form.Frame1_MouseMove();
        break;
    case Move::Frame2:
        form.Frame2_MouseMove();
        break;
    }
    EXPECT_EQ(form.MousePointer(), c.after);
    EXPECT_EQ(form.cursor().shape(), c.shape);
    // A missing cursor file is not reported, unlike the broken one in the step-failure test.
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
}

using P = Form1::Pointer;
INSTANTIATE_TEST_SUITE_P(
    Rules, PointerRuleTest,
    ::testing::Values(
        PointerCase{"ButtonShowsHand", true, P::Default, Move::Button, P::Custom, Qt::BitmapCursor},
        PointerCase{"ButtonWithoutCursorFileShowsArrow", false, P::Default, Move::Button, P::Custom,
                    Qt::ArrowCursor},
        PointerCase{"BackgroundShowsArrow", true, P::Custom, Move::Background, P::Default,
                    Qt::ArrowCursor},
        PointerCase{"Frame1ShowsArrow", true, P::Custom, Move::Frame1, P::Default, Qt::ArrowCursor},
        PointerCase{"Frame2ShowsArrow", true, P::Custom, Move::Frame2, P::Default, Qt::ArrowCursor},
        PointerCase{"BusyStaysOverButton", true, P::Busy, Move::Button, P::Busy, Qt::WaitCursor},
        PointerCase{"BusyStaysOverBackground", true, P::Busy, Move::Background, P::Busy,
                    Qt::WaitCursor},
        PointerCase{"BusyStaysOverFrame", true, P::Busy, Move::Frame2, P::Busy, Qt::WaitCursor}),
    [](const auto& p) { return std::string(p.param.name); });

// Enter events sent to the start button and to Frame1 change the pointer just as the direct
// handler calls do.
TEST(Form1Test, RealMouseEventsReachThePointerRules) {
    Form1TestBed bed;
    bed.copyDataFile("HAND-M.CUR");
    Form1& form = bed.form();
    form.Form_Load();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form.pushButton(2), &enter);
    EXPECT_EQ(form.MousePointer(), Form1::Pointer::Custom);
    QApplication::sendEvent(form.Frame1(), &enter);
    EXPECT_EQ(form.MousePointer(), Form1::Pointer::Default);
}

struct WebSiteCase {
    double random;
    bool opens;
    friend void PrintTo(const WebSiteCase& c, std::ostream* os) { *os << c.random; }
};

class WebSiteTest : public ::testing::TestWithParam<WebSiteCase> {};

// Only draws from 0.06 up to but not including 0.07 open the address, which matches int(draw ×
// 100) + 1 being seven; 0.0599 and 0.07 sit just outside, and 0.0 and 0.9999 are the extremes.
TEST_P(WebSiteTest, OpensTheMakersSiteOnlyOnSeven) {
    Form1TestBed bed;
    bed.random.value = GetParam().random;
    bed.form().Form_Load();
    EXPECT_EQ(bed.launcher.opened,
              GetParam().opens ? QStringList{Form1::WebAddress} : QStringList{});
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Draws, WebSiteTest,
                         ::testing::Values(WebSiteCase{0.06, true}, WebSiteCase{0.0699, true},
                                           WebSiteCase{0.0, false}, WebSiteCase{0.07, false},
                                           WebSiteCase{0.0599, false}, WebSiteCase{0.9999, false}));

// Closing the shown window must end the program with exit code 0, which the bed records instead of
// quitting.
TEST(Form1Test, ClosingTheWindowEndsTheProgram) {
    Form1TestBed bed;
    Form1& form = bed.form();
    form.Form_Load();
    form.show();
    form.close();
    EXPECT_EQ(bed.exitCode, 0);
}

} // namespace
