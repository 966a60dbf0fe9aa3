#pragma once

#include "platform/Failure.h"
#include "platform/KeyValueStore.h"
#include "support/CallLog.h"

#include <map>

// A key-value store in memory that logs every write as "store KEY: NAME=VALUE, ...", and the
// lock as "lock KEY", "lock KEY: busy" and "unlock KEY".
class MemoryKeyValueStore : public KeyValueStore {
public:
    explicit MemoryKeyValueStore(CallLog& log) : m_log(log) {}

    std::map<std::pair<std::string, std::string>, std::string> values;
    // Set: every write fails with this description and changes nothing.
    std::optional<std::string> writeFailure;
    // How many more times the lock is found held by another program.
    int busyTries = 0;

    void writeStrings(const std::string& keyPath,
                      const std::vector<std::pair<std::string, std::string>>& written) override {
        std::string entry = "store " + keyPath + ":";
        for (const auto& [name, value] : written)
            entry += " " + name + "=" + value;
        if (writeFailure) {
            m_log.add(entry + " (failed)");
            throw Failure(*writeFailure);
        }
        for (const auto& [name, value] : written)
            values[{keyPath, name}] = value;
        m_log.add(entry);
    }
    std::optional<std::string> readString(const std::string& keyPath,
                                          const std::string& name) override {
        const auto found = values.find({keyPath, name});
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    std::unique_ptr<KeyLock> tryLock(const std::string& keyPath) override {
        if (busyTries > 0) {
            --busyTries;
            m_log.add("lock " + keyPath + ": busy");
            return nullptr;
        }
        m_log.add("lock " + keyPath);
        return std::make_unique<Held>(m_log, keyPath);
    }

private:
    class Held : public KeyLock {
    public:
        Held(CallLog& log, std::string keyPath) : m_log(log), m_keyPath(std::move(keyPath)) {}
        ~Held() override { m_log.add("unlock " + m_keyPath); }

    private:
        CallLog& m_log;
        std::string m_keyPath;
    };

    CallLog& m_log;
};
