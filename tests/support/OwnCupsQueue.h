#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <string>
#include <unistd.h>

// A CUPS queue of one test's own, for experiments that stop a queue or make it reject jobs, which
// the shared test queue of scripts/cups-setup must never be left in. Its device is a printer
// that cannot be reached, so a job sent to it stays in the queue until the queue is removed;
// removing it when the test ends takes its jobs along.
class OwnCupsQueue {
public:
    explicit OwnCupsQueue(const std::string& purpose)
        : m_name("Tandorel-Test-" + purpose + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter()++)) {
        m_ready = run("lpadmin", {"-p", name(), "-E", "-v", "socket://printer.invalid:9100", "-D",
                                  "Tandorel test queue of one test, removed after it"});
    }
    ~OwnCupsQueue() {
        if (m_ready)
            run("lpadmin", {"-x", name()});
    }
    OwnCupsQueue(const OwnCupsQueue&) = delete;
    OwnCupsQueue& operator=(const OwnCupsQueue&) = delete;

    bool ready() const { return m_ready; }
    QString name() const { return QString::fromStdString(m_name); }
    const std::string& id() const { return m_name; }

    // cupsdisable, cupsenable, cupsreject, cupsaccept on this queue.
    bool set(const char* command) const { return run(command, {name()}); }

    static bool schedulerRunning() {
        QProcess process;
        process.start("lpstat", {"-r"});
        return process.waitForFinished(10000) &&
               process.readAllStandardOutput().contains("is running");
    }

    // Runs a CUPS command with a deadline; true when it succeeded.
    static bool run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(1000);
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private:
    static std::atomic<int>& counter() {
        static std::atomic<int> next{1};
        return next;
    }

    std::string m_name;
    bool m_ready = false;
};
