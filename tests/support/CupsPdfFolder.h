#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <pwd.h>
#include <unistd.h>

// The folder the queue's cups-pdf instance writes the job user's PDFs to, as its configuration
// says: a queue on "cups-pdf:/NAME" reads cups-pdf-NAME.conf, one on "cups-pdf:/" cups-pdf.conf.
// Empty when the queue is not a cups-pdf one.
inline QString cupsPdfFolder(const QString& queue) {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v"), queue});
    lpstat.waitForFinished(30000);
    const QString device = QString::fromUtf8(lpstat.readAllStandardOutput());
    const QRegularExpressionMatch uri =
        QRegularExpression(QStringLiteral(": cups-pdf:/(\\S*)")).match(device);
    if (!uri.hasMatch())
        return {};
    const QString name = uri.captured(1);
    QFile config(name.isEmpty() ? QStringLiteral("/etc/cups/cups-pdf.conf")
                                : "/etc/cups/cups-pdf-" + name + ".conf");
    QString folder = QStringLiteral("/var/spool/cups-pdf/${USER}"); // cups-pdf's default
    if (config.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromLocal8Bit(config.readAll()).split('\n')) {
            const QRegularExpressionMatch out =
                QRegularExpression(QStringLiteral("^Out\\s+(\\S.*?)\\s*$")).match(line);
            if (out.hasMatch())
                folder = out.captured(1);
        }
    // The job's user is this process's (not $HOME, which tests move).
    const passwd* user = ::getpwuid(::getuid());
    if (!user)
        return {};
    return folder.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(user->pw_dir))
        .replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(user->pw_name));
}
