// COM late binding against our recording test server (tests/win32/server), registered in this
// Wine prefix under "Tandorel.TestProject".
#include "platform/AutomationServer.h"
#include "platform/PlatformServices.h"
#include "platform/win32/WindowsApi.h"
#include "printing/MSProject1.h"
#include "printing/PrintPageSetup.h"
#include "server/TestServerControl.h"

#include <gtest/gtest.h>

namespace {

// Comes from the TANDOREL_TEST_SERVER_PROGID macro; every test that creates or finds the test
// server by name uses it.
const std::string kProgId = TANDOREL_TEST_SERVER_PROGID;

class ComAutomationTest : public ::testing::Test {
protected:
    // Clearing the server's log first means each expected log starts with this test's own calls.
    void SetUp() override { testServerClearLog(); }
    // Revoking the running registration after each test keeps one test's running instance from
    // being found by the next.
    void TearDown() override { testServerRevokeRunning(); }

    static std::string log() { return testServerLog(); }

    // The failure of `action`, which must fail with an AutomationError.
    template <typename Action> static AutomationError failureOf(Action action) {
        try {
            action();
        } catch (const AutomationError& error) {
            return error;
        }
        // ADD_FAILURE is used rather than FAIL, because FAIL returns from a function that has a
        // value to return. The empty Other error lets the caller's checks go on.
        ADD_FAILURE() << "no AutomationError";
        return AutomationError(AutomationError::Kind::Other, "");
    }

    // A new platform automation server for each test, so every call goes through COM to the
    // registered test server.
    std::unique_ptr<AutomationServer> m_server = platform::createAutomationServer("");
};

TEST_F(ComAutomationTest, PrintsOneFileWithTheCallsAndArgumentsProjectExpects) {
    auto instance = m_server->createObject(kProgId);
    auto application = instance->getProperty("Application").toObject();
    const Variant opened = application->call(
        "FileOpen", {}, {{"name", "C:\\Pläne\\Site Plan.mpp"}, {"ReadOnly", true}});
    application->call("FilePrintSetup", {"Veskari PDF Writer"});
    // FilePrint gets eleven positional arguments: the first ten are left out and the eleventh is
    // false.
    std::vector<Variant> printArguments(10, Variant::omitted());
    printArguments.emplace_back(false);
    application->call("FilePrint", printArguments);
    // std::int16_t reaches the server as VT_I2, as the last log line shows.
    instance->call("quit", {std::int16_t(0)});

    EXPECT_EQ(opened, Variant(true));
    // This is how the log shows an omitted argument. Since arguments are logged last to first,
    // FilePrint's ten omitted ones come after its False.
    const std::string omitted = ", VT_ERROR 0x80020004";
    std::string tenOmitted;
    for (int i = 0; i < 10; ++i)
        tenOmitted += omitted;
    // IDispatch gets its arguments last to first: named ones first, each beside its identifier.
    EXPECT_EQ(log(),
              "instance1 created\n"
              "instance1 GetIDsOfNames Application -> 1\n"
              "instance1 Invoke 1 get [] named []\n"
              "instance1.Application GetIDsOfNames FileOpen name ReadOnly -> 2 0 1\n"
              "instance1.Application Invoke 2 method [VT_BOOL True, VT_BSTR \"C:\\Pläne\\Site "
              "Plan.mpp\"] named [1, 0]\n"
              "instance1.Application GetIDsOfNames FilePrintSetup -> 3\n"
              "instance1.Application Invoke 3 method [VT_BSTR \"Veskari PDF Writer\"] named []\n"
              "instance1.Application GetIDsOfNames FilePrint -> 4\n"
              "instance1.Application Invoke 4 method [VT_BOOL False" +
                  tenOmitted +
                  "] named []\n"
                  "instance1 GetIDsOfNames quit -> 5\n"
                  "instance1 Invoke 5 method [VT_I2 0] named []\n");
}

// The page setup of an unattended run reaches Project as FilePageSetupPage's named arguments,
// and the dates as FilePrint's FromDate in its place.
TEST_F(ComAutomationTest, PassesThePageSetupAsNamedArguments) {
    PrintPageSetup setup;
    setup.portrait = true;
    setup.pagesWide = 2;
    setup.paperSize = PrintPageSetup::paperSizeOf("a3", "--paper");
    setup.fromDate = PrintPageSetup::dateOf("2024-03-04", "--from");
    auto instance = m_server->createObject(kProgId);
    auto application = instance->getProperty("Application").toObject();
    // Cleared after the Application lookup, so the expected log begins at FilePageSetupPage.
    testServerClearLog();
    // Names resolve in the order Portrait, PagesWide, PaperSize (DISPIDs 1 4 5) and arrive
    // reversed: PaperSize VT_I4 8, PagesWide VT_I2 2, Portrait True.
    application->call("FilePageSetupPage", {}, setup.pageArguments());
    // Read back to front, the log gives five omitted arguments, the from date as VT_R8, four
    // omitted, then false. The date is therefore the sixth of eleven positional arguments.
    application->call("FilePrint", setup.printArguments());

    const std::string omitted = ", VT_ERROR 0x80020004";
    auto times = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += omitted;
        return text;
    };
    EXPECT_EQ(log(), "instance1.Application GetIDsOfNames FilePageSetupPage Portrait PagesWide "
                     "PaperSize -> 6 1 4 5\n"
                     "instance1.Application Invoke 6 method [VT_I4 8, VT_I2 2, VT_BOOL True] "
                     "named [5, 4, 1]\n"
                     "instance1.Application GetIDsOfNames FilePrint -> 4\n"
                     "instance1.Application Invoke 4 method [VT_BOOL False" +
                         times(4) + ", VT_R8 45355" + times(5) + "] named []\n");
}

