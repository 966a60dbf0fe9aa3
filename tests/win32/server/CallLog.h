#pragma once

#include <string>
#include <vector>

// What the test server has been asked, and the failure it is to raise next. One per process.
class CallLog {
public:
    struct PendingFailure {
        std::wstring member; // empty: none
        std::wstring description;
        long scode = 0;
        bool deferred = false;
    };

    static CallLog& instance();

    void add(const std::string& line);
    const std::string& text() const { return m_text; }
    void clear();
    int nextInstanceNumber() { return ++m_instances; }

    PendingFailure& pendingFailure() { return m_pending; }
    // The description a deferred fill-in hands over.
    std::wstring& deferredDescription() { return m_deferredDescription; }

private:
    std::string m_text;
    int m_instances = 0;
    PendingFailure m_pending;
    std::wstring m_deferredDescription;
};
