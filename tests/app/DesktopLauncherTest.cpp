// The real launcher hands a folder to the desktop as a file address, never through a shell.
#include "app/DesktopLauncher.h"

#include <QDesktopServices>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(DesktopLauncherTest, AFolderWithAwkwardCharactersOpensAsItsFileAddress) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Program \"Files\" #1 & $HOME; rm/Samples/");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    DesktopLauncher().openAddress(folder);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl::fromLocalFile(folder));
    EXPECT_EQ(catcher.urls.first().toLocalFile(), folder);
}

} // namespace

#include "DesktopLauncherTest.moc"