TEST_F(ComAutomationTest, ViewApplyPassesTheViewAsTheNamedArgumentName) {
    auto instance = m_server->createObject(kProgId);
    auto application = instance->getProperty("Application").toObject();
    // ViewApply's only named argument, Name, gets DISPID 0, and the call's result comes back as
    // true.
    EXPECT_EQ(application->call("ViewApply", {}, {{"Name", "Tracking Gantt"}}), Variant(true));
    EXPECT_EQ(log(), "instance1 created\n"
                     "instance1 GetIDsOfNames Application -> 1\n"
                     "instance1 Invoke 1 get [] named []\n"
                     "instance1.Application GetIDsOfNames ViewApply Name -> 8 0\n"
                     "instance1.Application Invoke 8 method [VT_BSTR \"Tracking Gantt\"] named "
                     "[0]\n");
}

TEST_F(ComAutomationTest, AViewProjectDoesNotKnowFailsWithProjectsDescription) {
    auto instance = m_server->createObject(kProgId);
    auto application = instance->getProperty("Application").toObject();
    // Arms the next ViewApply to fail with that description and E_FAIL; the last argument is the
    // deferred flag, off here.
    testServerFailNext(L"ViewApply", L"The argument value is not valid.", E_FAIL, 0);
    try {
        application->call("ViewApply", {}, {{"Name", "Trackin Gantt"}});
        // Reached only when the call did not throw.
        FAIL() << "no failure";
    } catch (const AutomationError& error) {
        // The description need only appear inside the message, which may carry more text.
        EXPECT_NE(std::string(error.what()).find("The argument value is not valid."),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ComAutomationTest, EveryCreationIsANewInstance) {
    auto first = m_server->createObject(kProgId);
    auto second = m_server->createObject(kProgId);
    // Distinct objects and two creation lines show that no instance is reused.
    EXPECT_NE(first, second);
    EXPECT_EQ(log(), "instance1 created\ninstance2 created\n");
}

TEST_F(ComAutomationTest, ReadsTheDefaultPropertyAsDispidValue) {
    auto instance = m_server->createObject(kProgId);
    EXPECT_EQ(instance->defaultValue(), Variant("Microsoft Project"));
    // There is no GetIDsOfNames line, because the default property is read straight as DISPID 0.
    EXPECT_EQ(log(), "instance1 created\ninstance1 Invoke 0 get [] named []\n");
}

// One scripted server failure: its description (empty for none), its HRESULT, the deferred flag,
// and the message the call is expected to give.
struct RaisedException {
    const wchar_t* description;
    long scode;
    bool deferred;
    std::string expected;
};

class ComExceptionTest : public ComAutomationTest,
                         public ::testing::WithParamInterface<RaisedException> {};

TEST_P(ComExceptionTest, TurnsTheServersExceptionIntoTheFailuresDescription) {
    const RaisedException& raised = GetParam();
    auto application = m_server->createObject(kProgId)->getProperty("Application").toObject();
    testServerFailNext(L"FileOpen", raised.description, raised.scode, raised.deferred);

    const AutomationError error = failureOf([&] {
        application->call("FileOpen", {}, {{"name", "C:\\x.mpp"}, {"ReadOnly", true}});
    });
    EXPECT_EQ(error.kind(), AutomationError::Kind::Other);
    const std::string description = error.what();
    // A non-empty description must be the whole message. For an empty one, the message needs text
    // before " (0x80070005)" and must not begin with "Automation error".
    if (raised.description[0])
        EXPECT_EQ(description, raised.expected);
    else // the system's own words, which differ between Windows and Wine, and the code
        EXPECT_TRUE(description.size() > raised.expected.size() + 1 &&
                    description.ends_with(" " + raised.expected) &&
                    !description.starts_with("Automation error"))
            << description;
    // The next call goes through again.
    EXPECT_EQ(application->call("FilePrintSetup", {"P"}), Variant(true));
}

// Three cases: a plain description, one delivered with the deferred flag set, and an access-denied
// failure with no description.
INSTANTIATE_TEST_SUITE_P(
    Raised, ComExceptionTest,
    ::testing::Values(RaisedException{L"The file C:\\x.mpp is not a project file.", E_FAIL, false,
                                      "The file C:\\x.mpp is not a project file."},
                      RaisedException{L"Filled in later.", E_FAIL, true, "Filled in later."},
                      RaisedException{L"", E_ACCESSDENIED, false, "(0x80070005)"}));

TEST_F(ComAutomationTest, NamesTheMemberOrArgumentTheServerDoesNotKnow) {
    auto instance = m_server->createObject(kProgId);
    // An unknown member and an unknown named argument each name what was not found; the second
    // also names its member.
    EXPECT_EQ(std::string(failureOf([&] { instance->call("Nope", {}); }).what()),
              "Object doesn't support this property or method: Nope");
    EXPECT_EQ(std::string(failureOf([&] {
                              instance->call("FileOpen", {}, {{"Title", "x"}});
                          }).what()),
              "Named argument not found: Title of FileOpen");
}

TEST_F(ComAutomationTest, RefusesTextThatIsNotUtf8BeforeCallingTheServer) {
    auto application = m_server->createObject(kProgId)->getProperty("Application").toObject();
    // Cleared after the Application lookup, so any Invoke in the log could only be FilePrintSetup.
    testServerClearLog();
    // A 0xFF byte never occurs in valid UTF-8, so this text must be refused.
    const AutomationError error =
        failureOf([&] { application->call("FilePrintSetup", {"Printer \xFF"}); });
    EXPECT_EQ(error.kind(), AutomationError::Kind::Other);
    EXPECT_NE(std::string(error.what()).find("FilePrintSetup"), std::string::npos) << error.what();
    // No Invoke line: the text was refused before the call reached the server.
    EXPECT_EQ(log().find("Invoke"), std::string::npos) << log();
}

// Maps progId to clsid under Software\Classes in both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
void registerProgId(const wchar_t* progId, const wchar_t* clsid) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const std::wstring key = std::wstring(L"Software\\Classes\\") + progId + L"\\CLSID";
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                                  nullptr),
                  ERROR_SUCCESS);
        // The size counts the terminating wide zero: a 38-character CLSID text takes 39 wchar_t,
        // which is 78 bytes where wchar_t has two.
        RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid),
                       static_cast<DWORD>((wcslen(clsid) + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
    }
}

