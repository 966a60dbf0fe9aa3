// The server's side of the wire protocol: well-formed requests are answered, anything else gets
// a failure answer and the server goes on, however the request is built.
#include "projectserver/RequestDispatcher.h"

#include "platform/posix/PosixKeyValueStore.h"
#include "platform/posix/ProtocolJson.h"
#include "projectserver/ProjectApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;

namespace {

std::string nested(char open, char close, std::size_t depth, const std::string& inner) {
    return std::string(depth, open) + inner + std::string(depth, close);
}

struct RequestCase {
    const char* name;
    std::string request;
    json id;           // the id the answer carries
    const char* error; // part of the failure, or null for a success
    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class RequestDispatcherTest : public ::testing::TestWithParam<RequestCase> {
protected:
    QTemporaryDir m_folder;
    PosixKeyValueStore m_store{std::filesystem::path(m_folder.path().toStdString()) / "registry"};
    RequestDispatcher m_dispatcher{std::make_shared<ProjectApplication>(m_store)};
};

} // namespace

TEST_P(RequestDispatcherTest, AnswersOrFailsCleanly) {
    const RequestCase& c = GetParam();
    const json answer = ProtocolJson::parse(m_dispatcher.answer(c.request));
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["id"], c.id);
    if (!c.error) {
        EXPECT_EQ(answer["ok"], true) << answer.dump();
        return;
    }
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos) << answer.dump();
    // Still serving.
    EXPECT_EQ(ProtocolJson::parse(m_dispatcher.answer(R"({"id":7,"op":"default"})"))["ok"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestDispatcherTest,
    ::testing::Values(
        RequestCase{"Default", R"({"id":3,"op":"default","object":0})", 3, nullptr},
        RequestCase{"NestedIdWithinTheLimit", R"({"id":[[1]],"op":"default"})",
                    json::parse("[[1]]"), nullptr},
        RequestCase{"NotJson", "{\"id\":", nullptr, "not valid JSON"},
        RequestCase{"UnknownOperation", R"({"id":4,"op":"dance"})", 4, "is not known"},
        RequestCase{"DeeplyNestedId",
                    "{\"id\":" + nested('[', ']', 1000000, "1") + ",\"op\":\"default\"}", nullptr,
                    "nests too deeply"},
        RequestCase{"DeeplyNestedArgument",
                    "{\"id\":5,\"op\":\"call\",\"member\":\"FilePrint\",\"args\":[" +
                        nested('[', ']', 100000, "") + "]}",
                    nullptr, "nests too deeply"},
        RequestCase{"ArgumentJustTooDeep",
                    "{\"id\":6,\"op\":\"call\",\"member\":\"FilePrint\",\"args\":[" +
                        nested('[', ']', ProtocolJson::MaxDepth - 1, "") + "]}",
                    nullptr, "nests too deeply"},
        RequestCase{"ArgumentAtTheLimit",
                    "{\"id\":6,\"op\":\"call\",\"member\":\"FilePrint\",\"args\":[" +
                        nested('[', ']', ProtocolJson::MaxDepth - 2, "") + "]}",
                    6, "Malformed value"}),
    [](const auto& p) { return std::string(p.param.name); });

struct DepthCase {
    const char* name;
    const char* text;
    int depth;
    friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
};

class ProtocolJsonDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ProtocolJsonDepthTest, CountsNestingOutsideStrings) {
    EXPECT_EQ(ProtocolJson::depth(GetParam().text), GetParam().depth);
}

INSTANTIATE_TEST_SUITE_P(Texts, ProtocolJsonDepthTest,
                         ::testing::Values(DepthCase{"Scalar", "12", 0},
                                           DepthCase{"Flat", "[1,{},[]]", 2},
                                           DepthCase{"BracketsInAString", R"(["[[[{{{"])", 1},
                                           DepthCase{"EscapedQuote", R"(["\"[[[", [1]])", 2},
                                           DepthCase{"UnbalancedClose", "]]]][[", 2}),
                         [](const auto& p) { return std::string(p.param.name); });
