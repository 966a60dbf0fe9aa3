// The Win32 file system on a small tree with hidden, system and hidden-plus-archive files and a
// hidden-plus-system folder, and on a drive root.
#include "platform/FileSystem.h"
#include "platform/PlatformServices.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Entry = FileSystem::Entry;

// One entry of the fixture tree; its attributes are applied after creation with
// SetFileAttributesW, replacing whatever the file was created with.
struct FixtureFile {
    const char* name;
    DWORD attributes; // 0 leaves what Windows gives a new folder
};

constexpr DWORD kArchive = FILE_ATTRIBUTE_ARCHIVE; // Wine keeps it on every file

// Every name ends up in the tree as a file, except those ending in "\\", which are folders.
const FixtureFile kTree[] = {
    {"Plan.mpp", kArchive},
    {"HiddenSystem.mpp", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | kArchive},
    {"System.mpp", FILE_ATTRIBUTE_SYSTEM | kArchive},
    {"HiddenArchive.MPP", FILE_ATTRIBUTE_HIDDEN | kArchive},
    {"Locked.mpp", FILE_ATTRIBUTE_READONLY | kArchive},
    {"Notes.txt", kArchive},
    {"Plän 2.mpp", kArchive},
    {"Sub\\", 0},
    {"Sub\\Deep.mpp", kArchive},
    {"Secret\\", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
};

// GetTempPathW returns the folder with a closing backslash, which is why the suite's folder name
// is appended to it directly.
std::string tempFolder() {
    wchar_t buffer[MAX_PATH];
    GetTempPathW(MAX_PATH, buffer);
    return WideText::toUtf8(buffer, wcslen(buffer));
}

void setAttributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(WideText::fromUtf8(path).c_str(), attributes)) << path;
}

// Orders by the byte value of the UTF-8 name, so the order the platform lists things in cannot
// affect comparisons; "Plan.mpp" sorts before "Plän 2.mpp" because 'a' is below the first byte of
// 'ä'.
std::vector<Entry> sorted(std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// Flattens entries into one string such as "Sub=16 ", so a failed EXPECT_EQ prints every name and
// attribute at once.
std::string describe(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries)
        text += entry.name + "=" + std::to_string(entry.attributes) + " ";
    return text;
}

class Win32FileSystemTest : public ::testing::Test {
protected:
    // Builds the tree once for the whole suite. The tests share it, so a test that adds a file
    // removes that file itself.
    static void SetUpTestSuite() {
        // The process id in the name keeps concurrent runs apart, and remove_all first clears
        // whatever an earlier run with the same id left behind.
        s_root = tempFolder() + "tandorel-fs-" + std::to_string(GetCurrentProcessId());
        std::filesystem::remove_all(WideText::fromUtf8(s_root));
        ASSERT_TRUE(CreateDirectoryW(WideText::fromUtf8(s_root).c_str(), nullptr));
        for (const FixtureFile& file : kTree) {
            std::string path = s_root + "\\" + file.name;
            const std::wstring wide = WideText::fromUtf8(path);
            // The wide path is taken before the closing separator is dropped, so CreateDirectoryW
            // gets "Sub\" while the trimmed path serves setAttributes and the messages.
            if (path.back() == '\\') {
                path.pop_back();
                ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr)) << path;
            } else {
                // Files start with normal attributes and get their fixture ones afterwards;
                // CREATE_NEW fails rather than reuse a leftover file.
                HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path;
                CloseHandle(handle);
            }
            if (file.attributes)
                setAttributes(path, file.attributes);
        }
    }

    // First resets every entry that was given attributes to normal, since a read-only file would
    // otherwise stop remove_all from deleting it. The error code keeps remove_all from throwing
    // during teardown.
    static void TearDownTestSuite() {
        for (const FixtureFile& file : kTree)
            if (file.attributes)
                SetFileAttributesW(WideText::fromUtf8(s_root + "\\" + file.name).c_str(),
                                   FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        std::filesystem::remove_all(WideText::fromUtf8(s_root), ignored);
    }

    static std::string path(const std::string& name) { return s_root + "\\" + name; }

    static std::string s_root;
    // A fresh file system object for each test, made by the platform factory.
    std::unique_ptr<FileSystem> m_files = platform::createFileSystem();
};

