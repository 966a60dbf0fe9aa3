// The environment a server process starts with: a private runtime folder where the client has
// none it can use, the client's own otherwise; and the real moves and notices of the platform.
#include "platform/posix/ServerEnvironment.h"
#include "platform/FileMove.h"
#include "platform/FolderNotices.h"
#include "platform/PlatformServices.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::Contains;
using ::testing::Not;

// Returns the value of the first XDG_RUNTIME_DIR= entry, cutting off its 16-character prefix; the
// result is empty when the environment has no such entry.
std::string runtimeOf(const ServerEnvironment& environment) {
    for (const std::string& entry : environment.entries())
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0)
            return entry.substr(16);
    return {};
}

// One setting of the client's runtime folder, and whether the server's environment should keep it
// as given.
struct RuntimeCase {
    const char* name;
    // A value that begins with '/' names a path inside the temporary tree, with that slash dropped
    // when the path is built; any other value is passed on as it stands, as a relative path.
    const char* runtime; // relative to the tree; nullptr: unset
    unsigned mode;       // of that folder in the tree; 0: not made
    // True when the server gets the client's folder unchanged; false when it should get the
    // private folder under TMPDIR instead.
    bool kept;
};

class ServerEnvironmentTest : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(ServerEnvironmentTest, GivesThePrivateRuntimeFolderOnlyWhenTheClientHasNoneToUse) {
    const RuntimeCase& c = GetParam();
    TempTree tree;
    tree.folder("tmp");
    // HOME should pass through untouched, and TMPDIR points into the tree so that any private
    // runtime folder is made there and removed with the tree.
    std::vector<std::string> entries = {"HOME=/home/x", "TMPDIR=" + tree.path("tmp")};
    std::string given;
    if (c.runtime) {
        // For example "/run" becomes tree.path("run"), while "run" stays the relative text "run".
        given = c.runtime[0] == '/' ? tree.path(c.runtime + 1) : c.runtime;
        // Only a tree path with a nonzero mode is created, so "/gone/x" in the Missing case never
        // exists.
        if (c.runtime[0] == '/' && c.mode != 0) {
            tree.folder(c.runtime + 1);
            tree.mode(c.runtime + 1, c.mode);
        }
        entries.push_back("XDG_RUNTIME_DIR=" + given);
    }
    ServerEnvironment environment(entries);
    EXPECT_THAT(environment.entries(), Contains("HOME=/home/x"));
    const std::string runtime = runtimeOf(environment);
    // A kept folder needs no further checks: no private folder is expected to be made.
    if (c.kept) {
        EXPECT_EQ(runtime, given);
        return;
    }
    // The private folder is named after the user id under TMPDIR; a uid of 1000 gives
    // tmp/tandorel-runtime-1000.
    EXPECT_EQ(runtime, tree.path("tmp/tandorel-runtime-" + std::to_string(::getuid())));
    struct stat status {};
    // lstat does not follow a symbolic link, so a link standing at that name is not taken for the
    // folder it points to.
    ASSERT_EQ(::lstat(runtime.c_str(), &status), 0);
    // Only the permission bits are compared: the owner alone may read, write and enter.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Once made, the same folder serves every later server.
    EXPECT_EQ(runtimeOf(ServerEnvironment(entries)), runtime);
}

// Unset, relative, missing and open-to-others all fall back to the private folder; only an
// existing folder with mode 0700 is kept.
INSTANTIATE_TEST_SUITE_P(Runtime, ServerEnvironmentTest,
                         ::testing::Values(RuntimeCase{"Unset", nullptr, 0, false},
                                           RuntimeCase{"Relative", "run", 0, false},
                                           RuntimeCase{"Missing", "/gone/x", 0, false},
                                           RuntimeCase{"OpenToOthers", "/run", 0755, false},
                                           RuntimeCase{"Private", "/run", 0700, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A plain file already holding the expected name does not make the call fail: another folder is
// made whose path starts with the same prefix, and it is a real directory with mode 0700.
TEST(ServerEnvironmentFolderTest, ATakenNameGetsAFolderOfItsOwnBesideIt) {
    TempTree tree;
    tree.file("tandorel-runtime-" + std::to_string(::getuid()), "a file of that name");
    const auto folder = ServerEnvironment::privateRuntimeFolder(tree.root());
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->rfind(tree.path("tandorel-runtime-"), 0), 0u);
    struct stat status {};
    ASSERT_EQ(::lstat(folder->c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A taken target gives TargetExists and leaves both files; a free target moves the file so the
// source is gone; a missing source gives Failed with an error text; and b keeps its content
// throughout.
TEST(FileMoveTest, MovesButNeverReplaces) {
    TempTree tree;
    tree.file("a", "a");
    tree.file("b", "b");
    std::string error;
    EXPECT_EQ(platform::moveWithoutReplacing(tree.path("a"), tree.path("b"), error),
              platform::MoveResult::TargetExists);
    EXPECT_EQ(platform::moveWithoutReplacing(tree.path("a"), tree.path("c"), error),
              platform::MoveResult::Moved);
    EXPECT_EQ(::access(tree.path("a").c_str(), F_OK), -1);
    EXPECT_EQ(platform::moveWithoutReplacing(tree.path("gone"), tree.path("d"), error),
              platform::MoveResult::Failed);
    EXPECT_FALSE(error.empty());
    std::ifstream b(tree.path("b"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(b)), {}), "b");
}

// drain returns false while nothing is queued, watch refuses a folder that doesn't exist, and one
// written file makes the descriptor readable and drain true exactly once.
TEST(InotifyFolderNoticesTest, TellsOfAFileWrittenInAWatchedFolder) {
    TempTree tree;
    tree.folder("in");
    const auto notices = platform::createFolderNotices();
    ASSERT_TRUE(notices);
    EXPECT_FALSE(notices->drain());
    ASSERT_TRUE(notices->watch(tree.path("in")));
    EXPECT_FALSE(notices->watch(tree.path("missing")));
    tree.file("in/plan.mpp", "x");
    pollfd readable{notices->descriptor(), POLLIN, 0};
    // The notice is queued when the write returns: no waiting.
    ASSERT_EQ(::poll(&readable, 1, 0), 1);
    EXPECT_TRUE(notices->drain());
    EXPECT_FALSE(notices->drain());
}

} // namespace
