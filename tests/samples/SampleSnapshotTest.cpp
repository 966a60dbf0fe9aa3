#include "samples/SampleSnapshot.h"
#include "platform/Failure.h"
#include "samples/ScrambleText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Paths = std::vector<std::string>;

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(SampleSnapshotTest, RecordsFullPathsJoinedWithBarsAndScrambled) {
    const std::string stored = SampleSnapshot::Record("/opt/t", {"a.xml", "b c.mpx"});
    EXPECT_EQ(UnscrambleText(stored, SampleKey), "/opt/t/Samples/a.xml|/opt/t/Samples/b c.mpx");
    EXPECT_EQ(SampleSnapshot::Paths(stored),
              Paths({"/opt/t/Samples/a.xml", "/opt/t/Samples/b c.mpx"}));
    EXPECT_EQ(SampleSnapshot::Record("/opt/t", {}), "");
    EXPECT_EQ(SampleSnapshot::Paths(""), Paths());
}

struct SplitCase {
    const char* name;
    std::string joined;
    Paths pieces;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SampleSnapshotSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SampleSnapshotSplitTest, SplitsAtEveryBar) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(SampleSnapshot::Paths(ScrambleText(c.joined, SampleKey)), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleSnapshotSplitTest,
                         ::testing::Values(SplitCase{"One", "/a", {"/a"}},
                                           SplitCase{"Three", "/a|/b|/c", {"/a", "/b", "/c"}},
                                           SplitCase{"EmptyBetween", "/a||/b", {"/a", "", "/b"}},
                                           SplitCase{"TrailingBar", "/a|", {"/a", ""}},
                                           SplitCase{"OnlyABar", "|", {"", ""}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SampleSnapshotTest, ListsTheFolderFilesByNameWithoutFoldersOrHiddenFiles) {
    QTemporaryDir dir;
    touch(dir.filePath("Website Launch.xml"));
    touch(dir.filePath("Office Move.xml"));
    touch(dir.filePath(QString::fromUtf8("Caf\xc3\xa9 Fit-Out.mpx")));
    touch(dir.filePath(".hidden"));
    QDir(dir.path()).mkdir("Sub.xml");
    EXPECT_EQ(SampleSnapshot::FileNames(dir.path().toStdString()),
              Paths({"Caf\xc3\xa9 Fit-Out.mpx", "Office Move.xml", "Website Launch.xml"}));
}

TEST(SampleSnapshotTest, AMissingFolderHasNoFilesAndAFileInItsPlaceIsAFailure) {
    QTemporaryDir dir;
    EXPECT_EQ(SampleSnapshot::FileNames(dir.filePath("Samples").toStdString()), Paths());
    touch(dir.filePath("Samples"));
    EXPECT_THROW(SampleSnapshot::FileNames(dir.filePath("Samples").toStdString()), Failure);
}

} // namespace