TEST_F(ComAutomationTest, TellsAServerThatIsNotRegistered) {
    // One name unknown altogether, one that names a class nobody registered.
    registerProgId(L"Tandorel.Orphan", L"{0E6B3A52-1C1D-4F0B-8E61-5B0A6C7D2F90}");
    // Each failure must be NotRegistered and must name the ProgID asked for.
    for (const std::string progId : {"Tandorel.NoSuchServer", "Tandorel.Orphan"}) {
        SCOPED_TRACE(progId);
        const AutomationError created = failureOf([&] { m_server->createObject(progId); });
        EXPECT_EQ(created.kind(), AutomationError::Kind::NotRegistered);
        EXPECT_NE(std::string(created.what()).find(progId), std::string::npos) << created.what();
    }
    // Looking up a running instance of an unknown name fails as NotRegistered, not NotRunning.
    EXPECT_EQ(failureOf([&] { m_server->getActiveObject("Tandorel.NoSuchServer"); }).kind(),
              AutomationError::Kind::NotRegistered);
}

TEST_F(ComAutomationTest, FindsTheRunningInstanceInTheRunningObjectTable) {
    ASSERT_EQ(testServerRegisterRunning(L"Microsoft Project"), S_OK);
    auto running = m_server->getActiveObject(kProgId);
    EXPECT_EQ(running->defaultValue(), Variant("Microsoft Project"));
    // Only the default-property read appears: attaching to the running instance creates nothing,
    // and the log names it "running".
    EXPECT_EQ(log(), "running Invoke 0 get [] named []\n");
}

