/*
 * Makes or finds COM automation servers by programmatic identifier. classOf turns the identifier
 * into a class identifier, CoCreateInstance or the running object table gives an IUnknown, and
 * automationObject swaps it for IDispatch wrapped in a ComAutomationObject. The server enters the
 * thread's apartment when it is made, and every object it returns shares that apartment.
 */
#include "platform/win32/ComAutomationServer.h"

#include "platform/PlatformServices.h"
#include "platform/win32/ComApartment.h"
#include "platform/win32/ComAutomationObject.h"
#include "platform/win32/ComFailure.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

namespace {

CLSID classOf(const std::string& progId) {
    CLSID clsid{};
    const std::wstring name = WideText::fromUtf8(progId);
    const HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
    // Any failure of the lookup is reported as NotRegistered.
    if (FAILED(hr))
        throw AutomationError(AutomationError::Kind::NotRegistered,
                              "ActiveX component can't create object: \"" + progId +
                                  "\" is not registered (" + ComFailure::systemMessage(hr) + ")");
    return clsid;
}

std::shared_ptr<AutomationObject> automationObject(IUnknown* unknown, const std::string& progId,
                                                   const std::shared_ptr<ComApartment>& apartment) {
    IDispatch* dispatch = nullptr;
    const HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    // Released whatever the query gave, so the caller's reference is used up in every case, the
    // throw below included.
    unknown->Release();
    if (FAILED(hr) || !dispatch)
        throw AutomationError(AutomationError::Kind::Other,
                              "\"" + progId + "\" doesn't support automation (" +
                                  ComFailure::systemMessage(hr) + ")");
    // The wrapper takes its own reference, so the one from QueryInterface is let go next.
    auto object = std::make_shared<ComAutomationObject>(dispatch, apartment);
    dispatch->Release();
    return object;
}

} // namespace

ComAutomationServer::ComAutomationServer() : m_apartment(ComApartment::enter()) {}

std::shared_ptr<AutomationObject> ComAutomationServer::createObject(const std::string& progId) {
    const CLSID clsid = classOf(progId);
    IUnknown* unknown = nullptr;
    // A server in its own process and one loaded as a library into this process are both accepted.
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER,
                                        IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (FAILED(hr) || !unknown) {
        // These results mean the class, or the program or library behind it, can't be found, so
        // they count as unregistered; any other is Other.
        const bool unregistered = hr == REGDB_E_CLASSNOTREG || hr == CO_E_DLLNOTFOUND ||
                                  hr == CO_E_APPNOTFOUND ||
                                  hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        throw AutomationError(unregistered ? AutomationError::Kind::NotRegistered
                                           : AutomationError::Kind::Other,
                              "ActiveX component can't create object \"" + progId +
                                  "\": " + ComFailure::systemMessage(hr));
    }
    return automationObject(unknown, progId, m_apartment);
}

std::shared_ptr<AutomationObject> ComAutomationServer::getActiveObject(const std::string& progId) {
    const CLSID clsid = classOf(progId);
    IUnknown* unknown = nullptr;
    const HRESULT hr = ::GetActiveObject(clsid, nullptr, &unknown);
    if (FAILED(hr) || !unknown) {
        // GetActiveObject gives MK_E_UNAVAILABLE when no instance of the class is in the running
        // object table.
        const bool notRunning = hr == MK_E_UNAVAILABLE;
        throw AutomationError(notRunning ? AutomationError::Kind::NotRunning
                                         : AutomationError::Kind::Other,
                              "No running instance of \"" + progId +
                                  "\": " + ComFailure::systemMessage(FAILED(hr) ? hr : E_POINTER));
    }
    return automationObject(unknown, progId, m_apartment);
}

namespace platform {

// The folder is not used here: COM servers are found through the registry.
std::unique_ptr<AutomationServer> createAutomationServer(const std::string& /*programFolder*/) {
    return std::make_unique<ComAutomationServer>();
}

} // namespace platform
