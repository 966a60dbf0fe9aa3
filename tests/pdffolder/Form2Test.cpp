/*
 * Tests the PDF-folder window Form2: where its controls stand, how the folder is shown, chosen and
 * stored, and what reaches the caller when the window closes. The fixture builds each window over
 * three helpers: a settings file in a fresh temporary folder, scripted dialogs that record what
 * would be shown and answer folder requests from a queue, and a string the window writes the
 * folder into. Tests drive the window through its handlers and widgets, then read the stored
 * setting, the box's text and that string.
 */
#include "pdffolder/Form2.h"
#include "qtservices/DesktopFolder.h"

#include "qtservices/SettingsStore.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Members are built in declaration order. The folder must come before the settings file inside it,
// and all three helpers must come before the window that takes them.
class Form2Test : public ::testing::Test {
protected:
    QTemporaryDir folder;
    SettingsStore settings{folder.filePath("settings.ini")};
    ScriptedDialogs dialogs;
    std::string pdfOutputFolder;
    Form2 window{settings, dialogs, folder.path(), pdfOutputFolder, nullptr, '\\'};

    // The "(none)" default tells an unwritten setting apart from one written as empty.
    QString stored() { return settings.read(Form2::SettingKey, "(none)"); }
};

struct ControlCase {
    const char* name;
    QRect twips;
    const char* caption;
    friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

class Form2LayoutTest : public Form2Test, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(Form2LayoutTest, ControlStandsWhereTheDesignSays) {
    const ControlCase& c = GetParam();
    auto* control = window.findChild<QWidget*>(c.name);
    ASSERT_NE(control, nullptr);
    const QRect& t = c.twips;
    // Design positions in twips are divided by 15 with truncation. For example, PushButton2's
    // {6960, 300, 580, 345} must stand at (464, 20) with a size of 38 by 23.
    EXPECT_EQ(control->geometry(), QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15));
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        EXPECT_EQ(frame->title(), c.caption);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Form2LayoutTest,
    ::testing::Values(ControlCase{"Frame1", {120, 90, 7800, 795}, "Save PDF Files To This Folder"},
                      ControlCase{"txtBackupPath", {240, 300, 6660, 345}, ""},
                      ControlCase{"PushButton2", {6960, 300, 580, 345}, "..."},
                      ControlCase{"PushButton1", {120, 990, 7800, 405}, "OK"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Form2Test, FirstShowingOffersAndStoresTheDesktop) {
    window.Form_Load();
    const QString desktop = QString::fromStdString(DesktopFolder());
    EXPECT_TRUE(desktop.endsWith(QDir::separator()));
    EXPECT_EQ(window.txtBackupPath()->text(), desktop);
    EXPECT_EQ(stored(), desktop);
    EXPECT_EQ(window.windowTitle(), "Tandorel");
    EXPECT_EQ(window.size(), QSize(536, 100));
    // Taking the desktop on first showing needs no dialog.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Form2Test, TheStoredFolderIsShownAndEveryEditIsStoredAtOnce) {
    settings.write(Form2::SettingKey, "D:\\Plans");
    window.Form_Load();
    EXPECT_EQ(window.txtBackupPath()->text(), "D:\\Plans");
    // Each partial text is stored just as typed, so the setting follows every keystroke rather
    // than only the finished path.
    for (const char* typed : {"D", "D:", "D:\\", "D:\\Out"}) {
        window.txtBackupPath()->setText(typed);
        EXPECT_EQ(stored(), typed);
    }
}

TEST_F(Form2Test, CancellingTheFolderDialogChangesNothing) {
    settings.write(Form2::SettingKey, "D:\\Plans\\");
    window.Form_Load();
    window.PushButton2()->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, "folder");
    EXPECT_EQ(dialogs.shown[0].text, "Please select folder:");
    EXPECT_EQ(window.txtBackupPath()->text(), "D:\\Plans\\");
    EXPECT_EQ(stored(), "D:\\Plans\\");
}

struct BrowseCase {
    const char* name;
    char separator;
    const char* chosen; // as Qt's folder dialog answers: "/" between names everywhere
    const char* box;
    friend void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.chosen; }
};

