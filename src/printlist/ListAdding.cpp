/*
 * Fills the print list from three sources: the multi-file dialog, a folder tree scanned for one
 * extension, and files or folders dropped on the list. Each handler wraps its steps in numbered
 * report.step calls on an ErrorReport built for a named location. Folder scans go through
 * AddFolder, which calls back into add() for each found path and into yield() so the window can
 * process events. yield() is throttled by m_sinceYield and m_yieldInterval.
 */
#include "printlist/ListAdding.h"

#include "common/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "printlist/AddFolder.h"
#include "printlist/PathRoutines.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "qtservices/SettingsStore.h"
#include "qtservices/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString PickFolder(UserDialogs& dialogs, QWidget* owner, const QString& prompt,
                   const QString& initial, char separator) {
    QString folder = dialogs.pickFolder(owner, prompt, initial);
    // Only a separator other than "/" needs replacing; with '\\', "C:/Data/x" becomes "C:\Data\x".
    if (separator != '/')
        folder.replace(QLatin1Char('/'), QLatin1Char(separator));
    return folder;
}

QString PickFolder(UserDialogs& dialogs, QWidget* owner, const QString& prompt,
                   const QString& initial) {
    return PickFolder(dialogs, owner, prompt, initial, platform::pathSeparator());
}

ListAdding::ListAdding(Host host) : m_host(std::move(host)) {}

void ListAdding::yield() {
    // Skips only when an interval is set, the timer has run once and fewer milliseconds have
    // passed. With interval 5 and 3 ms gone it returns; on the first call the timer is invalid, so
    // events are processed at once.
    if (m_yieldInterval > 0 && m_sinceYield.isValid() && !m_sinceYield.hasExpired(m_yieldInterval))
        return;
    QCoreApplication::processEvents();
    // Restarted after processEvents, so the interval counts from the end of the last turn, not its
    // start.
    m_sinceYield.start();
}

void ListAdding::add(const std::string& path) {
    m_host.list->Add(QString::fromStdString(path));
}

void ListAdding::addFiles() {
    ErrorReport report(*m_host.errors, ErrorReport::location("Form1", "PushButton1_Click"));
    QStringList files;
    report.step(1, [&] {
        // Several files of one folder may be chosen; no start folder is given.
        files = m_host.dialogs->openFileNames(m_host.window, QString::fromLatin1(FilesDialogTitle),
                                              QString(), QString::fromLatin1(FilesDialogFilter));
        for (QString& file : files)
            file = QDir::toNativeSeparators(file);
    });
    // Nothing chosen: no step runs and the list stays as it was.
    if (files.isEmpty())
        return;
    const char separator = platform::pathSeparator();
    if (files.size() == 1) {
        // The dialog's answer is the full path, taken as it is.
        report.step(2, [&] {
            // The extra one is room for a terminator, so a path of exactly 30000 characters is
            // refused.
            if (files.first().size() + 1 > FileNameBufferSize) {
                m_host.dialogs->messageBox(m_host.window, QString::fromLatin1(TooManyFilesMessage),
                                           m_host.applicationTitle(), UserDialogs::Icon::None,
                                           UserDialogs::Buttons::Ok);
                return;
            }
            m_host.list->Add(files.first());
        });
        return;
    }
    // The dialog answers with the folder and the names; each must fit in its buffer with a
    // separator after it. Each path is built again from its folder and name.
    qsizetype needed = QDir::toNativeSeparators(QFileInfo(files.first()).path()).size() + 1;
    QStringList folders, names;
    for (const QString& file : files) {
        folders << QDir::toNativeSeparators(QFileInfo(file).path());
        // With no separator in the path, lastIndexOf gives -1 and the whole text becomes the name.
        names << file.mid(file.lastIndexOf(QChar::fromLatin1(separator)) + 1);
        needed += names.last().size() + 1;
    }
    if (needed > FileNameBufferSize) {
        report.step(3, [&] {
            m_host.dialogs->messageBox(m_host.window, QString::fromLatin1(TooManyFilesMessage),
                                       m_host.applicationTitle(), UserDialogs::Icon::None,
                                       UserDialogs::Buttons::Ok);
        });
        return;
    }
    // The folder and name are joined with the platform separator and normalized before being
    // appended.
    for (qsizetype i = 0; i < names.size(); ++i)
        report.step(4, [&] {
            add(NormalizePath(joinPath(folders[i].toStdString(), names[i].toStdString(), separator),
                              separator));
        });
}

