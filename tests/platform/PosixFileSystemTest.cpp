/*
 * Tests the POSIX file system against a Windows-shaped interface. It covers attribute bits,
 * wildcard listings sorted as Windows sorts them, deletion, moves that never overwrite, refusals
 * to replace a name, and folder identity. The fixture builds a fresh temporary tree in SetUp with
 * plain, upper-case, dot-named and read-only files, folders, links to a file and to a folder, and
 * a dangling link. Each test queries that tree through one PosixFileSystem. Checks that depend on
 * permissions run as another user through runWithoutRootRights, or skip, because root ignores
 * permission bits.
 */
#include "platform/posix/PosixFileSystem.h"
#include "platform/PlatformServices.h"
#include "support/AsOtherUser.h"
#include "support/TempTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>

namespace {

using Entries = std::vector<FileSystem::Entry>;

// Collects names into a set, so listing order and duplicates do not matter to a comparison.
std::set<std::string> names(const Entries& entries) {
    std::set<std::string> result;
    for (const auto& entry : entries)
        result.insert(entry.name);
    return result;
}

// Gives the attributes of the first entry with that name, or nullopt when none is listed, so a
// missing entry differs from one with no bits set.
std::optional<std::uint32_t> attributesOf(const Entries& entries, const std::string& name) {
    for (const auto& entry : entries)
        if (entry.name == name)
            return entry.attributes;
    return std::nullopt;
}

// One tree with every kind of entry the mapping knows.
class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file("plan.mpp");
        tree.file("PLAN2.MPP");
        tree.file("notes.txt");
        tree.file("README");
        tree.file(".hidden.mpp");
        tree.file("readonly.mpp");
        // Read-only for everyone. The tests below show this mode adds no attribute bit and stops
        // neither deletion nor moving.
        tree.mode("readonly.mpp", 0444);
        tree.folder("folder");
        tree.folder(".hiddenfolder");
        tree.folder("folder.mpp"); // a folder is never a file, whatever its name
        // Given the expected attributes, linked.mpp and linkedfolder lead to entries of this tree,
        // while dangling.mpp leads to a name that is never made.
        tree.link("linked.mpp", "plan.mpp");
        tree.link("linkedfolder", "folder");
        tree.link("dangling.mpp", "nowhere.mpp");
    }
    TempTree tree;
    PosixFileSystem fs;
};

struct AttributeCase {
    const char* name;
    const char* path; // under the tree
    std::optional<std::uint32_t> attributes;
    friend void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }
};

class PosixAttributeTest : public PosixFileSystemTest,
                           public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(PosixAttributeTest, ReportsWindowsAttributeBits) {
    const AttributeCase& c = GetParam();
    EXPECT_EQ(fs.Attributes(tree.path(c.path)), c.attributes);
}

