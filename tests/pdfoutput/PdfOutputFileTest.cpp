// The PDF printer's output file: what stands under the chosen name decides whether it may be
// replaced, and nothing is ever written through a link.
#include "pdfoutput/PdfOutputFile.h"

#include "platform/Failure.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace {

// Reads the whole file as bytes. A path that cannot be opened gives an empty string, so a missing
// target never equals the new content.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What stands under the target name before the output file is opened.
enum class Standing { Nothing, OwnFile, LinkToAFile, DanglingLink, Folder, OtherUsersFile };

struct StandingCase {
    const char* name;
    Standing standing;
    const char* refusal; // empty: the PDF is written
    friend void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }
};

class PdfOutputFileTest : public ::testing::TestWithParam<StandingCase> {
protected:
    TempTree tree;
};

TEST_P(PdfOutputFileTest, ReplacesOnlyAFreeNameOrTheUsersOwnFile) {
    const StandingCase& c = GetParam();
    // A file outside the target that the link cases point at; it must keep its text whatever
    // happens.
    tree.file("victim.txt", "victim's text");
    const std::string target = tree.path("plan.pdf");
    switch (c.standing) {
    case Standing::Nothing:
        break;
    case Standing::OwnFile:
        tree.file("plan.pdf", "earlier PDF");
        break;
    case Standing::LinkToAFile:
        tree.link("plan.pdf", tree.path("victim.txt"));
        break;
    case Standing::DanglingLink:
        // The link leads to a name that does not exist, so writing through it would create that
        // file, which the checks at the end forbid.
        tree.link("plan.pdf", tree.path("made-through-the-link.txt"));
        break;
    case Standing::Folder:
        tree.folder("plan.pdf");
        break;
    case Standing::OtherUsersFile: {
        if (geteuid() != 0)
            GTEST_SKIP() << "a file of another user needs root to make";
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        tree.file("plan.pdf", "their file");
        // Gives the existing file to the nobody account, so it no longer belongs to the running
        // user.
        ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        break;
    }
    }

    std::string failure;
    try {
        // A refusal may come from the constructor, the write or the commit; only the message is
        // checked.
        PdfOutputFile file(target);
        file.device().write("%PDF new");
        file.commit();
    } catch (const Failure& e) {
        failure = e.what();
    }

    if (*c.refusal) {
        EXPECT_THAT(failure, ::testing::HasSubstr(c.refusal));
        EXPECT_NE(contentOf(target), "%PDF new");
    } else {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(contentOf(target), "%PDF new");
        // The written name holds a plain file, not a link.
        EXPECT_FALSE(std::filesystem::is_symlink(target));
    }
    EXPECT_EQ(contentOf(tree.path("victim.txt")), "victim's text");
    EXPECT_FALSE(std::filesystem::exists(tree.path("made-through-the-link.txt")));
    // No temporary file is left behind.
    int entries = 0;
    // Exactly two entries must remain. In the Folder case plan.pdf is the folder itself, and in
    // the link cases it is the link.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tree.root()))
        ++entries;
    EXPECT_EQ(entries, 2); // victim.txt and plan.pdf
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfOutputFileTest,
    ::testing::Values(StandingCase{"Nothing", Standing::Nothing, ""},
                      StandingCase{"TheUsersOwnFile", Standing::OwnFile, ""},
                      StandingCase{"ALinkToAFile", Standing::LinkToAFile, "is a symbolic link"},
                      StandingCase{"ADanglingLink", Standing::DanglingLink, "is a symbolic link"},
                      StandingCase{"AFolder", Standing::Folder, "is a folder"},
                      StandingCase{"AnotherUsersFile", Standing::OtherUsersFile,
                                   "belongs to another user"}),
    [](const auto& p) { return std::string(p.param.name); });

// Until it is complete the new PDF has no name in the folder: a job that ends before, however
// it ends, leaves the older PDF and nothing else.
TEST(PdfOutputFileFolderTest, TheNewPdfHasNoNameUntilItIsCommitted) {
    TempTree tree;
    tree.file("plan.pdf", "earlier PDF");
    // Lists the folder's names in directory order.
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(tree.root()))
            found.push_back(entry.path().filename().string());
        return found;
    };
    {
        PdfOutputFile file(tree.path("plan.pdf"));
        file.device().write("%PDF half");
        // Halfway through writing, the folder still holds only the earlier PDF's name.
        EXPECT_EQ(names(), std::vector<std::string>{"plan.pdf"});
    }
    EXPECT_EQ(names(), std::vector<std::string>{"plan.pdf"});
    EXPECT_EQ(contentOf(tree.path("plan.pdf")), "earlier PDF");
}

TEST(PdfOutputFileFolderTest, AMissingFolderFailsAndMakesNothing) {
    TempTree tree;
    // The constructor itself throws, and the parent folder is not created on the way.
    EXPECT_THROW(PdfOutputFile(tree.path("missing/plan.pdf")), Failure);
    EXPECT_FALSE(std::filesystem::exists(tree.path("missing")));
}

} // namespace
