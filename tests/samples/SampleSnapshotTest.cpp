/*
 * Tests SampleSnapshot, which turns a program folder and sample file names into one scrambled
 * string of full paths and back, and which lists a folder's files through the platform file
 * system. record and paths are checked as a pair, through UnscrambleText with SampleKey, and
 * against the splitting rules. fileNames is checked against a real temporary folder.
 */
#include "samples/SampleSnapshot.h"
#include "platform/FileSystem.h"
#include "platform/PlatformServices.h"
#include "samples/ScrambleText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Paths = std::vector<std::string>;

// Creates an empty file. The ASSERT only leaves this helper, so the calling test goes on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// record puts /Samples/ between the folder and each name, joins the paths with bars and scrambles
// the result. No names give an empty string, and an empty string gives no paths rather than one
// empty path.
TEST(SampleSnapshotTest, RecordsFullPathsJoinedWithBarsAndScrambled) {
    const std::string stored = SampleSnapshot::record("/opt/t", {"a.xml", "b c.mpx"});
    EXPECT_EQ(UnscrambleText(stored, SampleKey), "/opt/t/Samples/a.xml|/opt/t/Samples/b c.mpx");
    EXPECT_EQ(SampleSnapshot::paths(stored),
              Paths({"/opt/t/Samples/a.xml", "/opt/t/Samples/b c.mpx"}));
    EXPECT_EQ(SampleSnapshot::record("/opt/t", {}), "");
    EXPECT_EQ(SampleSnapshot::paths(""), Paths());
}

struct SplitCase {
    const char* name;
    std::string joined;
    Paths pieces;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SampleSnapshotSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Every bar splits, so empty pieces are kept between bars, after them and on both sides of a lone
// bar, unlike the wholly empty string above.
TEST_P(SampleSnapshotSplitTest, SplitsAtEveryBar) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(SampleSnapshot::paths(ScrambleText(c.joined, SampleKey)), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleSnapshotSplitTest,
                         ::testing::Values(SplitCase{"One", "/a", {"/a"}},
                                           SplitCase{"Three", "/a|/b|/c", {"/a", "/b", "/c"}},
                                           SplitCase{"EmptyBetween", "/a||/b", {"/a", "", "/b"}},
                                           SplitCase{"TrailingBar", "/a|", {"/a", ""}},
                                           SplitCase{"OnlyABar", "|", {"", ""}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The files as ListFiles gives them for "*.*": hidden ones too, in its order (by name, letter
// case aside), no folders.
TEST(SampleSnapshotTest, ListsTheFolderFilesAsListFilesGivesThem) {
    QTemporaryDir dir;
    touch(dir.filePath("Website Launch.xml"));
    touch(dir.filePath("office Move.xml"));
    touch(dir.filePath(QString::fromUtf8("Caf\xc3\xa9 Fit-Out.mpx")));
    touch(dir.filePath(".hidden"));
    // A folder is left out even when its name looks like a sample's.
    QDir(dir.path()).mkdir("Sub.xml");
    const auto files = platform::createFileSystem();
    EXPECT_EQ(
        SampleSnapshot::fileNames(*files, dir.path().toStdString()),
        Paths({".hidden", "Caf\xc3\xa9 Fit-Out.mpx", "office Move.xml", "Website Launch.xml"}));
}

// Neither is a failure: there are simply no sample files to record.
TEST(SampleSnapshotTest, AMissingFolderOrAFileInItsPlaceHasNoFiles) {
    QTemporaryDir dir;
    const auto files = platform::createFileSystem();
    // First Samples does not exist; then it exists as an empty file rather than a folder.
    EXPECT_EQ(SampleSnapshot::fileNames(*files, dir.filePath("Samples").toStdString()), Paths());
    touch(dir.filePath("Samples"));
    EXPECT_EQ(SampleSnapshot::fileNames(*files, dir.filePath("Samples").toStdString()), Paths());
}

} // namespace
