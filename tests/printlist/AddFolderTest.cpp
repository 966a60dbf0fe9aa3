/*
 * Tests the folder scan behind the "Add All" button. Given a chosen folder and a name pattern,
 * AddFolder lists the tree breadth-first, hands each matching file path to a callback, and sends
 * unexpected failures through an ErrorReport bound to a sink. The tests run it over real temporary
 * trees through PosixFileSystem, and over MemoryFileSystem, where attributes, identities and
 * listing failures can be set. They cover ordering, name filtering, looping links, unreadable or
 * vanishing folders, the path-length limit, names that are no text, and how often the yield
 * callback gives the window a turn.
 */
#include "printlist/AddFolder.h"
#include "common/ErrorReport.h"
#include "common/ErrorReportSink.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/AsOtherUser.h"
#include "support/TempTree.h"

#include "MemoryFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// Collects each report's text, so a test can assert that none was shown or that a given one was.
class RecordingSink : public ErrorReportSink {
public:
    std::vector<std::string> reports;
    void showErrorReport(const std::string& text) override { reports.push_back(text); }
};

// One scan of a folder tree as the "Add All" button makes it; the paths it adds, in order.
struct ScanResult {
    Paths added;
    std::vector<std::string> reports;
};

// Runs one full scan with the error location of the Form1 click handler. A yield callback, when
// given, runs while the tree is read. The separator must match the one the file system uses.
ScanResult scanTree(FileSystem& fileSystem, const std::string& folder, const std::string& pattern,
                    std::function<void()> yield = {}, char separator = '/') {
    RecordingSink sink;
    ScanResult result;
    AddFolder scan(fileSystem, sink, std::move(yield), separator);
    ErrorReport report(sink, ErrorReport::location("Form1", "PushButton4_Click"));
    scan.addFilesOfTree(
        folder, pattern, [&](const std::string& path) { result.added.push_back(path); }, report, 7);
    result.reports = sink.reports;
    return result;
}

// Puts one path on each line, so the added paths can come back from runWithoutRootRights inside a
// single string.
std::string joined(const Paths& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += path + "\n";
    return text;
}

// What the scan should give, found the plain way: the tree breadth-first, each folder's files
// and subfolders in the order the folder yields them.
TEST(AddFolderTest, FilesComeFolderByFolderLevelByLevel) {
    TempTree tree;
    for (const char* file :
         {"r1.mpp", "r2.mpp", "A/a1.mpp", "A/A1/aa.mpp", "A/A1/X/deep.mpp", "A/A2/a2.mpp",
          "B/b1.mpp", "B/B1/bb.mpp", "B/B1/Y/Z/deeper.mpp", "C/c.txt", "C/C1/c1.mpp"})
        tree.file(file);
    PosixFileSystem fileSystem;
    const ScanResult result = scanTree(fileSystem, tree.root(), "*.mpp");
    // The chosen folder's files, then level by level, each folder's entries by name.
    Paths expected;
    // Worked order: first the root's files, then the files of A and B (C holds only a .txt). Then
    // come the files of A1, A2, B1 and C1, then X (Y holds none), then Z, one level further down.
    for (const char* file :
         {"r1.mpp", "r2.mpp", "A/a1.mpp", "B/b1.mpp", "A/A1/aa.mpp", "A/A2/a2.mpp", "B/B1/bb.mpp",
          "C/C1/c1.mpp", "A/A1/X/deep.mpp", "B/B1/Y/Z/deeper.mpp"})
        expected.push_back(tree.root() + "/" + file);
    EXPECT_EQ(result.added, expected);
    EXPECT_EQ(result.added.size(), 10u);
    EXPECT_EQ(result.added.front().rfind(tree.root() + "/r", 0), 0u);
    EXPECT_TRUE(result.reports.empty());

    // The folder list itself: the chosen folder, then level by level.
    RecordingSink sink;
    AddFolder scan(fileSystem, sink, {}, '/');
    Paths folders{tree.root() + "/"};
    // Extends the list in place from the chosen folder. The 11 entries are the root, A, B, C, A1,
    // A2, B1, C1, X, Y and Z.
    scan.GetSubDirectories2016(folders, true);
    ASSERT_EQ(folders.size(), 11u);
    EXPECT_EQ(folders[0], tree.root() + "/");
    auto depth = [](const std::string& path) { return std::count(path.begin(), path.end(), '/'); };
    // Each entry ends in a separator, so counting separators gives the depth. A non-decreasing
    // depth shows that the folders come level by level.
    EXPECT_TRUE(std::is_sorted(folders.begin(), folders.end(),
                               [&](auto& a, auto& b) { return depth(a) < depth(b); }));
    for (const std::string& folder : folders)
        EXPECT_EQ(folder.back(), '/');
}

