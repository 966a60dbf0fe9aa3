/*
 * Gives each thread one shared COM apartment: enter hands out the one still alive or initialises
 * COM and installs the busy-retry filter, and the last owner's destructor undoes both.
 */
#include "platform/win32/ComApartment.h"

#include "platform/AutomationServer.h"
#include "platform/win32/ComBusyRetryFilter.h"
#include "platform/win32/ComFailure.h"
#include "platform/win32/WindowsApi.h"

std::shared_ptr<ComApartment> ComApartment::enter() {
    // Weak, so the apartment ends with its last owner and a later enter on this thread starts
    // afresh.
    thread_local std::weak_ptr<ComApartment> current;
    if (auto apartment = current.lock())
        return apartment;

    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) // a multi-threaded apartment is used as it is
        throw AutomationError(AutomationError::Kind::Other,
                              "COM cannot be initialised: " + ComFailure::systemMessage(hr));
    // S_FALSE (COM already set up here in the same mode) also succeeds and must be balanced by
    // CoUninitialize; RPC_E_CHANGED_MODE must not.
    std::shared_ptr<ComApartment> apartment(
        new ComApartment(SUCCEEDED(hr), ComBusyRetryFilter::install()));
    current = apartment;
    return apartment;
}

ComApartment::~ComApartment() {
    if (m_filter)
        m_filter->uninstall();
    if (m_mustUninitialize)
        CoUninitialize();
}
