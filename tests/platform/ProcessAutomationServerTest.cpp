// The real project server started as a child process and driven through the automation
// interface, as the print run drives it; and servers that misbehave (shell scripts standing in
// for a server that crashes or talks nonsense).
#include "platform/AutomationServer.h"
#include "platform/PlatformServices.h"
#include "platform/posix/PosixKeyValueStore.h"
#include "projectserver/PdfText.h"
#include "support/Corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string programFolder = TANDOREL_BIN_DIR;

std::vector<Variant> printArguments() {
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    return args;
}

std::shared_ptr<AutomationObject> openReadOnly(AutomationServer& server, const std::string& path) {
    auto instance = server.CreateObject("MSProject.Application");
    auto application = instance->GetProperty("Application").toObject();
    application->Call("FileOpen", {}, {{"name", path}, {"ReadOnly", true}});
    return instance;
}

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AutomationError& error) {
        return error.what();
    }
    return "(no failure)";
}

// A stand-in server: a shell script under the name the program starts.
class ScriptServer {
public:
    explicit ScriptServer(const QString& body) {
        const QString path = m_folder.path() + "/tandorel-project-server";
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::string folder() const { return m_folder.path().toStdString(); }

private:
    QTemporaryDir m_folder;
};

// Answers the start-up greeting, then behaves as told for the next request.
const QString greeting = QStringLiteral(
    "read line; echo '{\"id\":1,\"ok\":true,\"value\":\"Microsoft Project\"}'; read line; ");

} // namespace

