// The folder scan of "Add All Project Files In Folder" on a tree of 2,000 folders and 100,000
// files (10 % of them .mpp, some with the extension in capitals), against
// `find DIR -type f -iname '*.mpp'` on the same tree, in one run: the best of three of each, their
// ratio, and the longest time the event loop went without processing events during the scans.
// The same for the command's scan: `tandorel-batch --dry-run --ext mpp DIR` (its own process,
// lying beside this one) against find.
// Goals: ratios at most 1.5; longest stall under 50 ms.
#include "app/Form1.h"
#include "app/SystemServices.h"
#include "platform/FileSystem.h"
#include "platform/PlatformServices.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "qtservices/SettingsStore.h"
#include "qtservices/UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Answers the extension prompt with "mpp" and the folder dialog with the tree.
class BenchDialogs : public UserDialogs {
public:
    QString folder;
    Answer messageBox(QWidget*, const QString&, const QString&, Icon, Buttons) override {
        return Answer::Ok;
    }
    QString inputBox(QWidget*, const QString&, const QString&, const QString&) override {
        return QStringLiteral("mpp");
    }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString pickFolder(QWidget*, const QString&, const QString&) override { return folder; }
};

constexpr int TopFolders = 20, SecondLevel = 9, ThirdLevel = 10; // 20 + 180 + 1800 = 2000
constexpr int FilesPerFolder = 50;                               // 100,000 files