TEST_F(ComAutomationTest, TellsThatNoInstanceIsRunning) {
    ASSERT_EQ(testServerRegisterRunning(L"Microsoft Project"), S_OK);
    // Registered then revoked, so the name is known but nothing runs. The lookup fails as
    // NotRunning, with the ProgID in the message.
    testServerRevokeRunning();
    const AutomationError error = failureOf([&] { m_server->getActiveObject(kProgId); });
    EXPECT_EQ(error.kind(), AutomationError::Kind::NotRunning);
    EXPECT_NE(std::string(error.what()).find(kProgId), std::string::npos) << error.what();
}

// The program's own procedures, on the test server registered in this private Wine prefix under
// Project's identifier.
class MSProject1OnComTest : public ComAutomationTest {
protected:
    void SetUp() override {
        // Base SetUp runs first, so the log is cleared before anything else; then
        // MSProject.Application resolves to the test server's class.
        ComAutomationTest::SetUp();
        registerProgId(L"MSProject.Application", TANDOREL_TEST_SERVER_CLSID_TEXT);
    }
};

TEST_F(MSProject1OnComTest, OpenProjectReadOnlyMakesTheCallsProjectExpects) {
    MSProject1 project(*m_server);
    auto instance = project.OpenProjectReadOnly("C:\\Plans\\Site Plan.mpp");
    ASSERT_NE(instance, nullptr);
    instance->call("quit", {std::int16_t(0)});
    // OpenProjectReadOnly makes exactly the create, Application and FileOpen calls, with ReadOnly
    // true; quit is the test's own call.
    EXPECT_EQ(log(), "instance1 created\n"
                     "instance1 GetIDsOfNames Application -> 1\n"
                     "instance1 Invoke 1 get [] named []\n"
                     "instance1.Application GetIDsOfNames FileOpen name ReadOnly -> 2 0 1\n"
                     "instance1.Application Invoke 2 method [VT_BOOL True, VT_BSTR "
                     "\"C:\\Plans\\Site Plan.mpp\"] named [1, 0]\n"
                     "instance1 GetIDsOfNames quit -> 5\n"
                     "instance1 Invoke 5 method [VT_I2 0] named []\n");
}

TEST_F(MSProject1OnComTest, IsProjectRunningOnlyForAGenuineRunningInstance) {
    MSProject1 project(*m_server);
    EXPECT_FALSE(project.IsProjectRunning());
    ASSERT_EQ(testServerRegisterRunning(L"Microsoft Project 2019"), S_OK);
    // A running instance whose default property reads "Microsoft Project 2019" does not count;
    // only "Microsoft Project" does.
    EXPECT_FALSE(project.IsProjectRunning());
    ASSERT_EQ(testServerRegisterRunning(L"Microsoft Project"), S_OK);
    EXPECT_TRUE(project.IsProjectRunning());
    int asked = 0;
    // The callback is asked once and answers false, and StopForOpenProject still gives true.
    EXPECT_TRUE(project.StopForOpenProject([&](const std::string&) {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
}

TEST_F(MSProject1OnComTest, AFileProjectCannotOpenFailsWithTheServersDescription) {
    MSProject1 project(*m_server);
    // The deferred flag is set here, and the description must still reach the error that
    // OpenProjectReadOnly throws.
    testServerFailNext(L"FileOpen", L"The file is not a project file.", E_FAIL, 1);
    const AutomationError error =
        failureOf([&] { project.OpenProjectReadOnly("C:\\Plans\\notes.txt"); });
    EXPECT_NE(std::string(error.what()).find("The file is not a project file."), std::string::npos)
        << error.what();
}

} // namespace