std::string Win32FileSystemTest::s_root;

// The expected values are Win32 attribute bits added up: 38 is hidden 2 plus system 4 plus archive
// 32, 22 is a folder's 16 plus 2 plus 4, and 33 is read-only 1 plus 32. A missing path gives no
// value at all rather than zero.
TEST_F(Win32FileSystemTest, GivesTheAttributesWindowsKeeps) {
    const struct {
        const char* name;
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {"Plan.mpp", FileSystem::Archive},
        {"HiddenSystem.mpp", 38},
        {"System.mpp", 36},
        {"HiddenArchive.MPP", 34},
        {"Locked.mpp", 33},
        {"Sub", FileSystem::Directory},
        {"Secret", 22},
        {"Missing.mpp", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_files->Attributes(path(c.name)), c.expected) << c.name;
}

// Only files are listed, hidden and system ones included, and Sub's Deep.mpp is absent, so the
// listing does not descend into folders.
TEST_F(Win32FileSystemTest, ListsTheFilesThatMatchAWildcardWithTheirAttributes) {
    const std::vector<Entry> mpp = {{"HiddenArchive.MPP", 34}, {"HiddenSystem.mpp", 38},
                                    {"Locked.mpp", 33},        {"Plan.mpp", 32},
                                    {"Plän 2.mpp", 32},        {"System.mpp", 36}};
    const struct {
        const char* pattern;
        std::vector<Entry> expected;
    } cases[] = {
        {"*.mpp", mpp},
        {"*.MPP", mpp}, // no regard to letter case
        {"*.*", sorted([&] {
             auto all = mpp;
             all.push_back({"Notes.txt", 32});
             return all;
         }())},
        {"?lan.mpp", {{"Plan.mpp", 32}}},
        {"*.doc", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto listed = sorted(m_files->ListFiles(s_root, c.pattern));
        EXPECT_EQ(describe(listed), describe(c.expected));
    }
    // A closing separator on the folder makes no difference; a missing folder holds nothing.
    EXPECT_EQ(describe(sorted(m_files->ListFiles(s_root + "\\", "*.mpp"))), describe(mpp));
    EXPECT_TRUE(m_files->ListFiles(path("Missing"), "*.*").empty());
}

TEST_F(Win32FileSystemTest, ListsSubfoldersAndTellsAMissingOne) {
    // Secret is listed even though it is hidden and system, and Sub, which holds only a file, has
    // no subfolders.
    EXPECT_EQ(describe(sorted(m_files->SubFolders(s_root))), "Secret=22 Sub=16 ");
    EXPECT_TRUE(m_files->SubFolders(path("Sub")).empty());
    // Unlike ListFiles, SubFolders throws when it cannot list a path: a missing folder, a folder
    // below a missing one, or a path naming a file all give AccessDeniedOrNotFound.
    for (const std::string& missing :
         {path("Missing"), path("Missing\\Deeper"), path("Plan.mpp")}) {
        try {
            m_files->SubFolders(missing);
            ADD_FAILURE() << missing << " listed";
        } catch (const FileSystemError& error) {
            EXPECT_EQ(error.kind(), FileSystemError::Kind::AccessDeniedOrNotFound) << error.what();
        }
    }
}

// Relies on a C: drive with a Windows folder at its root. Both separator forms of the root count
// as the root, while any folder below it does not.
TEST_F(Win32FileSystemTest, KnowsADriveRoot) {
    EXPECT_TRUE(m_files->IsRootFolder("C:\\"));
    EXPECT_TRUE(m_files->IsRootFolder("c:/"));
    EXPECT_FALSE(m_files->IsRootFolder("C:\\windows"));
    EXPECT_FALSE(m_files->IsRootFolder(s_root));
    EXPECT_TRUE(*m_files->Attributes("C:\\") & FileSystem::Directory);
    const auto rootFolders = m_files->SubFolders("C:\\");
    EXPECT_TRUE(std::any_of(rootFolders.begin(), rootFolders.end(), [](const Entry& e) {
        return _stricmp(e.name.c_str(), "windows") == 0;
    })) << describe(rootFolders);
}

// canOpenForQuery is true for an existing file whatever its read-only or hidden bit or non-ASCII
// name, and false for a folder or a missing path.
TEST_F(Win32FileSystemTest, OpensForQueryOnlyFilesThatExist) {
    EXPECT_TRUE(m_files->canOpenForQuery(path("Plan.mpp")));
    EXPECT_TRUE(m_files->canOpenForQuery(path("HiddenArchive.MPP")));
    EXPECT_TRUE(m_files->canOpenForQuery(path("Locked.mpp")));
    EXPECT_TRUE(m_files->canOpenForQuery(path("Plän 2.mpp")));
    EXPECT_FALSE(m_files->canOpenForQuery(path("Sub")));
    EXPECT_FALSE(m_files->canOpenForQuery(path("Missing.mpp")));

    // A query asks for no access, so a file that another program holds without sharing (as
    // Project holds the file it has open) still counts.
    HANDLE held = CreateFileW(WideText::fromUtf8(path("Notes.txt")).c_str(), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(m_files->canOpenForQuery(path("Notes.txt")));
    CloseHandle(held);
}

// Old.pdf is made read-only in the shared tree, and ForceDeleteFile has removed it by the end, so
// other tests never see it. Ordinary DeleteFile reports false and leaves the file; once the file
// is gone, DeleteFile still just reports false while ForceDeleteFile throws Failure.
TEST_F(Win32FileSystemTest, ForceDeletesAReadOnlyFileThatTheOrdinaryDeletionLeaves) {
    const std::string file = path("Old.pdf");
    HANDLE handle = CreateFileW(WideText::fromUtf8(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);

    EXPECT_FALSE(m_files->DeleteFile(file));
    EXPECT_TRUE(m_files->Attributes(file).has_value());
    m_files->ForceDeleteFile(file);
    EXPECT_FALSE(m_files->Attributes(file).has_value());

    EXPECT_FALSE(m_files->DeleteFile(file));
    EXPECT_THROW(m_files->ForceDeleteFile(file), Failure);
}

// An older read-only PDF is moved aside and back, never over a name that is taken.
TEST_F(Win32FileSystemTest, MovesAReadOnlyFileButNeverOverATakenName) {
    const std::string older = path("Plan.pdf");
    const std::string aside = path("Plan.pdf.old");
    // Both files are read-only, which is why the cleanup at the end needs ForceDeleteFile.
    for (const std::string& file : {older, path("Taken.pdf")}) {
        HANDLE handle = CreateFileW(WideText::fromUtf8(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << file;
        CloseHandle(handle);
    }

    // Taken.pdf exists, so the move is refused rather than replacing it; a missing source also
    // gives false.
    EXPECT_FALSE(m_files->moveFile(older, path("Taken.pdf")));
    EXPECT_TRUE(m_files->moveFile(older, aside));
    EXPECT_FALSE(m_files->Attributes(older).has_value());
    EXPECT_TRUE(m_files->moveFile(aside, older));
    EXPECT_TRUE(m_files->Attributes(older).has_value());
    EXPECT_FALSE(m_files->moveFile(path("Gone.pdf"), aside));

    for (const std::string& file : {older, path("Taken.pdf")})
        m_files->ForceDeleteFile(file);
}

// folderIdentity ignores separator style, letter case and a closing separator, tells a parent
// apart from its child, and has no value for a missing folder.
TEST_F(Win32FileSystemTest, TellsFoldersApartHoweverTheyAreWritten) {
    const auto sub = m_files->folderIdentity(path("Sub"));
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(m_files->folderIdentity(s_root + "/SUB/"), sub);
    EXPECT_NE(m_files->folderIdentity(s_root), sub);
    EXPECT_EQ(m_files->folderIdentity(path("Missing")), std::nullopt);
}

} // namespace
