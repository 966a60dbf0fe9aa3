/*
 * Lets any function receive the error report text, so a caller can route reports without writing a
 * sink subclass.
 */
#pragma once

#include "common/ErrorReportSink.h"

#include <functional>
#include <string>
#include <utility>

// Hands each error report to a function.
class CallbackReportSink : public ErrorReportSink {
public:
    explicit CallbackReportSink(std::function<void(const std::string&)> show)
        : m_show(std::move(show)) {}
    void showErrorReport(const std::string& text) override { m_show(text); }

private:
    std::function<void(const std::string&)> m_show;
};
