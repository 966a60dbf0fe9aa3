#pragma once

#include <string>

struct tagEXCEPINFO;

// Texts for COM failures, as the error report shows them.
class ComFailure {
public:
    // The system's message for a result code, followed by the code in hexadecimal:
    // "Class not registered (0x80040154)". Just the code when the system has no message for it.
    static std::string systemMessage(long hr);
    // The description an automation server raised, after its deferred fill-in has run; the
    // system's message for its error code when the server gave no description. Frees the texts
    // the record holds.
    static std::string exceptionDescription(tagEXCEPINFO& info);
};