// Read from the table: a file is 32 and a folder 16, a dot-name adds 2, and a link adds 1024 to
// what it leads to, so a link to a folder is 1040. A dangling link counts as a link to a file,
// read-only adds nothing, and a missing path or a path under a file gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Mapping, PosixAttributeTest,
    ::testing::Values(AttributeCase{"File", "plan.mpp", 32},
                      AttributeCase{"HiddenFile", ".hidden.mpp", 34},
                      AttributeCase{"ReadOnlyFileIsJustAFile", "readonly.mpp", 32},
                      AttributeCase{"Folder", "folder", 16},
                      AttributeCase{"FolderWithSeparator", "folder/", 16},
                      AttributeCase{"HiddenFolder", ".hiddenfolder", 18},
                      AttributeCase{"LinkToFile", "linked.mpp", 1024 + 32},
                      AttributeCase{"LinkToFolder", "linkedfolder", 1024 + 16},
                      AttributeCase{"LinkToFolderWithSeparator", "linkedfolder/", 1024 + 16},
                      AttributeCase{"DanglingLink", "dangling.mpp", 1024 + 32},
                      AttributeCase{"Missing", "missing.mpp", std::nullopt},
                      AttributeCase{"UnderAFile", "plan.mpp/x", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PosixFileSystemTest, TheRootFolderIsAFolderAndNothingIsSystem) {
    EXPECT_EQ(fs.Attributes("/"), 16u);
    // An empty path is no entry at all, not the current folder.
    EXPECT_EQ(fs.Attributes(""), std::nullopt);
}

TEST_F(PosixFileSystemTest, ListFilesMatchesAsWindowsAndTakesNoFolders) {
    // Matching ignores letter case, so PLAN2.MPP is found. folder.mpp is left out because it is a
    // folder, while the dangling link is listed.
    EXPECT_EQ(names(fs.ListFiles(tree.root(), "*.mpp")),
              (std::set<std::string>{"plan.mpp", "PLAN2.MPP", ".hidden.mpp", "readonly.mpp",
                                     "linked.mpp", "dangling.mpp"}));
    // As on Windows, *.* also takes names with no dot, such as README, and a closing slash on the
    // folder changes nothing.
    EXPECT_EQ(names(fs.ListFiles(tree.root() + "/", "*.*")),
              (std::set<std::string>{"plan.mpp", "PLAN2.MPP", "notes.txt", "README", ".hidden.mpp",
                                     "readonly.mpp", "linked.mpp", "dangling.mpp"}));
    // The ? stands for exactly one character, so plan.mpp does not match.
    EXPECT_EQ(names(fs.ListFiles(tree.root(), "plan?.mpp")), (std::set<std::string>{"PLAN2.MPP"}));
    const Entries all = fs.ListFiles(tree.root(), "*.*");
    EXPECT_EQ(attributesOf(all, ".hidden.mpp"), 34u);
    EXPECT_EQ(attributesOf(all, "plan.mpp"), 32u);
    EXPECT_EQ(attributesOf(all, "linked.mpp"), 1056u);
    // A missing folder, or a file in its place, lists as empty here, whereas SubFolders and
    // listFolder throw.
    EXPECT_TRUE(fs.ListFiles(tree.path("missing"), "*.*").empty());
    EXPECT_TRUE(fs.ListFiles(tree.path("plan.mpp"), "*.*").empty());
}

TEST_F(PosixFileSystemTest, ListsByNameLetterCaseAsideAsWindowsDoes) {
    TempTree sorted;
    for (const char* name : {"beta.mpp", "Alpha.mpp", "alpha2.mpp", "Gamma/x", "delta/x"})
        sorted.file(name);
    std::vector<std::string> files, folders;
    for (const auto& entry : fs.ListFiles(sorted.root(), "*.*"))
        files.push_back(entry.name);
    for (const auto& entry : fs.SubFolders(sorted.root()))
        folders.push_back(entry.name);
    // Sorting ignores letter case: Alpha.mpp comes before alpha2.mpp before beta.mpp, and delta
    // before Gamma, where plain byte order would put the capitals first.
    EXPECT_EQ(files, (std::vector<std::string>{"Alpha.mpp", "alpha2.mpp", "beta.mpp"}));
    EXPECT_EQ(folders, (std::vector<std::string>{"delta", "Gamma"}));
}

TEST_F(PosixFileSystemTest, SubFoldersTakesFoldersAndLinksToFolders) {
    const Entries folders = fs.SubFolders(tree.root());
    // Links to folders are included; the dangling link and the link to a file are not.
    EXPECT_EQ(names(folders),
              (std::set<std::string>{"folder", ".hiddenfolder", "folder.mpp", "linkedfolder"}));
    EXPECT_EQ(attributesOf(folders, "folder"), 16u);
    EXPECT_EQ(attributesOf(folders, ".hiddenfolder"), 18u);
    EXPECT_EQ(attributesOf(folders, "linkedfolder"), 1040u);
}

TEST_F(PosixFileSystemTest, ListFolderReadsBothAtOnce) {
    const FileSystem::Listing listing = fs.listFolder(tree.root(), "*.txt");
    // The pattern filters only files, not folders: folder.mpp is listed though it does not match
    // *.txt.
    EXPECT_EQ(names(listing.folders),
              (std::set<std::string>{"folder", ".hiddenfolder", "folder.mpp", "linkedfolder"}));
    EXPECT_EQ(names(listing.files), (std::set<std::string>{"notes.txt"}));
}

struct FailureCase {
    const char* name;
    const char* path;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class PosixListingFailureTest : public PosixFileSystemTest,
                                public ::testing::WithParamInterface<FailureCase> {};

// A missing path, a file, a path under a file and a dangling link all give the one kind
// AccessDeniedOrNotFound.
TEST_P(PosixListingFailureTest, IsAccessDeniedOrNotFound) {
    try {
        fs.SubFolders(tree.path(GetParam().path));
        FAIL() << "no failure";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.kind(), FileSystemError::Kind::AccessDeniedOrNotFound) << error.what();
    }
    EXPECT_THROW(fs.listFolder(tree.path(GetParam().path), "*.*"), FileSystemError);
}

INSTANTIATE_TEST_SUITE_P(Cases, PosixListingFailureTest,
                         ::testing::Values(FailureCase{"Missing", "missing"},
                                           FailureCase{"AFile", "plan.mpp"},
                                           FailureCase{"UnderAFile", "plan.mpp/folder"},
                                           FailureCase{"DanglingLink", "dangling.mpp"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PosixFileSystemTest, AnUnreadableFolderIsAccessDenied) {
    tree.folder("locked/inner");
    // Mode 0 takes every right from the folder. Root would still read it, so the listing runs as
    // another user, and the test skips with the reason when that cannot be arranged.
    tree.mode("locked", 0);
    const std::string locked = tree.path("locked");
    std::string why;
    const auto result = runWithoutRootRights(
        [&] {
            PosixFileSystem own;
            try {
                own.SubFolders(locked);
                return std::string("listed");
            } catch (const FileSystemError& error) {
                return std::string(error.kind() == FileSystemError::Kind::AccessDeniedOrNotFound
                                       ? "denied"
                                       : "other");
            }
        },
        why);
    if (!result)
        GTEST_SKIP() << why;
    EXPECT_EQ(*result, "denied");
}

TEST_F(PosixFileSystemTest, RootFolderIsTheRootHoweverWritten) {
    EXPECT_TRUE(fs.IsRootFolder("/"));
    // Doubled slashes, and a step up from the root, still name the root.
    EXPECT_TRUE(fs.IsRootFolder("//"));
    EXPECT_TRUE(fs.IsRootFolder("/.."));
    EXPECT_FALSE(fs.IsRootFolder(tree.root()));
    EXPECT_FALSE(fs.IsRootFolder(tree.path("folder") + "/"));
    EXPECT_FALSE(fs.IsRootFolder(""));
}

TEST_F(PosixFileSystemTest, QueryOpenTakesExistingFilesOnly) {
    // Only regular files, directly or through a link, may be opened, and read-only does not
    // matter. A dangling link, a folder, a link to a folder, a missing name, a file with a closing
    // slash and an empty path are all refused.
    EXPECT_TRUE(fs.canOpenForQuery(tree.path("plan.mpp")));
    EXPECT_TRUE(fs.canOpenForQuery(tree.path("readonly.mpp")));
    EXPECT_TRUE(fs.canOpenForQuery(tree.path("linked.mpp")));
    EXPECT_FALSE(fs.canOpenForQuery(tree.path("dangling.mpp")));
    EXPECT_FALSE(fs.canOpenForQuery(tree.path("folder")));
    EXPECT_FALSE(fs.canOpenForQuery(tree.path("linkedfolder")));
    EXPECT_FALSE(fs.canOpenForQuery(tree.path("missing.mpp")));
    EXPECT_FALSE(fs.canOpenForQuery(tree.path("plan.mpp") + "/"));
    EXPECT_FALSE(fs.canOpenForQuery(""));
}

// What a folder may hold that is no file: listed as nothing, refused by the open test, and
// never opened on the way (opening a pipe would wait for a writer for ever).
TEST_F(PosixFileSystemTest, PipesAndDevicesAreNeitherFilesNorFolders) {
    // A named pipe in the tree, plus links to two character devices.
    ASSERT_EQ(::mkfifo(tree.path("pipe.mpp").c_str(), 0600), 0);
    tree.link("zero.mpp", "/dev/zero");
    tree.link("null.mpp", "/dev/null");
    // Both listing calls must leave out the pipe and the device links while still finding plain
    // files.
    for (const Entries& listed :
         {fs.ListFiles(tree.root(), "*.mpp"), fs.listFolder(tree.root(), "*.mpp").files}) {
        const std::set<std::string> found = names(listed);
        for (const char* name : {"pipe.mpp", "zero.mpp", "null.mpp"})
            EXPECT_EQ(found.count(name), 0u) << name;
        EXPECT_EQ(found.count("plan.mpp"), 1u);
    }
    for (const char* name : {"pipe.mpp", "zero.mpp", "null.mpp"}) {
        EXPECT_FALSE(fs.canOpenForQuery(tree.path(name))) << name;
        EXPECT_EQ(names(fs.SubFolders(tree.root())).count(name), 0u) << name;
    }
    EXPECT_FALSE(fs.canOpenForQuery("/dev/stdin"));
}

TEST_F(PosixFileSystemTest, DeletingFilesAlsoReadOnlyOnesButNeverFolders) {
    // DeleteFile answers with a bool: false for a name already gone and for a folder, which stays.
    EXPECT_TRUE(fs.DeleteFile(tree.path("notes.txt")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("notes.txt")));
    EXPECT_FALSE(fs.DeleteFile(tree.path("notes.txt")));
    EXPECT_FALSE(fs.DeleteFile(tree.path("folder")));
    EXPECT_TRUE(std::filesystem::is_directory(tree.path("folder")));

    // ForceDeleteFile removes a read-only file, and it throws on a missing one with the message
    // File not found and on a folder.
    EXPECT_NO_THROW(fs.ForceDeleteFile(tree.path("readonly.mpp")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("readonly.mpp")));
    try {
        fs.ForceDeleteFile(tree.path("readonly.mpp"));
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "File not found");
    }
    EXPECT_THROW(fs.ForceDeleteFile(tree.path("folder")), Failure);
    // A link is deleted, not what it leads to.
    EXPECT_NO_THROW(fs.ForceDeleteFile(tree.path("linked.mpp")));
    EXPECT_TRUE(std::filesystem::exists(tree.path("plan.mpp")));
}

TEST_F(PosixFileSystemTest, AMoveNeverReplacesWhatStandsAtTheNewName) {
    // The move fails because plan.mpp exists, and the source stays where it was.
    EXPECT_FALSE(fs.moveFile(tree.path("notes.txt"), tree.path("plan.mpp")));
    EXPECT_TRUE(std::filesystem::exists(tree.path("notes.txt")));
    EXPECT_TRUE(fs.moveFile(tree.path("readonly.mpp"), tree.path("aside.mpp")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("readonly.mpp")));
    EXPECT_TRUE(std::filesystem::exists(tree.path("aside.mpp")));
    // A link moves itself.
    EXPECT_TRUE(fs.moveFile(tree.path("dangling.mpp"), tree.path("moved.mpp")));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.path("moved.mpp")));
    EXPECT_FALSE(fs.moveFile(tree.path("gone.mpp"), tree.path("other.mpp")));
}

