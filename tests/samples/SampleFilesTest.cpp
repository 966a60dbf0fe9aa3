// The sample files as the main window records and loads them.
#include "samples/SampleFiles.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "qtservices/SettingsStore.h"
#include "samples/SampleSnapshot.h"
#include "support/Form1TestBed.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Dialogs are compared against this exact text.
const QString Question = "Would you like this software to open the folder where these sample "
                         "files are stored (so that you can view them before working with them)?";

// List items are numbered from 1 to Count.
QStringList entries(const Form1& form) {
    QStringList texts;
    for (int i = 1; i <= form.ListItems()->Count(); ++i)
        texts << form.ListItems()->Text(i);
    return texts;
}

// The "Snapshot" setting (empty if unset) is passed through SampleFiles::scrambledBytes before its
// paths are parsed.
QStringList recorded(const SettingsStore& settings) {
    QStringList paths;
    for (const std::string& path :
         SampleSnapshot::paths(SampleFiles::scrambledBytes(settings.read("Snapshot", ""))))
        paths << QString::fromStdString(path);
    return paths;
}

// Two files are put in the program's Samples folder. The samples path ends in a slash so that file
// names can be appended to it.
class SampleFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        bed.writeProgramFile("Samples/Office Move.xml", "<Project/>");
        bed.writeProgramFile("Samples/Website Launch.mpx", "MPX");
        samples = bed.programFolder() + "/program/Samples/";
    }

    Form1TestBed bed;
    QString samples;
};

// The first start records the paths without asking anything.
TEST_F(SampleFilesTest, StartUpRecordsTheSampleFolderOnceAndForAll) {
    Form1& form = bed.form();
    form.Form_Load();
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
    const QStringList paths = {samples + "Office Move.xml", samples + "Website Launch.mpx"};
    EXPECT_EQ(recorded(*bed.settings), paths);

    // A file added later is not recorded at the next start.
    bed.writeProgramFile("Samples/Later.xml", "<Project/>");
    // A second form on the same services stands for the next start.
    Form1 next(bed.services);
    next.Form_Load();
    EXPECT_EQ(recorded(*bed.settings), paths);
}

// Button 7 loads the samples. An entry already in the list stays first, and each sample is added
// only once. No answer is queued, so the launcher is never used.
TEST_F(SampleFilesTest, LoadingTwiceAddsEachFileOnceAndAsksEachTime) {
    Form1& form = bed.form();
    form.Form_Load();
    form.ListItems()->Add("/elsewhere/Mine.mpp");
    form.pushButton(7)->click();
    form.pushButton(7)->click();
    EXPECT_EQ(entries(form), QStringList({"/elsewhere/Mine.mpp", samples + "Office Move.xml",
                                          samples + "Website Launch.mpx"}));
    ASSERT_EQ(bed.dialogs.shown.size(), 2);
    for (const auto& shown : bed.dialogs.shown) {
        EXPECT_EQ(shown.text, Question);
        EXPECT_EQ(shown.caption, form.applicationTitle());
        EXPECT_EQ(shown.icon, UserDialogs::Icon::None);
        EXPECT_EQ(shown.buttons, UserDialogs::Buttons::YesNo);
    }
    EXPECT_TRUE(bed.launcher.opened.isEmpty());
}

TEST_F(SampleFilesTest, ARemovedEntryComesBackAtTheEnd) {
    Form1& form = bed.form();
    form.Form_Load();
    // The samples are loaded here directly, without the question that button 7 asks.
    form.LoadSampleFiles(form.ListView1());
    // Removes entry 1, the Office Move sample; reloading then appends it after the user's entry.
    form.ListItems()->Remove(1);
    form.ListItems()->Add("/elsewhere/Mine.mpp");
    form.LoadSampleFiles(form.ListView1());
    EXPECT_EQ(entries(form), QStringList({samples + "Website Launch.mpx", "/elsewhere/Mine.mpp",
                                          samples + "Office Move.xml"}));
}

// A recorded sample whose file became a link that leads nowhere is not loaded; one that leads to
// a file is.
TEST_F(SampleFilesTest, ADanglingLinkIsNoSample) {
    Form1& form = bed.form();
    form.Form_Load();
    // The originals are moved aside so that links can take their names.
    for (const char* name : {"Office Move.xml", "Website Launch.mpx"})
        ASSERT_TRUE(QFile::rename(samples + name, samples + name + ".moved"));
    ASSERT_TRUE(QFile::link(samples + "gone.xml", samples + "Office Move.xml"));
    ASSERT_TRUE(QFile::link(samples + "Website Launch.mpx.moved", samples + "Website Launch.mpx"));
    form.LoadSampleFiles(form.ListView1());
    EXPECT_EQ(entries(form), QStringList({samples + "Website Launch.mpx"}));
}

// A Yes answer opens the recorded folder, with its trailing slash.
TEST_F(SampleFilesTest, YesOpensTheSampleFolderThroughTheLauncher) {
    Form1& form = bed.form();
    form.Form_Load();
    bed.dialogs.nextAnswers.push_back(UserDialogs::Answer::Yes);
    form.pushButton(7)->click();
    EXPECT_EQ(bed.launcher.opened, QStringList({samples}));
}

// The recorded paths still point into the old folder, so none of them is loaded, and the launcher
// opens the folder under the new location.
TEST_F(SampleFilesTest, AfterTheProgramMovedNothingIsAddedAndTheNewFolderOpens) {
    bed.form().Form_Load();
    const QString moved = bed.programFolder() + "/moved program";
    ASSERT_TRUE(QDir().rename(bed.services.programFolder, moved));
    Form1Services services = bed.services;
    services.programFolder = moved;
    Form1 form(services);
    form.Form_Load();
    // Clears any dialog recorded during the loads, so that only the click's question is counted.
    bed.dialogs.shown.clear();
    bed.dialogs.nextAnswers.push_back(UserDialogs::Answer::Yes);
    form.pushButton(7)->click();
    EXPECT_EQ(form.ListItems()->Count(), 0);
    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    EXPECT_EQ(bed.dialogs.shown.first().text, Question);
    EXPECT_EQ(bed.launcher.opened, QStringList({moved + "/Samples/"}));
}

TEST(SampleFilesEmptyTest, NoSampleFolderRecordsNothingAndLoadingStillAsks) {
    Form1TestBed bed;
    Form1& form = bed.form();
    form.Form_Load();
    // The setting exists but is empty; an unset setting would read "(none)".
    EXPECT_EQ(bed.settings->read("Snapshot", "(none)"), "");
    // Each start records again until the folder holds files.
    bed.writeProgramFile("Samples/Office Move.xml", "<Project/>");
    Form1 next(bed.services);
    next.Form_Load();
    next.pushButton(7)->click();
    EXPECT_EQ(next.ListItems()->Count(), 1);
    // The first form also loads the file, because the second start recorded it.
    form.pushButton(7)->click();
    EXPECT_EQ(form.ListItems()->Count(), 1);
    EXPECT_EQ(bed.dialogs.messages(), QStringList({Question, Question}));
}

// A snapshot that does not decode adds nothing, but the question is still asked.
TEST(SampleFilesEmptyTest, AnUnreadableSnapshotAddsNothing) {
    Form1TestBed bed;
    bed.settings->write("Snapshot", QString::fromUtf8("\xe2\x82\xac not ours"));
    Form1& form = bed.form();
    form.Form_Load();
    form.pushButton(7)->click();
    EXPECT_EQ(form.ListItems()->Count(), 0);
    EXPECT_EQ(bed.dialogs.messages(), QStringList({Question}));
}

} // namespace
