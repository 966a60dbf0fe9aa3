#pragma once

#include "platform/KeyValueStore.h"
#include "support/CallLog.h"

#include <map>

// A key-value store in memory that logs every write as "store KEY: NAME=VALUE, ...".
class MemoryKeyValueStore : public KeyValueStore {
public:
    explicit MemoryKeyValueStore(CallLog& log) : m_log(log) {}

    std::map<std::pair<std::string, std::string>, std::string> values;

    void WriteStrings(const std::string& keyPath,
                      const std::vector<std::pair<std::string, std::string>>& written) override {
        std::string entry = "store " + keyPath + ":";
        for (const auto& [name, value] : written) {
            entry += " " + name + "=" + value;
            values[{keyPath, name}] = value;
        }
        m_log.add(entry);
    }
    std::optional<std::string> ReadString(const std::string& keyPath,
                                          const std::string& name) override {
        const auto found = values.find({keyPath, name});
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }

private:
    CallLog& m_log;
};
