/*
 * Checks how PdfFolder turns a folder name into an absolute path, and how prepare makes a missing
 * folder with its parents. It also checks that prepare refuses a folder it cannot write in,
 * leaving nothing inside.
 */
#include "batch/PdfFolder.h"

#include "platform/Failure.h"
#include "support/AsOtherUser.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only a bare "~" or "~/" uses the home folder given. "~other" is an ordinary relative name, taken
// from the current working folder.
TEST(PdfFolderTest, TildeIsTheHomeFolderAndARelativeFolderIsTakenFromTheWorkingFolder) {
    EXPECT_EQ(PdfFolder::absolute("~", "/home/u"), "/home/u");
    EXPECT_EQ(PdfFolder::absolute("~/pdfs", "/home/u"), "/home/u/pdfs");
    EXPECT_EQ(PdfFolder::absolute("/srv/pdfs", "/home/u"), "/srv/pdfs");
    EXPECT_EQ(PdfFolder::absolute("~other/pdfs", "/home/u"),
              (std::filesystem::current_path() / "~other/pdfs").string());
    EXPECT_EQ(PdfFolder::absolute("out", "/home/u"),
              (std::filesystem::current_path() / "out").string());
}

TEST(PdfFolderTest, AFolderThatCannotBeWrittenIsRefusedAndLeftAsItWas) {
    TempTree tree;
    tree.folder("locked");
    tree.mode("locked", 0555);
    const std::string locked = tree.path("locked");
    std::string why;
    // Root could write in a 0555 folder, so this runs without root rights. When that yields no
    // result, the test is skipped with the reason left in `why`.
    const auto result = runWithoutRootRights(
        [&]() -> std::string {
            try {
                PdfFolder::prepare(locked);
                return "accepted";
            } catch (const Failure& failure) {
                return failure.what();
            }
        },
        why);
    if (!result)
        GTEST_SKIP() << why;
    EXPECT_EQ(*result,
              "no file can be written in the PDF folder " + locked + ": Permission denied");
    // The write check leaves no file behind in the refused folder.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST(PdfFolderTest, AMissingFolderIsMadeWithTheFoldersOnItsWay) {
    TempTree tree;
    // prepare returns true when it made the folder and false the second time, when it is already
    // there.
    EXPECT_TRUE(PdfFolder::prepare(tree.path("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(tree.path("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_empty(tree.path("a/b/c")));
    EXPECT_FALSE(PdfFolder::prepare(tree.path("a/b/c")));
}

} // namespace
