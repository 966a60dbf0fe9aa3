#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSettings;

// The per-user settings store: text values under application "Veskari", section "Tandorel".
// Every write reaches the disk before it returns, so ending the program at any moment loses no
// choice. A value never written reads as the default the caller gives.
class SettingsStore {
public:
    static constexpr const char* Application = "Veskari";
    static constexpr const char* Section = "Tandorel";

    // The user's own store (the registry on Windows, an INI file in the configuration folder
    // elsewhere).
    SettingsStore();
    // A store kept in the given INI file; for tests and tools.
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();

    QString read(const QString& key, const QString& defaultValue) const;
    // Reads a whole number; a value that is not one is a failure.
    int readNumber(const QString& key, int defaultValue) const;
    void write(const QString& key, const QString& value);

    QString location() const;

private:
    std::function<std::unique_ptr<QSettings>()> m_open;
    std::unique_ptr<QSettings> m_settings;
};
