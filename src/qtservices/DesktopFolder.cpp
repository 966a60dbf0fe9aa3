/*
 * Returns the user's desktop folder with native separators and a trailing path separator, so a
 * file name can be appended directly; it fails when Qt finds none.
 */
#include "qtservices/DesktopFolder.h"

#include "platform/Failure.h"
#include "platform/Platform.h"

#include <QDir>
#include <QStandardPaths>

std::string DesktopFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        throw Failure("The desktop folder could not be found");
    return QDir::toNativeSeparators(desktop).toStdString() + platform::pathSeparator();
}
