/*
 * Tests a key-value store that keeps each key as a file below a root folder, with the key's
 * backslash-separated parts as subfolders and file name. The fixture gives every test a fresh
 * temporary folder, and root() names a not-yet-existing subfolder that the store creates. The
 * tests cover values read back by a second store, merging writes, private folder permissions,
 * refusal of linked or foreign folders, exclusive locks, failed writes, key paths that escape the
 * root, and damaged files.
 */
#include "platform/posix/PosixKeyValueStore.h"

#include "platform/Failure.h"
#include "support/AsOtherUser.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string key = "Software\\Veskari PDF Writer";

class PosixKeyValueStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    std::filesystem::path root() const { return m_folder.path().toStdString() + "/registry"; }
};

} // namespace

TEST_F(PosixKeyValueStoreTest, ValuesWrittenAreReadBackByAnotherStore) {
    PosixKeyValueStore(root()).writeStrings(
        key, {{"OutputFile", "/out/Site Plan.pdf"}, {"BypassSaveAs", "1"}});
    // A second store on the same root reads the values, so they persist in files rather than in
    // the writer's memory.
    PosixKeyValueStore reader(root());
    EXPECT_EQ(reader.readString(key, "OutputFile"), "/out/Site Plan.pdf");
    EXPECT_EQ(reader.readString(key, "BypassSaveAs"), "1");
    EXPECT_EQ(reader.readString(key, "Other"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file(root() / "Software" / "Veskari PDF Writer"));
}

TEST_F(PosixKeyValueStoreTest, LaterWritesReplaceOneValueAndKeepTheOthers) {
    PosixKeyValueStore store(root());
    store.writeStrings(key, {{"OutputFile", "/a.pdf"}, {"BypassSaveAs", "1"}});
    // Only OutputFile is given here, yet BypassSaveAs still reads back afterwards, so a write
    // merges into the values already stored.
    store.writeStrings(key, {{"OutputFile", "/b.pdf"}});
    EXPECT_EQ(store.readString(key, "OutputFile"), "/b.pdf");
    EXPECT_EQ(store.readString(key, "BypassSaveAs"), "1");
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

// Sets an environment variable for one test, or removes it, and puts it back afterwards.
class EnvironmentVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive this object; the tests pass
    // string literals.
    EnvironmentVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the value seen at construction, or unsets the variable if there was none.
    ~EnvironmentVariable() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(PosixKeyValueStoreTest, WithoutAConfigurationFolderThereIsNoStoreAndNoFallback) {
    const EnvironmentVariable xdg("XDG_CONFIG_HOME", nullptr);
    const EnvironmentVariable home("HOME", nullptr);
    EXPECT_EQ(PosixKeyValueStore::userRoot(), std::nullopt);
    // A default-constructed store uses the user root; with no root, every operation throws Failure
    // instead of using another folder.
    PosixKeyValueStore store;
    try {
        store.writeStrings(key, {{"OutputFile", "/a.pdf"}});
        ADD_FAILURE() << "written";
    } catch (const Failure& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("neither XDG_CONFIG_HOME nor HOME"));
    }
    EXPECT_THROW(store.readString(key, "OutputFile"), Failure);
    EXPECT_THROW(store.tryLock(key), Failure);
}

TEST_F(PosixKeyValueStoreTest, TheRegistryFolderIsMadeAndKeptPrivate) {
    PosixKeyValueStore store(root());
    store.writeStrings(key, {{"BypassSaveAs", "1"}});
    struct stat st {};
    ASSERT_EQ(stat(root().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The folder is loosened between writes and the next write tightens it again, so the mode is
    // enforced on each write, not only when the folder is created.
    chmod(root().c_str(), 0755);
    store.writeStrings(key, {{"BypassSaveAs", "1"}});
    ASSERT_EQ(stat(root().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Someone else's values would choose where this user's PDF files go.
TEST_F(PosixKeyValueStoreTest, ARegistryFolderThatIsALinkOrAnotherUsersIsRefused) {
    const std::filesystem::path planted = m_folder.path().toStdString() + "/planted";
    std::filesystem::create_directories(planted / "Software");
    std::ofstream(planted / "Software" / "Veskari PDF Writer") << R"({"OutputFile": "/victim"})";
    // The root is a link to a folder holding a ready-made key file, and all three operations must
    // throw before using it.
    std::filesystem::create_directory_symlink(planted, root());
    PosixKeyValueStore store(root());
    EXPECT_THROW(store.readString(key, "OutputFile"), Failure);
    EXPECT_THROW(store.writeStrings(key, {{"OutputFile", "/mine.pdf"}}), Failure);
    EXPECT_THROW(store.tryLock(key), Failure);

    // Only the second half needs root to chown; the link checks above have already run when this
    // skips.
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // Removing a symlink deletes the link itself, leaving the planted folder in place.
    std::filesystem::remove(root());
    std::filesystem::create_directory(root());
    ASSERT_EQ(chown(root().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    try {
        store.readString(key, "OutputFile");
        ADD_FAILURE() << "read";
    } catch (const Failure& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("belongs to another user"));
    }
}

TEST_F(PosixKeyValueStoreTest, TheLockIsHeldByOneStoreAtATime) {
    PosixKeyValueStore first(root());
    PosixKeyValueStore second(root());
    // tryLock returns null rather than waiting while another store holds the lock; destroying the
    // KeyLock releases it.
    std::unique_ptr<KeyLock> held = first.tryLock(key);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(second.tryLock(key), nullptr);
    held.reset();
    EXPECT_NE(second.tryLock(key), nullptr);
}

TEST(PosixKeyValueStoreWriteTest, AWriteThatFailsIsAFailureAndKeepsTheOldValues) {
    std::string why;
    // The body runs without root rights because root would ignore the 0500 mode; when it cannot
    // run, result is empty and why holds the reason for the skip.
    const auto result = runWithoutRootRights(
        []() -> std::string {
            // mkdtemp replaces the Xs in place, so the template must be a writable array.
            char folder[] = "/tmp/tandorel-store-XXXXXX";
            if (!mkdtemp(folder))
                return "no folder";
            const std::filesystem::path registry = std::string(folder) + "/registry";
            std::string outcome;
            {
                PosixKeyValueStore store(registry);
                store.writeStrings(key, {{"OutputFile", "/a.pdf"}});
                // With 0500 the key file stays readable, but nothing can be created or renamed in
                // the folder, so the second write fails.
                chmod((registry / "Software").c_str(), 0500);
                try {
                    store.writeStrings(key, {{"OutputFile", "/b.pdf"}});
                    outcome = "written";
                } catch (const Failure& e) {
                    outcome = e.what();
                }
                // Joins the message and the value read after the failure, giving a string such as
                // "...can't be written: Permission denied|/a.pdf", which the three expectations
                // check.
                outcome += "|" + store.readString(key, "OutputFile").value_or("none");
                // Write permission is restored so remove_all can delete the folder.
                chmod((registry / "Software").c_str(), 0700);
            }
            std::error_code error;
            std::filesystem::remove_all(folder, error);
            return outcome;
        },
        why);
    if (!result)
        GTEST_SKIP() << why;
    EXPECT_THAT(*result, ::testing::StartsWith("The PDF printer's settings "));
    EXPECT_THAT(*result, ::testing::HasSubstr("can't be written: Permission denied"));
    EXPECT_THAT(*result, ::testing::EndsWith("|/a.pdf"));
}

TEST_F(PosixKeyValueStoreTest, KeyPathsThatWouldLeaveTheRegistryAreRefused) {
    PosixKeyValueStore store(root());
    // The cases are parent steps, an empty key, an empty part from a doubled backslash, a "."
    // part, and slash separators. A bad path makes reading return nullopt, while writing throws.
    for (const std::string bad : {"..\\..\\escape", "Software\\..\\..\\x", "", "Software\\\\x",
                                  "Software\\.", "a/../../b"}) {
        EXPECT_EQ(store.keyFile(bad), std::nullopt) << bad;
        EXPECT_THROW(store.writeStrings(bad, {{"v", "1"}}), Failure) << bad;
        EXPECT_EQ(store.readString(bad, "v"), std::nullopt) << bad;
    }
    // None of the traversals created anything beside the temporary folder.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path().toStdString() + "/escape"));
}

TEST_F(PosixKeyValueStoreTest, DamagedKeyFileReadsAsEmptyAndIsRewritten) {
    std::filesystem::create_directories(root() / "Software");
    // An unparseable key file reads as having no values, and the next write replaces its content.
    std::ofstream(root() / "Software" / "Veskari PDF Writer") << "{not json";
    PosixKeyValueStore store(root());
    EXPECT_EQ(store.readString(key, "OutputFile"), std::nullopt);
    store.writeStrings(key, {{"OutputFile", "/c.pdf"}});
    EXPECT_EQ(store.readString(key, "OutputFile"), "/c.pdf");
}
