#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>

// One object of the test server, with a hand-written IDispatch that writes every GetIDsOfNames and
// Invoke it gets into the CallLog, as "<label> <call> ...". An instance hands out a second object,
// its Application, labelled "<label>.Application".
class RecordingDispatch : public IDispatch {
public:
    RecordingDispatch(std::string label, std::wstring defaultValue);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

private:
    virtual ~RecordingDispatch();

    LONG m_references = 1;
    std::string m_label;
    std::wstring m_defaultValue;
    RecordingDispatch* m_application = nullptr;
};
