/*
 * Passes an address to the desktop's default handler through Qt.
 */
#include "app/DesktopLauncher.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopLauncher::openAddress(const QString& address) {
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}
