/*
 * Stores text settings through a QSettings that m_open builds: the native per-user store by
 * default, or a given INI file. Reads go to the current object. Each write replaces it with a
 * newly opened one, sets the key under Section, syncs, and turns a bad status into a Failure.
 */
#include "qtservices/SettingsStore.h"

#include "platform/Failure.h"

#include <QSettings>

namespace {

// Every key lives under Section: "Width" becomes "Tandorel/Width".
QString fullKey(const QString& key) {
    return QString::fromLatin1(SettingsStore::Section) + '/' + key;
}

} // namespace

SettingsStore::SettingsStore()
    : m_open([] {
          return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromLatin1(Application));
      }),
      m_settings(m_open()) {}

SettingsStore::SettingsStore(const QString& iniFile)
    : m_open([iniFile] { return std::make_unique<QSettings>(iniFile, QSettings::IniFormat); }),
      m_settings(m_open()) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::read(const QString& key, const QString& defaultValue) const {
    return m_settings->value(fullKey(key), defaultValue).toString();
}

int SettingsStore::readNumber(const QString& key, int defaultValue) const {
    // The default goes in as text, so a missing key takes the same path as a stored value.
    // Trimming lets " 12 " read as 12, while "12px" or an empty stored value throws.
    const QString text = read(key, QString::number(defaultValue));
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw Failure("Type mismatch");
    return number;
}

void SettingsStore::write(const QString& key, const QString& value) {
    // A QSettings keeps the first error status it meets for good: every write gets a fresh one,
    // so that one failed write does not make every later one look failed.
    m_settings = m_open();
    m_settings->setValue(fullKey(key), value);
    // sync writes to disk at once and sets the status that the next line checks.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw Failure("The setting \"" + key.toStdString() + "\" could not be saved in " +
                      m_settings->fileName().toStdString());
}

QString SettingsStore::location() const {
    return m_settings->fileName();
}
