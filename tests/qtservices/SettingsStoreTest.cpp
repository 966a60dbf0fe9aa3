/*
 * Tests SettingsStore, a key-value store backed by an INI file whose path is given or defaults to
 * the user's configuration folder. Reads take the caller's default for keys never written, and
 * readNumber throws Failure on text that is not a number. Each write reaches the disk at once, so
 * a second store on the same file sees it. A write that cannot reach the disk throws Failure
 * without spoiling later writes.
 */
#include "qtservices/SettingsStore.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SettingsStoreTest, UnwrittenKeysReadAsTheCallersDefault) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("s.ini"));
    EXPECT_EQ(store.read("Combo1", ""), "");
    EXPECT_EQ(store.readNumber("Combo2", 5), 5);
    EXPECT_EQ(store.read("Extension", "mpp"), "mpp");
    // The default is not stored: a second read with another default returns that one.
    EXPECT_EQ(store.read("Extension", "xml"), "xml");
}

// A write that failed once (here: a file stands where the folder should) does not make every
// later write look failed.
TEST(SettingsStoreTest, AWriteAfterAFailedOneSucceeds) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file, so the folder cannot be created and the write must
    // fail.
    SettingsStore store(dir.filePath("folder/s.ini"));
    EXPECT_THROW(store.write("Combo1", "1"), Failure);
    ASSERT_TRUE(QFile::remove(dir.filePath("folder")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_NO_THROW(store.write("Combo1", "2"));
    EXPECT_NO_THROW(store.write("Combo2", "3"));
    // A fresh store reads the file from disk, proving the later write landed.
    EXPECT_EQ(SettingsStore(dir.filePath("folder/s.ini")).read("Combo1", ""), "2");
}

TEST(SettingsStoreTest, EveryWriteIsOnDiskAtOnceAndReadByANewStore) {
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    SettingsStore store(file);
    // Control bytes, INI-special characters, a quote, a backslash and a non-ASCII letter must all
    // survive the round trip.
    const QString snapshot = QString::fromUtf8("a\x01\x7f\xc3\xa9|;=\"[]\\ end");
    store.write("Combo1", "2");
    store.write("Backup Path", "/home/u/Desktop/");
    store.write("Snapshot", snapshot);
    // Nothing is flushed later: a second store sees it while the first still lives.
    SettingsStore again(file);
    EXPECT_EQ(again.readNumber("Combo1", -1), 2);
    EXPECT_EQ(again.read("Backup Path", ""), "/home/u/Desktop/");
    EXPECT_EQ(again.read("Snapshot", ""), snapshot);
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Keys sit under a [Tandorel] group in the file.
    EXPECT_TRUE(ini.readAll().contains("[Tandorel]"));
}

TEST(SettingsStoreTest, ANumberThatIsNotOneIsAFailure) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("s.ini"));
    store.write("Combo1", "seven");
    EXPECT_THROW(store.readNumber("Combo1", 0), Failure);
}

TEST(SettingsStoreTest, TheUsersStoreIsVeskariUnderTheConfigurationFolder) {
    // The test main points the configuration folder at a temporary one.
    SettingsStore store;
    // The path must lie under XDG_CONFIG_HOME and end in Veskari.conf.
    EXPECT_TRUE(store.location().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_TRUE(store.location().endsWith("Veskari.conf")) << store.location().toStdString();
    store.write("Extension", "xml");
    EXPECT_EQ(SettingsStore().read("Extension", "mpp"), "xml");
}

TEST(SettingsStoreTest, AStoreThatCannotBeWrittenIsAFailure) {
    QTemporaryDir dir;
    // Building a store on an unwritable path does not throw; the failure shows at the first write.
    SettingsStore store(dir.filePath("missing-folder/and/a/file-in-place-of-a-folder"));
    QFile blocker(dir.filePath("missing-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(store.write("Combo1", "1"), Failure);
}

} // namespace
