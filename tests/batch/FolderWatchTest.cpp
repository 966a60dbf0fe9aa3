// The watched folder on a real folder tree, with the time given by the test: files written in
// pieces, renamed in, removed while waiting, changed after printing, left out at the start.
#include "batch/FolderWatch.h"

#include "batch/SettleTracker.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test gets a fresh TempTree and a clock in `time` that only lookAt moves. The watch's
// callbacks fill `printed` and `lost` with paths relative to "in/", and read `stop`.
class FolderWatchTest : public ::testing::Test {
protected:
    TempTree tree;
    // Starts at 100, so start(time) and the first look share one clock; tests move it on by
    // passing a later time to lookAt.
    double time = 100;
    std::vector<std::string> printed;
    std::vector<std::string> lost;
    bool stop = false;

    // Sets the root to "in", the extensions to mpp and xml, a 2-second settle, and leaves
    // "in/done" out. The callbacks record into printed and lost or read stop. newOnly true leaves
    // out the files there at start until they change.
    FolderWatch::Parts parts(bool newOnly = false) {
        FolderWatch::Parts p;
        p.root = tree.path("in");
        p.extensions = {"mpp", "xml"};
        p.settleSeconds = 2;
        p.newOnly = newOnly;
        p.excluded = {tree.path("in/done")};
        p.print = [this](const std::string& path) { printed.push_back(relative(path)); };
        p.lost = [this](const std::string& path, const std::string& reason) {
            lost.push_back(relative(path) + ": " + reason);
        };
        p.stopRequested = [this] { return stop; };
        return p;
    }

    // Cuts off "<tree>/in/" by its length, so "<tree>/in/sub/deep.xml" becomes "sub/deep.xml".
    // This relies on every reported path lying under the root.
    std::string relative(const std::string& path) const {
        return path.substr(tree.path("in/").size());
    }

    // Sets the clock before looking, since the watch reads the time through the lambda. The result
    // is the seconds until the next file is due, or nullopt when nothing waits.
    std::optional<double> lookAt(FolderWatch& watch, double at) {
        time = at;
        return watch.look([this] { return time; });
    }

    // Append mode makes the file grow, so its size, and with it the signature the settle is judged
    // on, changes.
    void append(const std::string& relativePath, const std::string& text) const {
        std::ofstream(tree.path(relativePath), std::ios::app) << text;
    }
};

TEST_F(FolderWatchTest, AFileWrittenInPiecesIsPrintedOnceItHasSettled) {
    tree.folder("in");
    FolderWatch watch(parts());
    ASSERT_TRUE(watch.start(time));
    tree.file("in/plan.mpp", "first part");
    // Seen at 100.5, so it is due at 102.5: 2.0 seconds away.
    EXPECT_EQ(lookAt(watch, 100.5), 2.0);
    append("in/plan.mpp", ", second part");
    EXPECT_EQ(lookAt(watch, 102.0), 2.0); // written since: waits again from now
    EXPECT_THAT(printed, IsEmpty());
    // The new deadline is 104.0, so 0.1 seconds remain; EXPECT_NEAR because 104.0 - 103.9 is not
    // exact in doubles.
    const std::optional<double> next = lookAt(watch, 103.9);
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(*next, 0.1, 1e-9);
    EXPECT_THAT(printed, IsEmpty());
    // Settling counts the boundary: at exactly 104.0 the file is due and printed, and nothing is
    // left waiting.
    EXPECT_EQ(lookAt(watch, 104.0), std::nullopt);
    EXPECT_THAT(printed, ElementsAre("plan.mpp"));
}

// Without newOnly, files there at the start print once settled. notes.txt has no taken extension,
// the dot file is not printed, and in/done is excluded.
TEST_F(FolderWatchTest, WhatIsPrintedAndWhen) {
    tree.file("in/old.mpp", "there at the start");
    tree.file("in/sub/deep.xml", "<Project/>");
    tree.file("in/notes.txt", "not a project file");
    tree.file("in/.partial.mpp", "a copying tool's hidden file");
    tree.file("in/done/moved.mpp", "an input moved away after its print");
    FolderWatch watch(parts());
    ASSERT_TRUE(watch.start(time));
    // At 102, two seconds after the start at 100, both starting files have settled.
    lookAt(watch, 102);
    EXPECT_THAT(printed, ElementsAre("old.mpp", "sub/deep.xml"));

    // Renamed in from a name the watch does not take: complete at once, printed once settled.
    tree.file("in/upload.tmp", "uploaded");
    lookAt(watch, 103);
    // The rename falls between looks; uploaded.mpp is first seen at 104 and is due at 106.
    std::filesystem::rename(tree.path("in/upload.tmp"), tree.path("in/uploaded.mpp"));
    lookAt(watch, 104);
    lookAt(watch, 106);
    EXPECT_THAT(printed, ElementsAre("old.mpp", "sub/deep.xml", "uploaded.mpp"));

    // Printed again when it changes, not before.
    lookAt(watch, 120);
    EXPECT_EQ(printed.size(), 3u);
    // The grown old.mpp is seen at 121 and due at 123.
    append("in/old.mpp", " and changed");
    lookAt(watch, 121);
    lookAt(watch, 123);
    EXPECT_THAT(printed, ElementsAre("old.mpp", "sub/deep.xml", "uploaded.mpp", "old.mpp"));
    EXPECT_THAT(lost, IsEmpty());
}

