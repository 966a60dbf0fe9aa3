#include "platform/win32/ComApartment.h"

#include "platform/AutomationServer.h"
#include "platform/win32/ComFailure.h"
#include "platform/win32/WindowsApi.h"

std::shared_ptr<ComApartment> ComApartment::enter() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (hr == RPC_E_CHANGED_MODE) // already a multi-threaded apartment: use it as it is
        return std::shared_ptr<ComApartment>(new ComApartment(false));
    if (FAILED(hr))
        throw AutomationError(AutomationError::Kind::Other,
                              "COM cannot be initialised: " + ComFailure::systemMessage(hr));
    return std::shared_ptr<ComApartment>(new ComApartment(true));
}

ComApartment::~ComApartment() {
    if (m_mustUninitialize)
        CoUninitialize();
}
