#include "app/DesktopLauncher.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopLauncher::OpenAddress(const QString& address) {
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}
