#pragma once

#include "platform/win32/WindowsApi.h"

// COM interfaces have no virtual destructor; this object deletes itself through its own class.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The apartment's message filter while automation objects are in use. An out-of-process server
// that is still starting or busy (as Microsoft Project is right after it was created) rejects
// calls with "call was rejected by callee"; instead of failing at once, such a call is retried
// every quarter second for up to a minute, with no dialog, since the run is unattended.
class ComBusyRetryFilter : public IMessageFilter {
public:
    // Registers a filter for this thread's apartment, keeping the one it replaces.
    static ComBusyRetryFilter* install();
    // Puts the replaced filter back and releases this one.
    void uninstall();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                               LPINTERFACEINFO info) override;
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tickCount,
                                              DWORD rejectType) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tickCount,
                                           DWORD pendingType) override;

    static constexpr DWORD kRetryDelayMs = 250;
    static constexpr DWORD kGiveUpAfterMs = 60'000;

private:
    ComBusyRetryFilter() = default;
    virtual ~ComBusyRetryFilter() = default;

    LONG m_references = 1;
    IMessageFilter* m_previous = nullptr;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
