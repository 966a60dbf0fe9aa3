// Appends 100,000 paths to the print list shown in its view and prints the time taken and the
// memory added. Goal: under 0.3 s and under 40 MB.
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <string>
#include <vector>

namespace {

long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    constexpr int Entries = 100000;

    // Paths as the folder scan finds them, as bytes from the file system: each entry's text is
    // made while adding, as it is in the program.
    std::vector<std::string> paths;
    paths.reserve(Entries);
    for (int i = 0; i < Entries; ++i)
        paths.push_back("/home/planner/Projects/Region " + std::to_string(i % 40) + "/Site " +
                        std::to_string(i % 500) + "/Schedule revision " + std::to_string(i) +
                        ".mpp");

    PrintListModel list;
    PrintListView view(&list);
    view.resize(456, 169);
    view.addColumn("Project File(s)", 6500);
    view.show();
    QApplication::processEvents();

    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    for (const std::string& path : paths)
        list.Add(QString::fromStdString(path));
    QApplication::processEvents();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long after = residentKiB();

    std::printf("print list: appended %d paths in %.3f s (goal < 0.3 s), memory added %.1f MB "
                "(goal < 40 MB)\n",
                list.Count(), seconds, (after - before) / 1024.0);
    return 0;
}
