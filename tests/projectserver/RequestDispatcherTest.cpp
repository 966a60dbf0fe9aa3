// The server's side of the wire protocol: well-formed requests are answered, anything else gets
// a failure answer and the server goes on, however the request is built.
#include "projectserver/RequestDispatcher.h"

#include "platform/posix/PosixKeyValueStore.h"
#include "platform/posix/ProtocolJson.h"
#include "projectserver/ProjectApplication.h"
#include "support/Corpus.h"
#include "support/PdfText.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;

namespace {

// Builds a string of depth opening characters, the inner text and depth closing characters without
// recursion, so the cases below can make very deep bodies cheaply; for example nested('[', ']', 2,
// "1") gives "[[1]]".
std::string nested(char open, char close, std::size_t depth, const std::string& inner) {
    return std::string(depth, open) + inner + std::string(depth, close);
}

// One request sent to the dispatcher and what its answer must show; PrintTo makes the test
// framework print only the case name, so a failing case with a million brackets is not printed
// whole.
struct RequestCase {
    const char* name;
    // The raw text of one request, which need not be valid JSON.
    std::string request;
    json id;           // the id the answer carries
    const char* error; // part of the failure, or null for a success
    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

// Members are built in declaration order, which this order needs: the temporary folder exists
// before the store is placed in it, and the store exists before the application built on it is
// handed to the dispatcher. Each test gets a fresh folder, store and dispatcher.
class RequestDispatcherTest : public ::testing::TestWithParam<RequestCase> {
protected:
    QTemporaryDir m_folder;
    PosixKeyValueStore m_store{std::filesystem::path(m_folder.path().toStdString()) / "registry"};
    RequestDispatcher m_dispatcher{std::make_shared<ProjectApplication>(m_store)};
};

} // namespace

TEST_P(RequestDispatcherTest, AnswersOrFailsCleanly) {
    const RequestCase& c = GetParam();
    // The dispatcher takes the raw request text and returns the answer as text, which is parsed
    // here the same way a client would parse it.
    const json answer = ProtocolJson::parse(m_dispatcher.answer(c.request));
    // Stops the test here so that the field lookups below are never done on an answer that is not
    // an object.
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["id"], c.id);
    if (!c.error) {
        // Passing the dump to the stream prints the whole answer when the check fails.
        EXPECT_EQ(answer["ok"], true) << answer.dump();
        return;
    }
    EXPECT_EQ(answer["ok"], false);
    // The expected fragment only has to appear somewhere in the error text; find returns npos when
    // it is missing.
    EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos) << answer.dump();
    // Still serving.
    EXPECT_EQ(ProtocolJson::parse(m_dispatcher.answer(R"({"id":7,"op":"default"})"))["ok"], true);
}

// The depth cases count levels the way ProtocolJson::depth does, with the request object and the
// args array adding two levels. With MaxDepth - 1 nested arrays the body is MaxDepth + 1 deep, so
// it is refused while parsing and no id is read, which leaves a null id. With MaxDepth - 2 arrays
// the body is exactly MaxDepth deep, so it is parsed, id 6 comes back, and the failure comes later
// from FilePrint. A request that is not valid JSON also has a null id.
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

// A text and the nesting depth that ProtocolJson::depth must report for it.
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