struct FilterCase {
    const char* name;
    std::string pattern;
    std::set<std::string> added; // relative to the tree
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class AddFolderFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(AddFolderFilterTest, LeavesOutTildeAndHiddenArchiveFiles) {
    TempTree tree;
    for (const char* file :
         {"plan.mpp", "~$plan.mpp", "~draft.txt", ".hidden.mpp", "UPPER.MPP", "notes.txt", "README",
          ".config/settings.txt", "sub/y.txt", "sub/z.mpp"})
        tree.file(file);
    tree.link(".linked.mpp", "plan.mpp"); // hidden, but a link too: 1058, taken
    PosixFileSystem fileSystem;
    const ScanResult result = scanTree(fileSystem, tree.root(), GetParam().pattern);
    std::set<std::string> added;
    for (const std::string& path : result.added)
        added.insert(path.substr(tree.root().size() + 1));
    EXPECT_EQ(added, GetParam().added);
    // The set would hide a path added twice, so its size is checked against the raw list.
    EXPECT_EQ(added.size(), result.added.size()); // each once
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, AddFolderFilterTest,
    ::testing::Values(
        FilterCase{"Mpp", "*.mpp", {"plan.mpp", "UPPER.MPP", ".linked.mpp", "sub/z.mpp"}},
        FilterCase{"MppInCapitals", "*.MPP", {"plan.mpp", "UPPER.MPP", ".linked.mpp", "sub/z.mpp"}},
        FilterCase{"Txt", "*.txt", {"notes.txt", "sub/y.txt", ".config/settings.txt"}},
        FilterCase{"Star",
                   "*.*",
                   {"plan.mpp", "UPPER.MPP", ".linked.mpp", "notes.txt", "README",
                    ".config/settings.txt", "sub/y.txt", "sub/z.mpp"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AddFolderTest, AFolderOfManyFilesGivesThemAll) {
    TempTree tree;
    for (int i = 0; i < 150; ++i)
        tree.file("many/file" + std::to_string(i) + ".mpp");
    PosixFileSystem fileSystem;
    RecordingSink sink;
    AddFolder scan(fileSystem, sink, {}, '/');
    // ListFiles returns names without their folder. It and the full scan both give all 150 files.
    EXPECT_EQ(scan.ListFiles(tree.path("many"), "*.mpp").size(), 150u);
    EXPECT_EQ(scanTree(fileSystem, tree.root(), "*.mpp").added.size(), 150u);
}

TEST(AddFolderTest, AnUnreadableSubfolderDropsOutWithoutAMessage) {
    TempTree tree;
    for (const char* file : {"top.mpp", "open/a.mpp", "locked/b.mpp", "locked/deeper/c.mpp",
                             "searchonly/d.mpp", "zeta/e.mpp", "zeta/inner/f.mpp"})
        tree.file(file);
    // Mode 0 leaves the folder neither listable nor searchable, so b.mpp and everything under it
    // is lost.
    tree.mode("locked", 0);
    tree.mode("searchonly", 0311); // its files can be reached by name, but it can't be listed
    std::string why;
    // Permission bits do not bind the root user, so the scan runs without root rights. When that
    // cannot be arranged, the test is skipped with the reason left in why.
    const auto result = runWithoutRootRights(
        [&] {
            PosixFileSystem fileSystem;
            const ScanResult scan = scanTree(fileSystem, tree.root(), "*.mpp");
            return joined(scan.added) + "reports: " + std::to_string(scan.reports.size());
        },
        why);
    if (!result)
        GTEST_SKIP() << why;
    const std::string expectedEnd = "reports: 0";
    std::set<std::string> added;
    std::string text = *result;
    // The text must end in "reports: 0", meaning nothing was reported. On failure the whole text
    // is shown.
    ASSERT_TRUE(text.size() >= expectedEnd.size() &&
                text.compare(text.size() - expectedEnd.size(), expectedEnd.size(), expectedEnd) ==
                    0)
        << text;
    text.erase(text.size() - expectedEnd.size());
    // Splits the rest of the text at each newline. Every path ends in one, so the last piece needs
    // no special case.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        added.insert(text.substr(start, end - start).substr(tree.root().size() + 1));
    // searchonly drops out as well: d.mpp could be opened by its name, but the scan only finds
    // files by listing.
    EXPECT_EQ(added,
              (std::set<std::string>{"top.mpp", "open/a.mpp", "zeta/e.mpp", "zeta/inner/f.mpp"}));
}

TEST(AddFolderTest, AFolderThatALinkLoopsBackToIsNotEnteredTwice) {
    TempTree tree, outside;
    tree.file("top.mpp");
    tree.file("a/f.mpp");
    tree.file("b/g.mpp");
    // a/up and a/again lead back to folders already on the list, and b/side leads to one scanned
    // already. None of them is entered again, and the multiset would show any file that appeared
    // twice.
    tree.link("a/up", "..");      // back to the top: a loop
    tree.link("a/again", "../a"); // a loop onto itself
    tree.link("b/side", "../a");  // a folder scanned already
    outside.file("o.mpp");
    tree.link("c", outside.root()); // out of the tree: followed
    PosixFileSystem fileSystem;
    const ScanResult result = scanTree(fileSystem, tree.root(), "*.mpp");
    std::multiset<std::string> added;
    for (const std::string& path : result.added)
        added.insert(path.substr(tree.root().size() + 1));
    // c leads out of the tree to a folder not seen before. It is entered, and o.mpp comes back
    // under the link's path.
    EXPECT_EQ(added, (std::multiset<std::string>{"top.mpp", "a/f.mpp", "b/g.mpp", "c/o.mpp"}));
    EXPECT_TRUE(result.reports.empty());
}

TEST(AddFolderTest, FolderNamesThatAreNotTextAreLeftOutAndLongNamesAreTaken) {
    TempTree tree;
    // The string of spaces is overwritten whole, so the name is the 127 two-byte characters
    // followed by x. Both this name and longFile sit at 255 bytes, and both must still be taken.
    const std::string longFolder = std::string(127 * 2, ' ').replace(0, 254, [] {
        std::string s;
        for (int i = 0; i < 127; ++i)
            s += "\xc3\xa9"; // é: 254 bytes, 127 characters
        return s;
    }()) + "x";                                                  // 255 bytes
    const std::string longFile = std::string(251, 'n') + ".mpp"; // 255 bytes
    // Each folder from here down to what? has a name the scan refuses, so the file inside is never
    // reached.
    tree.file("bad\xff/hidden.mpp");
    tree.file("ctl\x01/hidden.mpp");
    tree.file("del\x7f/hidden.mpp");
    tree.file("c1\xc2\x85/hidden.mpp"); // U+0085, a control character
    tree.file("what?/hidden.mpp");
    tree.file("bad\xfe.mpp"); // a file name that is no text: no path the list could hold
    tree.file("good.mpp");
    tree.file(longFolder + "/" + longFile);
    tree.file("\xe6\x97\xa5\xe7\xa8\x8b/\xe8\xa8\x88\xe7\x94\xbb.mpp"); // Japanese names
    PosixFileSystem fileSystem;
    const ScanResult result = scanTree(fileSystem, tree.root(), "*.mpp");
    std::set<std::string> added;
    for (const std::string& path : result.added)
        added.insert(path.substr(tree.root().size() + 1));
    // Only the entries whose names are text survive. The long folder and file come back whole.
    EXPECT_EQ(added,
              (std::set<std::string>{"good.mpp", longFolder + "/" + longFile,
                                     "\xe6\x97\xa5\xe7\xa8\x8b/\xe8\xa8\x88\xe7\x94\xbb.mpp"}));
    // Names are left out without a word: nothing goes to the report sink.
    EXPECT_TRUE(result.reports.empty());
}

TEST(AddFolderTest, ATreeDeeperThanThePathLimitIsCutThere) {
    // A folder is looked into while its path with the closing separator is shorter than 260
    // characters; the files of the first folder past that are still taken, its subfolders not.
    MemoryFileSystem fileSystem;
    fileSystem.root("/");
    const std::string entered = "/" + std::string(257, 'b'); // "/bbb/": 259 characters
    const std::string atLimit = "/" + std::string(258, 'a'); // "/aaa/": 260 characters
    for (const std::string& file :
         {entered + "/f.mpp", entered + "/s/g.mpp", entered + "/s/t/h.mpp", atLimit + "/f.mpp",
          atLimit + "/s/g.mpp"})
        fileSystem.file(file);
    const ScanResult result = scanTree(fileSystem, "/", "*.mpp");
    // Worked: /bbb.../ is 259 characters, so it is looked into and its subfolder s is found.
    // /bbb.../s/ is past 260, so g.mpp is taken but t is not entered. /aaa.../ is 260 characters,
    // so only its own f.mpp is taken.
    EXPECT_EQ(
        std::set<std::string>(result.added.begin(), result.added.end()),
        (std::set<std::string>{entered + "/f.mpp", entered + "/s/g.mpp", atLimit + "/f.mpp"}));
    EXPECT_TRUE(result.reports.empty());
}

TEST(AddFolderTest, AFolderNameAsLongAsThePathLimitIsPassedOverWithItsFiles) {
    // A subfolder whose own name takes 260 characters or more is no folder Windows could reach;
    // one a character shorter is entered like any folder past the limit, for its files.
    MemoryFileSystem fileSystem;
    fileSystem.root("/");
    const std::string shorter = "/" + std::string(259, 's');
    const std::string atLimit = "/" + std::string(260, 'l');
    fileSystem.file(shorter + "/f.mpp");
    fileSystem.file(atLimit + "/g.mpp");
    EXPECT_EQ(scanTree(fileSystem, "/", "*.mpp").added, (Paths{shorter + "/f.mpp"}));
}

TEST(AddFolderTest, OnlyNamesThatAreNotTextAreToldAsPassedOver) {
    TempTree tree;
    for (const char* name : {"good.mpp", "sub/inner.mpp", "bad\xFF/b.mpp", "c\xFE.mpp"})
        tree.file(name);
    // A name that is text but no file a print run could read is left out without a word.
    ASSERT_EQ(::symlink("nowhere", tree.path("dangling.mpp").c_str()), 0);
    PosixFileSystem fileSystem;
    RecordingSink sink;
    AddFolder scan(fileSystem, sink, {}, '/');
    std::set<std::pair<std::string, bool>> passedOver;
    // The callback gets each name that was passed over, with whether it was a folder. Only names
    // that are not text reach it: the folder bad\xFF and the file c\xFE.mpp. The dangling link
    // does not reach it.
    scan.setPassedOver(
        [&](const std::string& path, bool folder) { passedOver.emplace(path, folder); });
    ErrorReport report(sink, ErrorReport::location("Form1", "PushButton4_Click"));
    Paths added;
    scan.addFilesOfTree(
        tree.root(), "*.mpp", [&](const std::string& path) { added.push_back(path); }, report, 7);
    EXPECT_EQ(std::set<std::string>(added.begin(), added.end()),
              (std::set<std::string>{tree.path("good.mpp"), tree.path("sub/inner.mpp")}));
    EXPECT_EQ(passedOver, (std::set<std::pair<std::string, bool>>{
                              {tree.path("bad\xFF"), true}, {tree.path("c\xFE.mpp"), false}}));
}

TEST(AddFolderMemoryTest, FoldersWhoseIdentityCannotBeReadAreStillEntered) {
    MemoryFileSystem fileSystem;
    // No folder identity can be read here, yet sub is still entered, so b.mpp follows a.mpp.
    fileSystem.identities = false;
    fileSystem.root("/");
    fileSystem.file("/share/a.mpp");
    fileSystem.file("/share/sub/b.mpp");
    EXPECT_EQ(scanTree(fileSystem, "/share", "*.mpp").added,
              (Paths{"/share/a.mpp", "/share/sub/b.mpp"}));
}

// A folder that vanishes at any moment of the scan costs only its own files.
class AddFolderVanishTest : public ::testing::TestWithParam<int> {};

// Each instance deletes b at a different yield, from the 1st to the 29th, so the removal lands at
// every point of the scan. Files under b may be added before b goes, but never after.
TEST_P(AddFolderVanishTest, AFolderThatVanishesMidScanCostsOnlyItsOwnFiles) {
    TempTree tree;
    for (const char* file : {"a/a.mpp", "a/sub/s.mpp", "b/b.mpp", "b/sub/t.mpp", "b/sub/u/v.mpp",
                             "c/c.mpp", "top.mpp"})
        tree.file(file);
    int yields = 0;
    bool vanished = false;
    PosixFileSystem fileSystem;
    RecordingSink sink;
    AddFolder scan(
        fileSystem, sink,
        [&] {
            if (++yields == GetParam()) {
                fs::remove_all(tree.path("b"));
                vanished = true;
            }
        },
        '/');
    ErrorReport report(sink, ErrorReport::location("Form1", "PushButton4_Click"));
    std::multiset<std::string> added;
    scan.addFilesOfTree(
        tree.root(), "*.mpp",
        [&](const std::string& path) {
            const std::string relative = path.substr(tree.root().size() + 1);
            // Fails if any path under b reaches the callback once b is gone.
            EXPECT_FALSE(vanished && relative.rfind("b/", 0) == 0)
                << relative << " added when gone";
            added.insert(relative);
        },
        report, 7);
    for (const char* kept : {"a/a.mpp", "a/sub/s.mpp", "c/c.mpp", "top.mpp"})
        EXPECT_EQ(added.count(kept), 1u) << kept;
    // Wherever b vanished, no path is added twice and no report is shown.
    EXPECT_EQ(std::set<std::string>(added.begin(), added.end()).size(), added.size());
    EXPECT_TRUE(sink.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(AtEveryYield, AddFolderVanishTest, ::testing::Range(1, 30));

TEST(AddFolderTest, AFolderThatBecomesUnreadableMidScanDropsOut) {
    TempTree tree;
    for (const char* file : {"a/a.mpp", "b/b.mpp", "b/sub/t.mpp", "c/c.mpp"})
        tree.file(file);
    const std::string b = tree.path("b");
    std::string why;
    const auto result = runWithoutRootRights(
        [&] {
            std::string outcome;
            // Makes b unreadable at each yield from the 1st to the 19th in turn. b is reset to
            // 0755 before each pass, so every scan starts from a readable tree.
            for (int at = 1; at < 20; ++at) {
                chmod(b.c_str(), 0755);
                int yields = 0;
                PosixFileSystem fileSystem;
                const ScanResult scan = scanTree(fileSystem, tree.root(), "*.mpp", [&] {
                    if (++yields == at)
                        chmod(b.c_str(), 0);
                });
                std::set<std::string> added(scan.added.begin(), scan.added.end());
                // A pass is sound when no path repeats, nothing was reported, and a and c kept
                // their files. b's files may or may not appear.
                const bool sound = added.size() == scan.added.size() && scan.reports.empty() &&
                                   added.count(tree.path("a/a.mpp")) &&
                                   added.count(tree.path("c/c.mpp"));
                outcome += sound ? "." : "!";
            }
            chmod(b.c_str(), 0755);
            return outcome;
        },
        why);
    if (!result)
        GTEST_SKIP() << why;
    // One dot per pass: all 19 passes must be sound.
    EXPECT_EQ(*result, std::string(19, '.'));
}

TEST(AddFolderTest, IsExistingFileTakesFilesOnly) {
    TempTree tree;
    tree.file("plan.mpp");
    tree.folder("folder.mpp");
    tree.file("bad\xff.mpp");
    PosixFileSystem fileSystem;
    RecordingSink sink;
    AddFolder scan(fileSystem, sink, {}, '/');
    EXPECT_TRUE(scan.IsExistingFile(tree.path("plan.mpp")));
    // A folder named like a match, a missing path and a name that is no text all count as no file.
    // ListFiles likewise leaves out the bad name.
    EXPECT_FALSE(scan.IsExistingFile(tree.path("folder.mpp")));
    EXPECT_FALSE(scan.IsExistingFile(tree.path("missing.mpp")));
    EXPECT_FALSE(scan.IsExistingFile(tree.path("bad\xff.mpp")));
    EXPECT_EQ(scan.ListFiles(tree.root(), "*.mpp"), Paths{"plan.mpp"});
    EXPECT_TRUE(sink.reports.empty());
}

struct BadNameCase {
    const char* name;
    std::string folder;
    bool bad;
    friend void PrintTo(const BadNameCase& c, std::ostream* os) { *os << c.name; }
};

class HasBadNameCharsTest : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(HasBadNameCharsTest, RefusesControlCharactersQuestionMarksAndNonText) {
    EXPECT_EQ(HasBadNameChars(GetParam().folder), GetParam().bad);
}

// DEL and the C1 controls 133 and 159 are refused, while the no-break space at 160 passes. An
// overlong encoding counts as no text, and the empty name passes.
INSTANTIATE_TEST_SUITE_P(Names, HasBadNameCharsTest,
                         ::testing::Values(BadNameCase{"Plain", "Projects 2024", false},
                                           BadNameCase{"Accented", "\xc3\xa9t\xc3\xa9", false},
                                           BadNameCase{"Emoji", "\xf0\x9f\x93\x85", false},
                                           BadNameCase{"Tab", "a\tb", true},
                                           BadNameCase{"Unit31", "a\x1f", true},
                                           BadNameCase{"Delete127", "a\x7f", true},
                                           BadNameCase{"C1Control133", "a\xc2\x85", true},
                                           BadNameCase{"C1Control159", "a\xc2\x9f", true},
                                           BadNameCase{"NoBreakSpace160", "a\xc2\xa0", false},
                                           BadNameCase{"QuestionMark", "what?", true},
                                           BadNameCase{"InvalidByte", "a\xff", true},
                                           BadNameCase{"Overlong", "a\xc0\xaf", true},
                                           BadNameCase{"Empty", "", false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct AnsiNameCase {
    const char* name;
    std::string bytes; // as the code page writes the name
    bool lossy;        // the conversion used the default character
    bool bad;
    friend void PrintTo(const AnsiNameCase& c, std::ostream* os) { *os << c.name; }
};

class HasBadAnsiNameCharsTest : public ::testing::TestWithParam<AnsiNameCase> {};

// On Windows the name is judged as the ANSI code page writes it: a character the code page
// lacks is what the conversion writes as "?", and the codes 127 to 159 are bytes there (in code
// page 1252 the euro sign is 0x80), not code points.
TEST_P(HasBadAnsiNameCharsTest, JudgesTheCodePagesBytes) {
    // lossy marks that the conversion wrote its default character. That "?" is refused as a lost
    // character, and a ? typed in the name is refused anyway.
    EXPECT_EQ(HasBadNameChars(platform::AnsiText{GetParam().bytes, GetParam().lossy}),
              GetParam().bad);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HasBadAnsiNameCharsTest,
    ::testing::Values(AnsiNameCase{"Plain", "Projects 2024", false, false},
                      AnsiNameCase{"AccentedInCodePage1252", "\xe9t\xe9", false, false},
                      AnsiNameCase{"CharacterTheCodePageLacks", "?", true, true},
                      AnsiNameCase{"EuroSignIsByte128", "\x80 budget", false, true},
                      AnsiNameCase{"Delete127", "a\x7f", false, true},
                      AnsiNameCase{"Byte159", "a\x9f", false, true},
                      AnsiNameCase{"NoBreakSpace160", "a\xa0", false, false},
                      AnsiNameCase{"Tab", "a\tb", false, true},
                      AnsiNameCase{"QuestionMark", "what?", false, true},
                      AnsiNameCase{"Empty", "", false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AddFolderMemoryTest, HiddenSystemFoldersAreSkippedWithAllBelowThemButRootsNever) {
    MemoryFileSystem fileSystem;
    // The root carries Hidden and System, yet it is still scanned, because the chosen folder is
    // never skipped.
    fileSystem.root("/", FileSystem::Directory | FileSystem::Hidden | FileSystem::System);
    fileSystem.file("/root.mpp");
    // The value 22 marks a hidden system folder. The folder and everything below it, deeper
    // included, are skipped.
    fileSystem.folder("/sys", 22);
    fileSystem.file("/sys/no.mpp");
    fileSystem.folder("/sys/deeper");
    fileSystem.file("/sys/deeper/no.mpp");
    // The folder given 1046 is skipped as well, along with its file.
    fileSystem.folder("/junction", 1046);
    fileSystem.file("/junction/no.mpp");
    fileSystem.folder("/readonly", 23); // hidden, system and read-only: not exactly 22
    fileSystem.file("/readonly/yes.mpp");
    fileSystem.folder("/hidden", 18);
    fileSystem.file("/hidden/yes.mpp");
    const ScanResult result = scanTree(fileSystem, "/", "*.mpp");
    EXPECT_EQ(result.added, (Paths{"/root.mpp", "/readonly/yes.mpp", "/hidden/yes.mpp"}));
    EXPECT_TRUE(result.reports.empty());
}

TEST(AddFolderMemoryTest, AChosenHiddenSystemFolderGivesItsOwnFilesOnly) {
    MemoryFileSystem fileSystem;
    fileSystem.root("/");
    fileSystem.folder("/sys", 22);
    fileSystem.file("/sys/own.mpp");
    fileSystem.file("/sys/below/no.mpp");
    // The chosen folder's own files come back even with 22, but the folder below it is not
    // entered.
    EXPECT_EQ(scanTree(fileSystem, "/sys", "*.mpp").added, (Paths{"/sys/own.mpp"}));
}

TEST(AddFolderMemoryTest, ADriveRootGivesPathsWithOneSeparator) {
    MemoryFileSystem fileSystem('\\');
    fileSystem.root("C:\\", 22);
    fileSystem.file("C:\\a.mpp");
    fileSystem.file("C:\\Projects\\b.mpp");
    const ScanResult result = scanTree(fileSystem, "C:\\", "*.mpp", {}, '\\');
    EXPECT_EQ(result.added, (Paths{"C:\\a.mpp", "C:\\Projects\\b.mpp"}));
}

TEST(AddFolderMemoryTest, AFileSystemRootGivesPathsWithOneSeparator) {
    MemoryFileSystem fileSystem;
    fileSystem.root("/");
    fileSystem.file("/a.mpp");
    fileSystem.file("/srv/b.mpp");
    EXPECT_EQ(scanTree(fileSystem, "/", "*.mpp").added, (Paths{"/a.mpp", "/srv/b.mpp"}));
}

TEST(AddFolderMemoryTest, DeniedOrMissingDropsOutOtherFailuresKeepTheFolderQuietly) {
    MemoryFileSystem fileSystem;
    fileSystem.root("/");
    fileSystem.file("/t/denied/no.mpp");
    fileSystem.file("/t/denied/below/no.mpp");
    fileSystem.file("/t/broken/own.mpp");
    fileSystem.file("/t/broken/below/no.mpp");
    fileSystem.file("/t/fine/yes.mpp");
    // A denied-or-missing listing drops the folder and everything below it. Any other listing
    // failure still gives the folder's own files but not its subfolders. Neither case is reported.
    fileSystem.failListing("/t/denied", FileSystemError::Kind::AccessDeniedOrNotFound);
    fileSystem.failListing("/t/broken", FileSystemError::Kind::Other);
    const ScanResult result = scanTree(fileSystem, "/t", "*.mpp");
    EXPECT_EQ(result.added, (Paths{"/t/broken/own.mpp", "/t/fine/yes.mpp"}));
    EXPECT_TRUE(result.reports.empty());
}

TEST(AddFolderMemoryTest, AnUnexpectedFailureIsReportedAndTheScanGoesOn) {
    MemoryFileSystem fileSystem;
    fileSystem.root("/");
    fileSystem.file("/t/a/yes.mpp");
    fileSystem.file("/t/b/no.mpp");
    fileSystem.file("/t/c/yes.mpp");
    // Reading the attributes of /t/b/ fails in a way the scan does not expect. b is dropped, at
    // least one report goes out, and a and c are still scanned.
    fileSystem.failAttributes("/t/b/");
    const ScanResult result = scanTree(fileSystem, "/t", "*.mpp");
    EXPECT_EQ(result.added, (Paths{"/t/a/yes.mpp", "/t/c/yes.mpp"}));
    ASSERT_FALSE(result.reports.empty());
    // The report gives the error text, then the method's place. Only the start is matched, since a
    // line number follows.
    EXPECT_NE(result.reports.front().find(
                  "Device unavailable\r\nin MorvathTitle2021/08/31.AddFolder.GetSubDirectories2016 "
                  "at line "),
              std::string::npos)
        << result.reports.front();
}

TEST(AddFolderMemoryTest, TheWindowGetsItsTurnsWhileTheTreeIsRead) {
    MemoryFileSystem fileSystem;
    fileSystem.root("/");
    fileSystem.file("/t/a/1.mpp");
    fileSystem.file("/t/b/2.mpp");
    int yields = 0;
    scanTree(fileSystem, "/t", "*.mpp", [&] { ++yields; });
    // Per folder examined (3), per subfolder listed (2), per new folder taken (2); and one per
    // folder before its files are taken (3).
    EXPECT_EQ(yields, 10);
}

} // namespace
