#include "platform/win32/ComBusyRetryFilter.h"

ComBusyRetryFilter* ComBusyRetryFilter::install() {
    auto* filter = new ComBusyRetryFilter();
    if (FAILED(CoRegisterMessageFilter(filter, &filter->m_previous))) {
        // Not a single-threaded apartment: calls are not filtered there.
        filter->Release();
        return nullptr;
    }
    return filter;
}

void ComBusyRetryFilter::uninstall() {
    IMessageFilter* ours = nullptr;
    CoRegisterMessageFilter(m_previous, &ours);
    if (m_previous)
        m_previous->Release();
    m_previous = nullptr;
    if (ours)
        ours->Release(); // the apartment's reference
    Release();           // ours from install()
}

HRESULT STDMETHODCALLTYPE ComBusyRetryFilter::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
        *object = static_cast<IMessageFilter*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ComBusyRetryFilter::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG STDMETHODCALLTYPE ComBusyRetryFilter::Release() {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

DWORD STDMETHODCALLTYPE ComBusyRetryFilter::HandleInComingCall(DWORD, HTASK, DWORD,
                                                               LPINTERFACEINFO) {
    return SERVERCALL_ISHANDLED;
}

DWORD STDMETHODCALLTYPE ComBusyRetryFilter::RetryRejectedCall(HTASK, DWORD tickCount,
                                                              DWORD rejectType) {
    // The value is the delay in milliseconds before the retry; -1 (DWORD) cancels the call,
    // which then fails with the server's rejection.
    if (rejectType == SERVERCALL_RETRYLATER && tickCount < kGiveUpAfterMs)
        return kRetryDelayMs;
    return static_cast<DWORD>(-1);
}

DWORD STDMETHODCALLTYPE ComBusyRetryFilter::MessagePending(HTASK, DWORD, DWORD) {
    // Window messages go on being processed while a call waits, so the window repaints.
    return PENDINGMSG_WAITDEFPROCESS;
}
