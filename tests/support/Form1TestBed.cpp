/*
 * Assembles the services of a real main window. The settings file and program folder live in a
 * private temporary folder, the file system is the real one, and the remaining parts are the bed's
 * fakes. The exit is only recorded in `exitCode`. Tests adjust the fakes and write program files
 * first, then call form(), which builds the window once from the services as they stand.
 */
#include "support/Form1TestBed.h"

#include "platform/PlatformServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Members start in the header's order: the folder first, then settings and fileSystem, and only
// then services. Because of that order, the pointers that services takes through get() already
// point at built objects.
Form1TestBed::Form1TestBed()
    : settings(std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.ini")))),
      fileSystem(platform::createFileSystem()), services{
                                                    .settings = settings.get(),
                                                    .dialogs = &dialogs,
                                                    .launcher = &launcher,
                                                    .random = &random,
                                                    .programFolder = m_folder.filePath(
                                                        QStringLiteral("program")),
                                                    .exitProgram =
                                                        [this](int code) { exitCode = code; },
                                                    .fileSystem = fileSystem.get(),
                                                    .printers = &printers,
                                                    .automation = &automation,
                                                    .pdfPrinterStore = &pdfPrinterStore,
                                                    .shellNotice = &shellNotice,
                                                    .waiter = &waiter,
                                                    .clock = &clock,
                                                } {
    // By default only the PDF printer is listed; a test may replace the list before calling
    // form().
    printers.names = {PdfPrinterName};
    QDir().mkpath(services.programFolder);
}

void Form1TestBed::writeProgramFile(const QString& name, const QByteArray& content) const {
    // The name may hold subfolders, e.g. "data/a.ini" creates programFolder/data first.
    const QString path = services.programFolder + '/' + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

void Form1TestBed::copyDataFile(const QString& name) const {
    // TANDOREL_SOURCE_DIR is a string-literal macro, joined with "/data/" at compile time.
    QFile file(QStringLiteral(TANDOREL_SOURCE_DIR "/data/") + name);
    file.open(QIODevice::ReadOnly);
    writeProgramFile(name, file.readAll());
}

Form1& Form1TestBed::form() {
    // Built on the first call only; later changes to services do not reach a window that already
    // exists.
    if (!m_form)
        m_form = std::make_unique<Form1>(services);
    return *m_form;
}