struct RefusalCase {
    const char* name;
    const char* path; // under the tree
    const char* refusal;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class PosixReplaceRefusalTest : public PosixFileSystemTest,
                                public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PosixReplaceRefusalTest, OnlyAFreeNameOrTheUsersOwnFileMayBeReplaced) {
    // The pipe is made for every case, though only NamedPipe uses it.
    ASSERT_EQ(::mkfifo(tree.path("pipe.pdf").c_str(), 0600), 0);
    EXPECT_EQ(fs.replaceRefusal(tree.path(GetParam().path)), GetParam().refusal);
}

// An empty refusal means the name may be replaced. A read-only file of the user's own may be
// replaced, and a link is refused whether or not it leads anywhere.
INSTANTIATE_TEST_SUITE_P(
    Standing, PosixReplaceRefusalTest,
    ::testing::Values(RefusalCase{"Nothing", "new.pdf", ""}, RefusalCase{"OwnFile", "plan.mpp", ""},
                      RefusalCase{"OwnReadOnlyFile", "readonly.mpp", ""},
                      RefusalCase{"LinkToAFile", "linked.mpp", "is a symbolic link"},
                      RefusalCase{"DanglingLink", "dangling.mpp", "is a symbolic link"},
                      RefusalCase{"Folder", "folder", "is a folder"},
                      RefusalCase{"NamedPipe", "pipe.pdf", "is not a regular file"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PosixFileSystemTest, AnotherUsersFileMayNotBeReplacedEvenByRoot) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root to make";
    // Since this runs as root, the refusal rests on the file's owner, not on any lack of rights to
    // write it.
    ASSERT_EQ(chown(tree.path("notes.txt").c_str(), 65534, 65534), 0);
    EXPECT_EQ(fs.replaceRefusal(tree.path("notes.txt")), "belongs to another user");
}

TEST_F(PosixFileSystemTest, ReadOnlyFileIsDeletedByTheOrdinaryDeletionToo) {
    tree.file("ro.pdf");
    tree.mode("ro.pdf", 0444);
    // On POSIX, removing a name needs rights on the folder, not on the file, so the read-only file
    // goes.
    EXPECT_TRUE(fs.DeleteFile(tree.path("ro.pdf")));
}

TEST_F(PosixFileSystemTest, ForceDeletionInAFolderWithoutRightsFails) {
    tree.file("shut/x.pdf");
    // The folder keeps its read and search rights but loses write, so only root could remove its
    // entries.
    tree.mode("shut", 0555);
    const std::string file = tree.path("shut/x.pdf");
    std::string why;
    const auto result = runWithoutRootRights(
        [&] {
            PosixFileSystem own;
            std::string outcome = own.DeleteFile(file) ? "deleted" : "kept";
            try {
                own.ForceDeleteFile(file);
                outcome += " deleted";
            } catch (const Failure& failure) {
                outcome += std::string(" ") + failure.what();
            }
            return outcome;
        },
        why);
    if (!result)
        GTEST_SKIP() << why;
    // DeleteFile quietly keeps the file, and ForceDeleteFile throws with the system's Permission
    // denied text.
    EXPECT_EQ(*result, "kept Permission denied");
}

TEST_F(PosixFileSystemTest, FolderIdentityFollowsLinks) {
    const auto folder = fs.folderIdentity(tree.path("folder"));
    ASSERT_TRUE(folder);
    // A link to the folder, and the folder written with a closing slash, give the same identity.
    EXPECT_EQ(fs.folderIdentity(tree.path("linkedfolder")), folder);
    EXPECT_EQ(fs.folderIdentity(tree.path("folder") + "/"), folder);
    EXPECT_NE(fs.folderIdentity(tree.path(".hiddenfolder")), folder);
    // A missing path or a file has no folder identity.
    EXPECT_EQ(fs.folderIdentity(tree.path("missing")), std::nullopt);
    EXPECT_EQ(fs.folderIdentity(tree.path("plan.mpp")), std::nullopt);
}

TEST(PlatformServicesTest, CreatesThePosixFileSystem) {
    // On this build the factory hands back the POSIX implementation.
    const auto fs = platform::createFileSystem();
    EXPECT_NE(dynamic_cast<PosixFileSystem*>(fs.get()), nullptr);
}

} // namespace