// "BracketsInAString" shows that brackets inside a quoted string are not counted. "EscapedQuote"
// shows that an escaped quote does not end the string, so only the outer array and [1] count,
// giving 2. "UnbalancedClose" shows that closing brackets with nothing open do not cancel the two
// opening brackets after them.
INSTANTIATE_TEST_SUITE_P(Texts, ProtocolJsonDepthTest,
                         ::testing::Values(DepthCase{"Scalar", "12", 0},
                                           DepthCase{"Flat", "[1,{},[]]", 2},
                                           DepthCase{"BracketsInAString", R"(["[[[{{{"])", 1},
                                           DepthCase{"EscapedQuote", R"(["\"[[[", [1]])", 2},
                                           DepthCase{"UnbalancedClose", "]]]][[", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

namespace {

// One page-setup scenario: the requests sent after the file is opened and the printer is chosen,
// then the page size and the first page's number text expected in the printed PDF.
struct SetupCase {
    const char* name;
    std::string calls; // requests before FilePrint, one a line
    const char* error; // part of the failure of the last, or null
    const char* pageSize;
    const char* firstPage; // the text of the first page's number
};

void PrintTo(const SetupCase& c, std::ostream* os) {
    *os << c.name;
}

// Same fixture layout as RequestDispatcherTest; the declaration order matters for the same reason.
class PageSetupThroughTheProtocol : public ::testing::TestWithParam<SetupCase> {
protected:
    QTemporaryDir m_folder;
    PosixKeyValueStore m_store{std::filesystem::path(m_folder.path().toStdString()) / "registry"};
    RequestDispatcher m_dispatcher{std::make_shared<ProjectApplication>(m_store)};
};

} // namespace

// FilePageSetupPage and FilePageSetupView as Project documents them, sent over the wire: the paper,
// its orientation and the first page's number reach the PDF; bad values fail, naming the parameter,
// and leave the setup as it was.
TEST_P(PageSetupThroughTheProtocol, SetsUpThePagesFilePrintPrints) {
    // Skips the test when the corpus files are not available.
    SKIP_WITHOUT_CORPUS();
    const SetupCase& c = GetParam();
    // The PDF is written inside this case's own temporary folder, so each case checks the output
    // of its own print.
    const std::string pdf = m_folder.path().toStdString() + "/plan.pdf";
    // These values are written into the store the application was built on before anything is
    // printed, so the print that follows can find them.
    m_store.writeStrings("Software\\Veskari PDF Writer",
                         {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    // Sends a call request with no positional arguments and id 1. named is the comma-separated
    // inside of the named list, each entry a two-element array such as ["Name","x"].
    auto call = [&](const std::string& member, const std::string& named) {
        return ProtocolJson::parse(m_dispatcher.answer(R"({"id":1,"op":"call","member":")" +
                                                       member + R"(","args":[],"named":[)" + named +
                                                       "]}"));
    };
    // Dumping the path as a JSON string quotes and escapes it before it is put into the request.
    ASSERT_EQ(call("FileOpen", "[\"Name\"," +
                                   json(corpus::path("task-links-project2013-mspdi.xml")).dump() +
                                   "]")["ok"],
              true);
    // Chooses the printer by passing its name as the only positional argument.
    ASSERT_EQ(
        ProtocolJson::parse(m_dispatcher.answer(
            R"({"id":2,"op":"call","member":"FilePrintSetup","args":["Veskari PDF Writer"]})"))
            ["ok"],
        true);
    // Sends each line of calls as its own request and keeps only the last answer. When there is no
    // newline, end is npos, substr takes the rest, and start jumps to the end. For "a\nb", "a" is
    // sent, start becomes 2, then "b" is sent. When calls is empty the loop never runs and last
    // stays null.
    json last;
    std::size_t start = 0;
    while (start < c.calls.size()) {
        const std::size_t end = c.calls.find('\n', start);
        last = ProtocolJson::parse(m_dispatcher.answer(c.calls.substr(start, end - start)));
        start = end == std::string::npos ? c.calls.size() : end + 1;
    }
    // Only the last answer is checked; in "FirstPageNumberAuto" the first answer is not looked at.
    if (c.error) {
        EXPECT_EQ(last["ok"], false);
        EXPECT_NE(last["error"].get<std::string>().find(c.error), std::string::npos) << last.dump();
    } else if (!c.calls.empty()) {
        EXPECT_EQ(last["ok"], true) << last.dump();
    }
    // The print happens in the failure cases too. There the expected size and page text are the
    // defaults, which shows that a refused call left the setup as it was.
    ASSERT_EQ(call("FilePrint", "")["ok"], true);
    EXPECT_EQ(pdfPageSize(QString::fromStdString(pdf)), c.pageSize);
    EXPECT_TRUE(pdfText(QString::fromStdString(pdf)).contains(QString::fromLatin1(c.firstPage)))
        << c.firstPage;
}

// In "LetterByPlace", {"omitted":null} fills the positional slots that are skipped, so false lands
// in the second slot and {"i32":1} in the sixth. "FirstPageNumberAuto" sets 3 and then "Auto", and
// expects the numbering of "None" again.
INSTANTIATE_TEST_SUITE_P(
    Calls, PageSetupThroughTheProtocol,
    ::testing::Values(
        SetupCase{"None", "", nullptr, "842 x 595", "Page 1 of 1"},
        SetupCase{
            "PortraitA3",
            R"({"id":3,"op":"call","member":"FilePageSetupPage","args":[],"named":[["Portrait",true],["PaperSize",{"i32":8}]]})",
            nullptr, "842 x 1191", "Page 1 of 1"},
        SetupCase{
            "LetterByPlace",
            R"({"id":3,"op":"call","member":"FilePageSetupPage","args":[{"omitted":null},false,{"omitted":null},{"omitted":null},{"omitted":null},{"i32":1}]})",
            nullptr, "792 x 612", "Page 1 of 1"},
        SetupCase{
            "FirstPageNumber",
            R"({"id":3,"op":"call","member":"FilePageSetupPage","args":[],"named":[["FirstPageNumber","3"]]})",
            nullptr, "842 x 595", "Page 3 of 3"},
        SetupCase{
            "FirstPageNumberAuto",
            R"({"id":3,"op":"call","member":"FilePageSetupPage","args":[],"named":[["FirstPageNumber","3"]]})"
            "\n"
            R"({"id":4,"op":"call","member":"FilePageSetupPage","args":[],"named":[["FirstPageNumber","Auto"]]})",
            nullptr, "842 x 595", "Page 1 of 1"},
        SetupCase{
            "View",
            R"({"id":3,"op":"call","member":"FilePageSetupView","args":[],"named":[["RepeatColumns",{"i16":3}],["PrintBlankPages",true],["BestPageFitTimescale",false]]})",
            nullptr, "842 x 595", "Page 1 of 1"},
        SetupCase{
            "UnknownPaper",
            R"({"id":3,"op":"call","member":"FilePageSetupPage","args":[],"named":[["Portrait",true],["PaperSize",{"i32":99}]]})",
            "PaperSize 99", "842 x 595", "Page 1 of 1"},
        SetupCase{
            "ScaleOutOfRange",
            R"({"id":3,"op":"call","member":"FilePageSetupPage","args":[],"named":[["PercentScale",{"i16":501}]]})",
            "between 1 and 500", "842 x 595", "Page 1 of 1"},
        SetupCase{"NoArgumentsWouldShowADialog",
                  R"({"id":3,"op":"call","member":"FilePageSetupView","args":[]})", "dialog",
                  "842 x 595", "Page 1 of 1"},
        SetupCase{
            "UnknownParameter",
            R"({"id":3,"op":"call","member":"FilePageSetupView","args":[],"named":[["Landscape",true]]})",
            "no parameter \"Landscape\"", "842 x 595", "Page 1 of 1"}),
    [](const auto& p) { return std::string(p.param.name); });
