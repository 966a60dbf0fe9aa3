#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

// The text of a PDF file as pdftotext (poppler-utils) reads it; empty when it cannot.
inline QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page's size in points as pdfinfo (poppler-utils) reads it, "842 x 595"; empty when it
// cannot.
inline std::string pdfPageSize(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(30000))
        return {};
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Page size:"))) {
            const QStringList words = line.simplified().split(' ');
            return words.value(2).toStdString() + " x " + words.value(4).toStdString();
        }
    return {};
}
