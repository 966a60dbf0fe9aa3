// Starts the built program as a user would, on a virtual X display of its own, and sees its main
// window come up and stay up.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QString xwininfo(const QString& display, const QStringList& arguments);

// An X server of its own, on the first free display. The server names its display once it
// listens; a server that lost the display to another one started at the same moment is replaced
// by a new one.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int attempt = 0; attempt < 3 && m_display.isEmpty(); ++attempt) {
            m_server = std::make_unique<QProcess>();
            m_server->setProgram("Xvfb");
            m_server->setArguments(
                {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            m_server->start();
            if (!m_server->waitForStarted(10000) || !m_server->waitForReadyRead(20000))
                continue;
            const QString display = ":" + QString::fromLatin1(m_server->readLine().trimmed());
            if (m_server->state() == QProcess::Running &&
                xwininfo(display, {"-root"}).contains("Window id:"))
                m_display = display;
            else
                stop();
        }
    }
    ~VirtualDisplay() { stop(); }
    QString name() const { return m_display; }

private:
    void stop() {
        m_server->terminate();
        m_server->waitForFinished(5000);
    }

    std::unique_ptr<QProcess> m_server;
    QString m_display;
};

QString xwininfo(const QString& display, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    process.setProcessEnvironment(env);
    process.start("xwininfo", arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The main window itself, at its fixed size (a message box shares its caption), and on the
// screen: the tree also lists windows that exist unmapped, as the main window does while a
// start-up message box waits for an answer.
bool mainWindowShown(const QString& display) {
    const auto match = QRegularExpression("(0x[0-9a-f]+) \"Tandorel\": \\([^)]*\\)\\s+536x440\\+")
                           .match(xwininfo(display, {"-root", "-tree"}));
    return match.hasMatch() &&
           xwininfo(display, {"-id", match.captured(1)}).contains("Map State: IsViewable");
}

TEST(ProgramTest, StartsIntoItsMainWindowAndStaysUp) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";

    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // TANDOREL_PROGRAM names another copy to start, such as an installed launcher.
    program.start(
        qEnvironmentVariable("TANDOREL_PROGRAM", QStringLiteral(TANDOREL_BIN_DIR "/tandorel")), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    bool windowShown = false;
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !windowShown;) {
        windowShown = mainWindowShown(display.name());
        if (!windowShown && program.waitForFinished(100))
            break;
    }
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(program.state(), QProcess::Running) << "exit code " << program.exitCode();
    program.kill();
    program.waitForFinished(5000);
}

TEST(ProgramTest, CarriesItsWindowIcon) {
    QFile program(QStringLiteral(TANDOREL_BIN_DIR "/tandorel"));
    QFile icon(QStringLiteral(TANDOREL_SOURCE_DIR "/src/app/icons/tandorel.png"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    const QByteArray programBytes = program.readAll();
    const QByteArray iconBytes = icon.readAll();
    ASSERT_FALSE(iconBytes.isEmpty());
    EXPECT_NE(
        std::search(programBytes.begin(), programBytes.end(), iconBytes.begin(), iconBytes.end()),
        programBytes.end());
}

struct ArgumentCase {
    const char* name;
    QStringList arguments;
    int status;
    const char* outputStart;
    const char* error;
};

class ProgramArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

// Without a display: the arguments are answered before any window is thought of.
TEST_P(ProgramArgumentTest, AnswersWithoutADisplay) {
    const ArgumentCase& c = GetParam();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.start(
        qEnvironmentVariable("TANDOREL_PROGRAM", QStringLiteral(TANDOREL_BIN_DIR "/tandorel")),
        c.arguments);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    if (*c.outputStart) {
        EXPECT_TRUE(out.startsWith(QString::fromUtf8(c.outputStart))) << out.toStdString();
    } else {
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    EXPECT_EQ(err, QString::fromUtf8(c.error));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ProgramArgumentTest,
    ::testing::Values(
        ArgumentCase{"Help", {"--help"}, 0, "usage: tandorel [--help | --version]\n", ""},
        ArgumentCase{"Version", {"--version"}, 0, "tandorel " TANDOREL_VERSION "\n", ""},
        ArgumentCase{"UnknownOption",
                     {"--colour"},
                     2,
                     "",
                     "tandorel: unknown option --colour; try 'tandorel --help'\n"},
        ArgumentCase{"AFile",
                     {"plan.mpp"},
                     2,
                     "",
                     "tandorel: takes no file or argument: plan.mpp; try 'tandorel --help'\n"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