class Form2BrowseTest : public Form2Test, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(Form2BrowseTest, TheChosenFolderGetsOneClosingSeparatorOfThePlatform) {
    // A window of its own is built because the separator is fixed when the window is made.
    Form2 browsing{settings,        dialogs, folder.path(),
                   pdfOutputFolder, nullptr, GetParam().separator};
    browsing.Form_Load();
    dialogs.nextFolders.push_back(GetParam().chosen);
    browsing.PushButton2_Click();
    EXPECT_EQ(browsing.txtBackupPath()->text(), GetParam().box);
    EXPECT_EQ(stored(), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Form2BrowseTest,
    ::testing::Values(BrowseCase{"DriveRoot", '\\', "C:/", "C:\\"},
                      BrowseCase{"Folder", '\\', "D:/Plans/Q3", "D:\\Plans\\Q3\\"},
                      BrowseCase{"NetworkPath", '\\', "//server/share/dir",
                                 "\\\\server\\share\\dir\\"},
                      BrowseCase{"PosixRoot", '/', "/", "/"},
                      BrowseCase{"PosixFolder", '/', "/home/me/Plans", "/home/me/Plans/"}),
    [](const auto& p) { return std::string(p.param.name); });

// The change handler runs from Qt's signal: a store that fails is told in the common report, and
// the window goes on.
TEST(Form2StoreTest, AnEditThatCannotBeStoredIsReported) {
    QTemporaryDir folder;
    // A file where the settings' folder should be: nothing can be saved there.
    QFile blocker(folder.filePath("blocked"));
    // An empty regular file named blocked stands where the settings' folder would have to be
    // created, so writing blocked/settings.ini cannot succeed.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore settings(folder.filePath("blocked/settings.ini"));
    ScriptedDialogs dialogs;
    std::string pdfOutputFolder;
    Form2 window{settings, dialogs, folder.path(), pdfOutputFolder, nullptr, '\\'};
    window.txtBackupPath()->setText("D:\\Out");
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.last().caption, "Application Error");
    EXPECT_TRUE(dialogs.shown.last().text.contains(
        "\r\nin Orlimbe2021/08/31.Form2.txtBackupPath_Change at line 1"));
    // The failed store is reported, but the box keeps the typed text.
    EXPECT_EQ(window.txtBackupPath()->text(), "D:\\Out");
}

// The close box, the OK button and Escape each hand the box's text over, even when it is empty; OK
// also hides the window.
TEST_F(Form2Test, EveryWayOfClosingHandsOnTheFolder) {
    window.Form_Load();
    window.show();
    window.txtBackupPath()->setText("E:\\Edited");
    window.close(); // the close box
    EXPECT_EQ(pdfOutputFolder, "E:\\Edited");

    window.show();
    window.txtBackupPath()->setText("E:\\Again");
    window.PushButton1()->click();
    EXPECT_EQ(pdfOutputFolder, "E:\\Again");
    EXPECT_FALSE(window.isVisible());

    window.show();
    window.txtBackupPath()->setText("");
    window.reject(); // Escape
    EXPECT_EQ(pdfOutputFolder, "");
}

// Moving over a button shows the custom pointer and moving over the frame shows the default one,
// but neither replaces a Busy pointer once it is set.
TEST_F(Form2Test, PointerIsTheHandOverButtonsAndNeverReplacesTheHourglass) {
    window.pushButtonMouseMove();
    EXPECT_EQ(window.mousePointer(), Form2::Pointer::Custom);
    window.Frame1_MouseMove();
    EXPECT_EQ(window.mousePointer(), Form2::Pointer::Default);
    window.setMousePointer(Form2::Pointer::Busy);
    window.pushButtonMouseMove();
    window.Form_MouseMove();
    EXPECT_EQ(window.mousePointer(), Form2::Pointer::Busy);
}

} // namespace