void ListAdding::addFolderTree() {
    ErrorReport report(*m_host.errors, ErrorReport::location("Form1", "PushButton4_Click"));
    QString extension;
    report.step(1, [&] {
        // The last extension saved is offered, "mpp" the first time.
        extension = m_host.dialogs->inputBox(
            m_host.window, QString::fromLatin1(ExtensionPrompt), m_host.applicationTitle(),
            m_host.settings->read(QStringLiteral("Extension"), QStringLiteral("mpp")));
    });
    // An empty answer ends the handler before anything is saved.
    if (extension.isEmpty())
        return;
    // Saved before the folder is asked for, so it is kept even if the folder dialog is cancelled.
    report.step(2, [&] { m_host.settings->write(QStringLiteral("Extension"), extension); });
    QString folder;
    report.step(3, [&] {
        folder = PickFolder(*m_host.dialogs, m_host.window, QString::fromLatin1(FolderPrompt),
                            m_host.settings->read(QStringLiteral("LastFolder"), QString()));
    });
    if (folder.isEmpty())
        return;
    report.step(4, [&] { m_host.settings->write(QStringLiteral("LastFolder"), folder); });
    // Counted before the busy state is set; yield() lets the window run this handler again while
    // the scan is still going.
    ++m_scansRunning;
    report.step(5, [&] { m_host.setBusy(true); });
    report.step(6, [&] {
        AddFolder scan(*m_host.fileSystem, *m_host.errors, [this] { yield(); });
        // The extension becomes the pattern: "txt" gives "*.txt" and "*" gives "*.*".
        scan.addFilesOfTree(
            folder.toStdString(), "*." + extension.toStdString(),
            [this](const std::string& path) { add(path); }, report, 7);
    });
    // A scan started during this one (the window took its turn) must not end this one's busy
    // state, nor this one a scan's that still runs around it.
    --m_scansRunning;
    // For example, outer scan 1 and inner scan 2: the inner one ends at 1 and leaves the window
    // busy; the outer one ends at 0 and clears it.
    if (m_scansRunning == 0)
        report.step(8, [&] { m_host.setBusy(false); });
}

void ListAdding::filterDrop(const QMimeData* data, Qt::DropAction* effect) const {
    // Any local file leaves the proposed effect as it is.
    if (PrintListView::Files(data).isEmpty())
        *effect = Qt::IgnoreAction;
}

void ListAdding::addDropped(const QStringList& files) {
    ErrorReport report(*m_host.errors, ErrorReport::location("Form1", "ListView1_OLEDragDrop"));
    for (const QString& file : files) {
        const std::string path = file.toStdString();
        std::optional<std::uint32_t> attributes;
        report.step(1, [&] { attributes = m_host.fileSystem->Attributes(path); });
        // A path that is gone by now is passed over.
        if (!attributes)
            continue;
        // A plain file is added with its dropped text as is, without normalizing.
        if (!(*attributes & FileSystem::Directory)) {
            report.step(2, [&] { m_host.list->Add(file); });
            continue;
        }
        // Dropped folders take every file and skip the busy state and the scan counter used by the
        // "Add All" button.
        report.step(3, [&] {
            AddFolder scan(*m_host.fileSystem, *m_host.errors, [this] { yield(); });
            scan.addFilesOfTree(
                path, "*.*", [this](const std::string& found) { add(found); }, report, 4);
        });
    }
}
