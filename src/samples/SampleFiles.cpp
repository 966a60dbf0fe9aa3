/*
 * Records the files in the sample folder as one scrambled setting and later adds them back to the
 * print list. record lists the folder and writes the scrambled paths through storedText; load
 * reads them back through scrambledBytes and keeps only the paths that exist and are not listed
 * yet.
 */
#include "samples/SampleFiles.h"

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "printlist/PrintListModel.h"
#include "qtservices/SettingsStore.h"
#include "samples/SampleSnapshot.h"

#include <QDir>

// Latin-1 maps each byte from 0 to 255 to the character of the same code, so scrambledBytes gives
// back exactly these bytes.
QString SampleFiles::storedText(const std::string& scrambled) {
    return QString::fromLatin1(scrambled.data(), static_cast<qsizetype>(scrambled.size()));
}

std::string SampleFiles::scrambledBytes(const QString& stored) {
    const QByteArray bytes = stored.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SampleFiles::record(SettingsStore& settings, FileSystem& files, const QString& programFolder,
                         const Yield& yield) {
    // The folder is given native separators before it becomes UTF-8, so every recorded path
    // carries them.
    const std::string folder = QDir::toNativeSeparators(programFolder).toStdString();
    const auto names = SampleSnapshot::fileNames(files, SampleSnapshot::folder(folder));
    settings.write(QString::fromLatin1(SampleSnapshot::SettingName),
                   storedText(SampleSnapshot::record(folder, names, yield)));
}

bool SampleFiles::exists(FileSystem& files, const std::string& path) {
    // It exists when its date and time can be read, through a link as FileExists reads them: a
    // link that leads nowhere is no sample.
    const auto attributes = files.Attributes(path);
    if (!attributes)
        return false;
    // A plain file or folder counts as soon as its attributes are read; a reparse point also needs
    // its file identity or its folder identity to be readable.
    return !(*attributes & FileSystem::ReparsePoint) || files.fileIdentity(path) ||
           files.folderIdentity(path);
}

int SampleFiles::load(const SettingsStore& settings, FileSystem& files, PrintListModel& list,
                      const Yield& yield) {
    const QString stored = settings.read(QString::fromLatin1(SampleSnapshot::SettingName), {});
    int added = 0;
    for (const std::string& path : SampleSnapshot::paths(scrambledBytes(stored), yield)) {
        const QString text = QString::fromStdString(path);
        // A path that ContainsPath finds in the list is neither added again nor counted.
        if (exists(files, path) && !ContainsPath(list, text)) {
            list.Add(text);
            ++added;
        }
    }
    return added;
}

QString SampleFiles::folderToOpen(const QString& programFolder) {
    const QChar separator = QChar::fromLatin1(platform::pathSeparator());
    return QDir::toNativeSeparators(programFolder) + separator +
           QString::fromLatin1(SampleSnapshot::FolderName) + separator;
}
