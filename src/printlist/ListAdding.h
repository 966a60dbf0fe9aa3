#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <functional>
#include <string>

class ErrorReportSink;
class FileSystem;
class PrintListModel;
class QMimeData;
class QWidget;
class SettingsStore;
class UserDialogs;

// Shows the folder dialog with a prompt, pre-selecting `initial` (the dialog keeps its own
// choice when that folder does not exist). The chosen folder with `separator` between its names
// (Qt's dialog answers with "/" everywhere, "C:/" and "//server/share" on Windows), or an empty
// text when cancelled. Also used by the PDF output folder window.
QString PickFolder(UserDialogs& dialogs, QWidget* owner, const QString& prompt,
                   const QString& initial, char separator);
QString PickFolder(UserDialogs& dialogs, QWidget* owner, const QString& prompt,
                   const QString& initial);

// Filling the print list: the main window's "Add Project File(s)" and "Add
// All Project Files In Folder" buttons and the drop of files and folders onto the list. The main
// window hands over what it owns through the Host and delegates its handlers here.
class ListAdding {
public:
    struct Host {
        QWidget* window = nullptr; // owner of the dialogs
        PrintListModel* list = nullptr;
        SettingsStore* settings = nullptr;
        UserDialogs* dialogs = nullptr;
        FileSystem* fileSystem = nullptr;
        ErrorReportSink* errors = nullptr;
        std::function<QString()> applicationTitle;
        // The busy state: the window's hourglass pointer (true) or its default pointer (false).
        std::function<void(bool)> setBusy;
    };

    static constexpr const char* FilesDialogTitle =
        "Add File(s) - Hold Ctrl to select multiple files";
    static constexpr const char* FilesDialogFilter = "Project Documents (*.mpp)";
    static constexpr int FileNameBufferSize = 30000;
    static constexpr const char* TooManyFilesMessage =
        "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.";
    static constexpr const char* ExtensionPrompt =
        "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all "
        "doc files, etc.)";
    static constexpr const char* FolderPrompt = "Please select folder:";

    explicit ListAdding(Host host);

    // "Add Project File(s)"
    void addFiles();
    // "Add All Project Files In Folder"
    void addFolderTree();
    // Refuses (sets the effect to none) what offers no local files.
    void filterDrop(const QMimeData* data, Qt::DropAction* effect) const;
    // Adds what was dropped: files as they are, folders scanned with "*.*".
    void addDropped(const QStringList& files);

    // The window's turn during a scan: pending events are processed, but not more often than
    // every `interval` milliseconds (0: at every yield).
    void setYieldInterval(int milliseconds) { m_yieldInterval = milliseconds; }
    // Folder scans of the "Add All" button under way (a second may run inside the first).
    int scansRunning() const { return m_scansRunning; }

private:
    void yield();
    void add(const std::string& path);

    Host m_host;
    int m_yieldInterval = 5;
    QElapsedTimer m_sinceYield;
    int m_scansRunning = 0;
};
