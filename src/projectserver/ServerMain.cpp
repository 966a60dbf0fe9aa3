// tandorel-project-server: answers "MSProject.Application" for the program where Microsoft
// Project is not installed. Started by the program with its requests on standard input and its
// answers on standard output, one JSON object a line; it ends when its input closes or when told
// to quit, and is ended with the program that started it. With --serve it stands as the user's
// running instance on its socket instead.
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/posix/LineChannel.h"
#include "platform/posix/ParentDeath.h"
#include "projectserver/ProjectApplication.h"
#include "projectserver/RequestDispatcher.h"
#include "projectserver/StandingInstance.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile int stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

int servePipe(RequestDispatcher& dispatcher) {
    // Our answers need standard output to themselves: keep it for them, and send anything else
    // written there (by Qt or a library) to standard error.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (answers < 0)
        return 2;
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    LineChannel channel(STDIN_FILENO, answers, 16 * 1024 * 1024);
    std::string line;
    for (;;) {
        const auto result = channel.readLine(line);
        if (result == LineChannel::ReadResult::TooLong) {
            channel.writeLine(R"({"id":null,"ok":false,"error":"The request is too long."})");
            return 1;
        }
        if (result != LineChannel::ReadResult::Line)
            return 0; // the program released us
        if (!channel.writeLine(dispatcher.answer(line)))
            return 0;
        if (dispatcher.quitRequested())
            return 0;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    bool standing = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--serve") == 0) {
            standing = true;
        } else {
            std::fprintf(stderr, "usage: %s [--serve]\n", argv[0]);
            return 2;
        }
    }
    // A server started for one instance has no one to serve once its client is gone, even when
    // it is stopped or busy and so would not see its input close.
    if (!standing)
        ParentDeath::endWithParent();
    // No windows, ever.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    auto store = platform::createKeyValueStore();
    auto projectApplication = std::make_shared<ProjectApplication>(*store);
    RequestDispatcher dispatcher(projectApplication);
    if (!standing)
        return servePipe(dispatcher);

    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    StandingInstance instance(dispatcher);
    try {
        instance.listen();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tandorel-project-server: %s\n", failure.what());
        return 1;
    }
    return instance.serve(stopRequested);
}