TEST(ProcessAutomationServer, PrintsAFileToThePdfPrinterWithTheRunsCalls) {
    SKIP_WITHOUT_CORPUS();
    QTemporaryDir out;
    const std::string pdf = out.path().toStdString() + "/links.pdf";
    platform::createKeyValueStore()->WriteStrings("Software\\Veskari PDF Writer",
                                                  {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    auto server = platform::createAutomationServer(programFolder);
    auto instance = openReadOnly(*server, corpus::path("task-links-project2013-mspdi.xml"));
    auto application = instance->GetProperty("Application").toObject();
    EXPECT_EQ(application->Call("FilePrintSetup", {"Veskari PDF Writer"}), Variant(true));
    EXPECT_EQ(application->Call("FilePrint", printArguments()), Variant(true));
    instance->Call("quit", {std::int16_t(0)});

    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    const QString text = pdfText(QString::fromStdString(pdf));
    EXPECT_TRUE(text.contains("Task 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("task-links-project2013-mspdi")) << text.toStdString();
    // Nothing but the PDF is left in the folder: no temporary file.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ProcessAutomationServer, DefaultPropertyIsTheApplicationName) {
    auto server = platform::createAutomationServer(programFolder);
    auto instance = server->CreateObject("MSProject.Application");
    EXPECT_EQ(instance->DefaultValue(), Variant("Microsoft Project"));
}

TEST(ProcessAutomationServer, EachInstanceIsItsOwnProcess) {
    SKIP_WITHOUT_CORPUS();
    auto server = platform::createAutomationServer(programFolder);
    auto first = openReadOnly(*server, corpus::path("task-links-project2013-mspdi.xml"));
    auto second = server->CreateObject("MSProject.Application");
    // The second instance has no project open: printing there fails, the first is untouched.
    EXPECT_NE(
        failureOf([&] { second->Call("FilePrint", printArguments()); }).find("no open project"),
        std::string::npos);
    first->Call("quit", {std::int16_t(0)});
}

TEST(ProcessAutomationServer, ServerFailuresArriveWithTheirDescription) {
    auto server = platform::createAutomationServer(programFolder);
    auto instance = server->CreateObject("MSProject.Application");
    EXPECT_EQ(failureOf([&] { instance->Call("FileSave", {}); }), "Member not found: FileSave");
    EXPECT_NE(failureOf([&] {
                  instance->Call("FilePrintSetup", {"No Such Printer"});
              }).find("The printer \"No Such Printer\" is not available."),
              std::string::npos);
    EXPECT_NE(failureOf([&] { instance->Call("FilePrint", {"one"}); }).find("Type mismatch"),
              std::string::npos);
    const std::string missing = failureOf([&] {
        instance->Call("FileOpen", {}, {{"name", "/nowhere/plan.xml"}, {"ReadOnly", true}});
    });
    EXPECT_NE(missing.find("/nowhere/plan.xml"), std::string::npos);
    EXPECT_NE(missing.find("not found"), std::string::npos);
    // After failures the instance still answers.
    EXPECT_EQ(instance->DefaultValue(), Variant("Microsoft Project"));
}

TEST(ProcessAutomationServer, MppFilesOpenAndBadOnesFailWithTheReason) {
    SKIP_WITHOUT_CORPUS();
    auto server = platform::createAutomationServer(programFolder);
    EXPECT_EQ(
        failureOf([&] { openReadOnly(*server, corpus::path("task-links-project2013-mpp14.mpp")); }),
        "(no failure)");
    QTemporaryDir folder;
    const std::string file = folder.filePath("Notes.mpp").toStdString();
    QFile notes(QString::fromStdString(file));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Task list\n");
    notes.close();
    const std::string failure = failureOf([&] { openReadOnly(*server, file); });
    EXPECT_NE(failure.find(file), std::string::npos) << failure;
    EXPECT_NE(failure.find("it is not a Microsoft Project file"), std::string::npos) << failure;
}

TEST(ProcessAutomationServer, CallsAfterQuitFail) {
    auto server = platform::createAutomationServer(programFolder);
    auto instance = server->CreateObject("MSProject.Application");
    auto application = instance->GetProperty("Application").toObject();
    instance->Call("quit", {std::int16_t(0)});
    EXPECT_NE(failureOf([&] { application->Call("FilePrint", printArguments()); }).find("has quit"),
              std::string::npos);
}

TEST(ProcessAutomationServer, NoServerBesideTheProgramIsNotRegistered) {
    QTemporaryDir empty;
    auto server = platform::createAutomationServer(empty.path().toStdString());
    try {
        server->CreateObject("MSProject.Application");
        FAIL() << "created without a server";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.kind(), AutomationError::Kind::NotRegistered);
    }
    try {
        platform::createAutomationServer(programFolder)->CreateObject("Excel.Application");
        FAIL() << "created an unknown class";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.kind(), AutomationError::Kind::NotRegistered);
    }
}

TEST(ProcessAutomationServer, ServerThatCrashesMidCallFailsThatCall) {
    ScriptServer crashing(greeting + "kill -SEGV $$");
    auto server = platform::createAutomationServer(crashing.folder());
    auto instance = server->CreateObject("MSProject.Application");
    const std::string failure = failureOf([&] { instance->Call("FilePrint", printArguments()); });
    EXPECT_NE(failure.find("ended unexpectedly during FilePrint"), std::string::npos) << failure;
    EXPECT_NE(failure.find("signal 11"), std::string::npos) << failure;
    // The next call fails at once and clearly, without touching the dead process.
    EXPECT_NE(
        failureOf([&] { instance->Call("quit", {std::int16_t(0)}); }).find("no longer available"),
        std::string::npos);
}

TEST(ProcessAutomationServer, ServerThatExitsBeforeStartingIsReported) {
    ScriptServer exiting(QStringLiteral("exit 7"));
    auto server = platform::createAutomationServer(exiting.folder());
    EXPECT_NE(failureOf([&] { server->CreateObject("MSProject.Application"); }).find("exit code 7"),
              std::string::npos);
}

TEST(ProcessAutomationServer, MalformedAnswerIsReported) {
    ScriptServer talking(greeting + "echo 'this is not json'; read line");
    auto server = platform::createAutomationServer(talking.folder());
    auto instance = server->CreateObject("MSProject.Application");
    EXPECT_NE(failureOf([&] { instance->DefaultValue(); }).find("malformed answer"),
              std::string::npos);
}

TEST(ProcessAutomationServer, ReleasingTheInstanceEndsTheServer) {
    // The script records its pid, then waits for its input to close like the real server.
    QTemporaryDir scratch;
    const QString pidFile = scratch.path() + "/pid";
    ScriptServer waiting("echo $$ > '" + pidFile + "'; " +
                         greeting.left(greeting.lastIndexOf("read line;")) + "cat > /dev/null");
    auto server = platform::createAutomationServer(waiting.folder());
    auto instance = server->CreateObject("MSProject.Application");
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    instance.reset(); // closes the pipes and reaps the process
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(ProcessAutomationServer, RealServerExitsWhenItsPipeCloses) {
    auto server = platform::createAutomationServer(programFolder);
    auto instance = server->CreateObject("MSProject.Application");
    instance.reset(); // would hang here (reaping) or leave a process if the server lived on
    SUCCEED();
}