void fillFolder(const QString& folder, int& serial) {
    QDir().mkpath(folder);
    static const char* const others[] = {".xml", ".docx", ".txt", ".pdf", ".xlsx"};
    for (int i = 0; i < FilesPerFolder; ++i, ++serial) {
        QString name = QStringLiteral("Schedule %1").arg(serial, 6, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            name += (i % 20 == 0) ? QStringLiteral(".MPP") : QStringLiteral(".mpp");
        else
            name += QString::fromLatin1(others[i % 5]);
        QFile file(folder + '/' + name);
        file.open(QIODevice::WriteOnly);
    }
}

int buildTree(const QString& root) {
    int serial = 0, folders = 0;
    for (int a = 0; a < TopFolders; ++a) {
        const QString top = root + QStringLiteral("/Region %1").arg(a);
        fillFolder(top, serial), ++folders;
        for (int b = 0; b < SecondLevel; ++b) {
            const QString second = top + QStringLiteral("/Site %1").arg(b);
            fillFolder(second, serial), ++folders;
            for (int c = 0; c < ThirdLevel; ++c)
                fillFolder(second + QStringLiteral("/Phase %1").arg(c), serial), ++folders;
        }
    }
    return folders;
}

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a shell command and counts the lines it prints (-1 when it fails); the seconds it took,
// and the processor seconds.
double timeLines(const std::string& command, long& found, double& cpu) {
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    FILE* pipe = popen(command.c_str(), "r");
    found = 0;
    if (!pipe)
        return -1;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        ++found;
    if (pclose(pipe) != 0)
        found = -1;
    cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    return timer.nsecsElapsed() / 1e9;
}

// find's count of the tree's .mpp files.
double timeFind(const QString& root, long& found, double& cpu) {
    return timeLines("find '" + root.toStdString() + "' -type f -iname '*.mpp'", found, cpu);
}

// The command's dry run on the tree: the files it lists.
double timeBatch(const QString& root, long& found, double& cpu) {
    return timeLines("'" + QApplication::applicationDirPath().toStdString() +
                         "/tandorel-batch' --dry-run --ext mpp '" + root.toStdString() + "'",
                     found, cpu);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // A tree of one's own may be given (for profiling the scan alone); by default it is built.
    QTemporaryDir work;
    QString root = work.filePath(QStringLiteral("tree"));
    if (argc > 1) {
        root = QString::fromLocal8Bit(argv[1]);
        std::printf("tree: %s, as given\n", argv[1]);
    } else {
        QElapsedTimer building;
        building.start();
        const int folders = buildTree(root);
        std::printf("tree: %d folders (the chosen one not counted), %d files, built in %.1f s\n",
                    folders, folders * FilesPerFolder, building.nsecsElapsed() / 1e9);
    }

    SettingsStore settings(work.filePath(QStringLiteral("settings.ini")));
    BenchDialogs dialogs;
    dialogs.folder = root;
    const std::unique_ptr<FileSystem> fileSystem = platform::createFileSystem();
    // The folder scan reaches only the settings, the dialogs and the file system; the rest are
    // the program's real parts, untouched.
    const SystemServices system;
    Form1Services services = system.services();
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.fileSystem = fileSystem.get();
    services.exitProgram = [](int) {};
    Form1 form(services);
    form.ListView1()->addColumn(QStringLiteral("Project File(s)"), 6500);
    form.show();
    QApplication::processEvents();

    // The event loop's pulse: a precise 1 ms timer notes when events are processed.
    std::vector<qint64> beats;
    std::vector<int> counts;
    QElapsedTimer clock;
    clock.start();
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    pulse.setInterval(1);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        beats.push_back(clock.nsecsElapsed());
        counts.push_back(form.ListItems()->Count());
    });
    pulse.start();

    long findCount = 0;
    double cpu = 0;
    timeFind(root, findCount, cpu); // the first run warms the caches for both
    double bestFind = 1e9, bestScan = 1e9, bestFindCpu = 1e9, bestScanCpu = 1e9, worstStall = 0;
    double worstStallAt = 0;
    int worstStallEntries = 0;
    int scanned = 0;
    for (int run = 0; run < 3; ++run) {
        bestFind = std::min(bestFind, timeFind(root, findCount, cpu));
        bestFindCpu = std::min(bestFindCpu, cpu);

        form.ListItems()->Clear();
        QApplication::processEvents();
        beats.clear();
        counts.clear();
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        const qint64 start = clock.nsecsElapsed();
        form.PushButton4_Click();
        const qint64 end = clock.nsecsElapsed();
        bestScan = std::min(bestScan, (end - start) / 1e9);
        bestScanCpu = std::min(bestScanCpu, cpuSeconds(RUSAGE_SELF) - cpuBefore);
        scanned = form.ListItems()->Count();
        qint64 last = start, stall = 0, stallEnd = 0;
        int stallCount = 0;
        for (std::size_t i = 0; i < beats.size(); ++i)
            if (beats[i] >= start && beats[i] <= end) {
                if (beats[i] - last > stall)
                    stall = beats[i] - last, stallEnd = beats[i], stallCount = counts[i];
                last = beats[i];
            }
        if (end - last > stall)
            stall = end - last, stallEnd = end, stallCount = form.ListItems()->Count();
        if (stall / 1e6 > worstStall) {
            worstStall = stall / 1e6;
            worstStallAt = (stallEnd - start) / 1e6;
            worstStallEntries = stallCount;
        }
    }

    // The command, between runs of find, for a ratio of its own.
    long batchCount = 0;
    double bestBatch = 1e9, bestBatchCpu = 1e9, batchFind = 1e9, batchFindCpu = 1e9;
    timeBatch(root, batchCount, cpu);
    for (int run = 0; run < 3; ++run) {
        batchFind = std::min(batchFind, timeFind(root, findCount, cpu));
        batchFindCpu = std::min(batchFindCpu, cpu);
        bestBatch = std::min(bestBatch, timeBatch(root, batchCount, cpu));
        bestBatchCpu = std::min(bestBatchCpu, cpu);
    }

    std::printf("find -iname '*.mpp': %ld files, best of 3 %.3f s (processor %.3f s)\n", findCount,
                bestFind, bestFindCpu);
    std::printf("folder scan (PushButton4_Click): %d files, best of 3 %.3f s (processor %.3f s)\n",
                scanned, bestScan, bestScanCpu);
    std::printf("ratio scan / find: %.2f (goal at most 1.5); of processor time %.2f\n",
                bestScan / bestFind, bestScanCpu / bestFindCpu);
    std::printf("tandorel-batch --dry-run: %ld files, best of 3 %.3f s (processor %.3f s); find "
                "beside it %.3f s (processor %.3f s)\n",
                batchCount, bestBatch, bestBatchCpu, batchFind, batchFindCpu);
    std::printf("ratio tandorel-batch / find: %.2f (goal at most 1.5); of processor time %.2f\n",
                bestBatch / batchFind, bestBatchCpu / batchFindCpu);
    std::printf("longest event-loop stall during the scans: %.1f ms (goal under 50 ms), ending "
                "%.0f ms into its scan with %d entries added\n",
                worstStall, worstStallAt, worstStallEntries);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("machine load average: %.2f (figures are steadier on an idle machine)\n",
                    load[0]);
    if (scanned != findCount)
        std::printf("MISMATCH: the scan found %d files, find %ld\n", scanned, findCount);
    if (batchCount != findCount)
        std::printf("MISMATCH: tandorel-batch listed %ld files, find %ld\n", batchCount, findCount);
    return scanned == findCount && batchCount == findCount ? 0 : 1;
}