// gone.mpp is seen at 101 and would be due at 103, but it is removed first. The look reports it to
// `lost` with a reason, and returns nullopt since nothing waits.
TEST_F(FolderWatchTest, AFileRemovedWhileWaitingIsToldAndNotPrinted) {
    tree.folder("in");
    FolderWatch watch(parts());
    ASSERT_TRUE(watch.start(time));
    tree.file("in/gone.mpp", "half");
    lookAt(watch, 101);
    std::filesystem::remove(tree.path("in/gone.mpp"));
    EXPECT_EQ(lookAt(watch, 104), std::nullopt);
    EXPECT_THAT(printed, IsEmpty());
    EXPECT_THAT(lost, ElementsAre("gone.mpp: removed before it was complete"));
}

// old.mpp is left out at start; new.mpp is seen at 101 and prints at 103. After the append,
// old.mpp is seen at 104 and prints at 106.
TEST_F(FolderWatchTest, NewOnlyLeavesOutTheFilesThereAtTheStartUntilTheyChange) {
    tree.file("in/old.mpp", "there at the start");
    FolderWatch watch(parts(true));
    ASSERT_TRUE(watch.start(time));
    tree.file("in/new.mpp", "new");
    lookAt(watch, 101);
    lookAt(watch, 103);
    EXPECT_THAT(printed, ElementsAre("new.mpp"));
    append("in/old.mpp", " changed");
    lookAt(watch, 104);
    lookAt(watch, 106);
    EXPECT_THAT(printed, ElementsAre("new.mpp", "old.mpp"));
}

// Both files have settled by 103, but the print of a.mpp sets stop, and the look ends there
// without printing b.mpp.
TEST_F(FolderWatchTest, AStopRequestEndsTheLookAfterTheCurrentFile) {
    tree.file("in/a.mpp", "a");
    tree.file("in/b.mpp", "b");
    auto p = parts();
    p.print = [this](const std::string& path) {
        printed.push_back(relative(path));
        stop = true; // as SIGTERM during the first file
    };
    FolderWatch watch(p);
    ASSERT_TRUE(watch.start(time));
    lookAt(watch, 103);
    EXPECT_THAT(printed, ElementsAre("a.mpp"));
}

// Removing the root makes rootThere false after the next look; a watch whose root does not exist
// fails start.
TEST_F(FolderWatchTest, TheRootGoneEndsTheWatch) {
    tree.folder("in");
    FolderWatch watch(parts());
    ASSERT_TRUE(watch.start(time));
    std::filesystem::remove_all(tree.path("in"));
    lookAt(watch, 101);
    EXPECT_FALSE(watch.rootThere());
    FolderWatch notThere(parts());
    EXPECT_FALSE(notThere.start(time));
}

struct SettleCase {
    const char* name;
    // Looks: time, size (-1: gone); then whether the file is due at the end.
    std::vector<std::pair<double, int>> looks;
    double at;
    bool due;
};

class SettleTrackerTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleTrackerTest, DueOnlyOnceUnchangedForTheSettleTime) {
    // Settle time of 2 seconds; every signature uses the same 7, so only the size tells one form
    // from another.
    SettleTracker tracker(2);
    // A negative size is observed as nullopt, the file gone.
    for (const auto& [time, size] : GetParam().looks) {
        if (size < 0)
            tracker.observeOne("f", std::nullopt, time);
        else
            tracker.observeOne("f", SettleTracker::Signature{static_cast<unsigned>(size), 7}, time);
    }
    // The only file is "f", so one entry in due(at) means it is due.
    EXPECT_EQ(tracker.due(GetParam().at).size() == 1, GetParam().due);
}

// GrewMeanwhile changed at 1.5, so it is due at 3.5, not 3.0. GoneAndBack came back at 2, so it is
// due at 4, not 3.9. Gone never comes due.
INSTANTIATE_TEST_SUITE_P(
    Looks, SettleTrackerTest,
    ::testing::Values(SettleCase{"JustSeen", {{0, 10}}, 1.9, false},
                      SettleCase{"SettledExactly", {{0, 10}}, 2.0, true},
                      SettleCase{"GrewMeanwhile", {{0, 10}, {1.5, 20}}, 3.0, false},
                      SettleCase{"GrewThenSettled", {{0, 10}, {1.5, 20}}, 3.5, true},
                      SettleCase{"SameSizeLater", {{0, 10}, {1.5, 10}}, 2.0, true},
                      SettleCase{"Gone", {{0, 10}, {1, -1}}, 5.0, false},
                      SettleCase{"GoneAndBack", {{0, 10}, {1, -1}, {2, 10}}, 3.9, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Once handled, the same signature is never due again. A new second value counts as a new form,
// and the settle restarts from 11: due in 2.0 seconds, and due at 13.
TEST(SettleTrackerHandledTest, AHandledFileIsDueAgainOnlyInANewForm) {
    SettleTracker tracker(2);
    tracker.observeOne("f", SettleTracker::Signature{10, 1}, 0);
    ASSERT_EQ(tracker.due(2).size(), 1u);
    tracker.handled("f");
    EXPECT_TRUE(tracker.due(10).empty());
    EXPECT_EQ(tracker.nextDue(10), std::nullopt);
    tracker.observeOne("f", SettleTracker::Signature{10, 2}, 11); // touched: a new time
    EXPECT_EQ(tracker.nextDue(11), 2.0);
    EXPECT_EQ(tracker.due(13).size(), 1u);
}

} // namespace
