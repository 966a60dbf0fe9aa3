/*
 * The test server's class factory. CreateInstance logs and numbers a new RecordingDispatch whose
 * default value is "Microsoft Project", then returns the interface the caller asked for.
 */
#include "RecordingClassFactory.h"

#include "CallLog.h"
#include "RecordingDispatch.h"

#include <string>

// The factory is a static object of the DLL, which is never unloaded while the tests run.
HRESULT STDMETHODCALLTYPE RecordingClassFactory::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE RecordingClassFactory::AddRef() {
    return 2;
}

ULONG STDMETHODCALLTYPE RecordingClassFactory::Release() {
    return 1;
}

HRESULT STDMETHODCALLTYPE RecordingClassFactory::CreateInstance(IUnknown* outer, REFIID iid,
                                                                void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    const std::string label = "instance" + std::to_string(CallLog::instance().nextInstanceNumber());
    CallLog::instance().add(label + " created");
    auto* instance = new RecordingDispatch(label, L"Microsoft Project");
    // QueryInterface adds the caller's reference and Release drops the one the object started
    // with. If the interface is unsupported, the object dies here and the caller gets null and
    // E_NOINTERFACE, although its number and its "created" line are already logged.
    const HRESULT hr = instance->QueryInterface(iid, object);
    instance->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE RecordingClassFactory::LockServer(BOOL) {
    return S_OK;
}
