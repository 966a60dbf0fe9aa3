/*
 * Tests MSProject1 against a RecordingAutomationServer whose calls show up as text in a CallLog
 * and whose failures map can make a named call fail. The cases cover telling a genuine running
 * instance from anything else, stopping nothing when nothing runs, the exact calls made to open a
 * file read-only, and failures passed to the caller as AutomationError.
 */
#include "printing/MSProject1.h"

#include "support/RecordingAutomationServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

struct RunningCase {
    const char* name;
    // What the server reports as its running instance; nullopt when none is running.
    std::optional<Variant> instance;
    bool running;
    friend void PrintTo(const RunningCase& c, std::ostream* os) {
        *os << (c.instance ? c.instance->describe() : "nothing running");
    }
};

class IsProjectRunningTest : public ::testing::TestWithParam<RunningCase> {};

// Only text exactly equal to the application's name counts: other letter case, a longer name or a
// value that isn't text does not.
TEST_P(IsProjectRunningTest, OnlyAGenuineInstanceCounts) {
    CallLog log;
    RecordingAutomationServer server(log);
    server.runningInstance = GetParam().instance;
    EXPECT_EQ(MSProject1(server).IsProjectRunning(), GetParam().running);
}

INSTANTIATE_TEST_SUITE_P(
    Instances, IsProjectRunningTest,
    ::testing::Values(RunningCase{"NothingRunning", std::nullopt, false},
                      RunningCase{"Genuine", Variant("Microsoft Project"), true},
                      RunningCase{"OtherCase", Variant("microsoft project"), false},
                      RunningCase{"OtherName", Variant("Microsoft Project 2021"), false},
                      RunningCase{"NotText", Variant(std::int32_t{7}), false}),
    [](const auto& p) { return std::string(p.param.name); });

// With nothing running, StopForOpenProject returns false and never calls the question callback.
TEST(MSProject1Test, NotRunningStopsNothingAndAsksNothing) {
    CallLog log;
    RecordingAutomationServer server(log);
    bool asked = false;
    EXPECT_FALSE(MSProject1(server).StopForOpenProject([&](const std::string&) {
        asked = true;
        return false;
    }));
    EXPECT_FALSE(asked);
}

// The expected log: create the object, take its Application, then call FileOpen on it with the
// path and ReadOnly True as named arguments.
TEST(MSProject1Test, OpensWithTheTwoNamedArgumentsOnTheApplicationObject) {
    CallLog log;
    RecordingAutomationServer server(log);
    const auto instance = MSProject1(server).OpenProjectReadOnly("C:\\Plans\\a.mpp");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(
        log.entries,
        (std::vector<std::string>{
            "create MSProject.Application", "project1.Application",
            "application1.FileOpen(name:=String \"C:\\Plans\\a.mpp\", ReadOnly:=Boolean True)"}));
}

TEST(MSProject1Test, AFailureToCreateOrOpenGoesToTheCaller) {
    CallLog log;
    RecordingAutomationServer server(log);
    // A failure keyed "create" makes object creation fail, so the open throws before any file is
    // opened.
    server.failures["create"] = "ActiveX component can't create object";
    EXPECT_THROW(MSProject1(server).OpenProjectReadOnly("C:\\a.mpp"), AutomationError);
    // The failure map is replaced, so creation now succeeds and FileOpen fails; its message must
    // reach what() unchanged.
    server.failures = {{"application1.FileOpen", "Not a project file"}};
    try {
        MSProject1(server).OpenProjectReadOnly("C:\\a.mpp");
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_STREQ(e.what(), "Not a project file");
    }
}

} // namespace
