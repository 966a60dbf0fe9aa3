#include "platform/posix/PosixKeyValueStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string key = "Software\\Veskari PDF Writer";

class PosixKeyValueStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    std::filesystem::path root() const { return m_folder.path().toStdString() + "/registry"; }
};

} // namespace

TEST_F(PosixKeyValueStoreTest, ValuesWrittenAreReadBackByAnotherStore) {
    PosixKeyValueStore(root()).WriteStrings(
        key, {{"OutputFile", "/out/Site Plan.pdf"}, {"BypassSaveAs", "1"}});
    PosixKeyValueStore reader(root());
    EXPECT_EQ(reader.ReadString(key, "OutputFile"), "/out/Site Plan.pdf");
    EXPECT_EQ(reader.ReadString(key, "BypassSaveAs"), "1");
    EXPECT_EQ(reader.ReadString(key, "Other"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file(root() / "Software" / "Veskari PDF Writer"));
}

TEST_F(PosixKeyValueStoreTest, LaterWritesReplaceOneValueAndKeepTheOthers) {
    PosixKeyValueStore store(root());
    store.WriteStrings(key, {{"OutputFile", "/a.pdf"}, {"BypassSaveAs", "1"}});
    store.WriteStrings(key, {{"OutputFile", "/b.pdf"}});
    EXPECT_EQ(store.ReadString(key, "OutputFile"), "/b.pdf");
    EXPECT_EQ(store.ReadString(key, "BypassSaveAs"), "1");
    // Written through a temporary file that is renamed: none is left over.
    EXPECT_EQ(QDir(QString::fromStdString((root() / "Software").string()))
                  .entryList(QDir::Files | QDir::Hidden)
                  .size(),
              1);
}

TEST_F(PosixKeyValueStoreTest, UserStoreLiesUnderTheConfigurationFolder) {
    // The test main points XDG_CONFIG_HOME at a private folder.
    EXPECT_EQ(PosixKeyValueStore::userRoot(),
              std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Veskari" / "registry" /
                  "HKEY_CURRENT_USER");
}

TEST_F(PosixKeyValueStoreTest, KeyPathsThatWouldLeaveTheRegistryAreRefused) {
    PosixKeyValueStore store(root());
    for (const std::string bad : {"..\\..\\escape", "Software\\..\\..\\x", "", "Software\\\\x",
                                  "Software\\.", "a/../../b"}) {
        EXPECT_EQ(store.keyFile(bad), std::nullopt) << bad;
        store.WriteStrings(bad, {{"v", "1"}});
        EXPECT_EQ(store.ReadString(bad, "v"), std::nullopt) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.path().toStdString() + "/escape"));
}

TEST_F(PosixKeyValueStoreTest, DamagedKeyFileReadsAsEmptyAndIsRewritten) {
    std::filesystem::create_directories(root() / "Software");
    std::ofstream(root() / "Software" / "Veskari PDF Writer") << "{not json";
    PosixKeyValueStore store(root());
    EXPECT_EQ(store.ReadString(key, "OutputFile"), std::nullopt);
    store.WriteStrings(key, {{"OutputFile", "/c.pdf"}});
    EXPECT_EQ(store.ReadString(key, "OutputFile"), "/c.pdf");
}
