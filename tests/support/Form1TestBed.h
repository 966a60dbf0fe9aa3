#pragma once

#include "app/Form1.h"
#include "app/Launcher.h"
#include "app/RandomSource.h"
#include "platform/FileSystem.h"
#include "qtservices/SettingsStore.h"
#include "support/CallLog.h"
#include "support/FakePrinterSource.h"
#include "support/FixedClock.h"
#include "support/MemoryKeyValueStore.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingFileSystem.h"
#include "support/RecordingShellNotice.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedDialogs.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class RecordingLauncher : public Launcher {
public:
    QStringList opened;
    void openAddress(const QString& address) override { opened << address; }
};

class FixedRandom : public RandomSource {
public:
    double value = 0.5;
    double next() override { return value; }
};

// A real main window on fakes: a private program folder and settings file, scripted dialogs, a
// launcher that only records, a fixed random source, printers set by the test, the run's parts
// recorded, and an exit that is only recorded.
class Form1TestBed {
    QTemporaryDir m_folder;

public:
    Form1TestBed();

    QString programFolder() const { return m_folder.path(); }
    // Writes a file into the program folder, making its folders.
    void writeProgramFile(const QString& name, const QByteArray& content) const;
    // Copies a file shipped in data/ into the program folder.
    void copyDataFile(const QString& name) const;

    // Builds the window (once) with the services as they stand.
    Form1& form();

    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    FixedRandom random;
    FakePrinterSource printers;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<FileSystem> fileSystem; // the real one
    std::optional<int> exitCode;
    // The print run's parts, all logging into one CallLog.
    CallLog log;
    RecordingAutomationServer automation{log};
    MemoryKeyValueStore pdfPrinterStore{log};
    RecordingFileSystem files{log};
    RecordingShellNotice shellNotice{log};
    RecordingWaiter waiter{log};
    FixedClock clock;
    Form1Services services;

private:
    std::unique_ptr<Form1> m_form;
};
