// The exports of the test server DLL: the in-process COM server's four and the tests' controls.
#include "TestServerControl.h"

#include "CallLog.h"
#include "RecordingClassFactory.h"
#include "RecordingDispatch.h"

#include <oleauto.h>
#include <olectl.h>

#include <string>

namespace {

// Set by DllMain so that DllRegisterServer can find this DLL's own path.
HMODULE g_module = nullptr;
// The static factory that DllGetClassObject hands out; its AddRef and Release keep no count.
RecordingClassFactory g_factory;
// The cookie from RegisterActiveObject; zero means no running object is registered.
DWORD g_runningCookie = 0;

CLSID serverClass() {
    CLSID clsid{};
    CLSIDFromString(TANDOREL_TEST_SERVER_CLSID_TEXT, &clsid);
    return clsid;
}

// Creates the key path as needed and writes a REG_SZ whose byte size includes the terminator:
// L"Apartment" has 9 characters, so 20 bytes. A null name writes the key's default value.
bool setValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

// Writes the CLSID key with its in-process path, apartment threading and ProgID, plus the ProgID
// key pointing back to the CLSID; the && chain stops at the first write that fails.
bool registerUnder(HKEY root, const std::wstring& dllPath) {
    const std::wstring classes = L"Software\\Classes\\";
    const std::wstring clsidKey = classes + L"CLSID\\" TANDOREL_TEST_SERVER_CLSID_TEXT;
    const std::wstring progId = L"" TANDOREL_TEST_SERVER_PROGID;
    return setValue(root, clsidKey, nullptr, L"Tandorel test automation server") &&
           setValue(root, clsidKey + L"\\InprocServer32", nullptr, dllPath) &&
           setValue(root, clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
           setValue(root, clsidKey + L"\\ProgID", nullptr, progId) &&
           setValue(root, classes + progId + L"\\CLSID", nullptr, TANDOREL_TEST_SERVER_CLSID_TEXT);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

// Serves only the test server's class, through the static factory.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, serverClass()))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow() {
    return S_FALSE; // the call log lives as long as the process
}

// Per user, and machine-wide for COM implementations that read only the machine's classes.
STDAPI DllRegisterServer() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
    // A length equal to MAX_PATH means the path was cut short.
    if (length == 0 || length >= MAX_PATH)
        return E_FAIL;
    const bool user = registerUnder(HKEY_CURRENT_USER, path);
    const bool machine = registerUnder(HKEY_LOCAL_MACHINE, path);
    // Success under either root is enough.
    return user || machine ? S_OK : SELFREG_E_CLASS;
}

// Deletes both trees under both roots and ignores failures, so it reports success even when
// nothing was registered.
STDAPI DllUnregisterServer() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        RegDeleteTreeW(root, L"Software\\Classes\\CLSID\\" TANDOREL_TEST_SERVER_CLSID_TEXT);
        RegDeleteTreeW(root, L"Software\\Classes\\" TANDOREL_TEST_SERVER_PROGID);
    }
    return S_OK;
}

// The pointer leads into the log's own string and stays valid only until the next call is logged
// or the log is cleared.
const char* testServerLog() {
    return CallLog::instance().text().c_str();
}

void testServerClearLog() {
    CallLog::instance().clear();
}

// A null member is stored as an empty one, which means no failure; the new failure replaces any
// earlier one.
void testServerFailNext(const wchar_t* member, const wchar_t* description, long scode,
                        int deferred) {
    CallLog::instance().pendingFailure() = {member ? member : L"", description ? description : L"",
                                            scode, deferred != 0};
}

long testServerRegisterRunning(const wchar_t* defaultValue) {
    // Revoking first keeps at most one running object registered.
    testServerRevokeRunning();
    auto* running = new RecordingDispatch("running", defaultValue ? defaultValue : L"");
    const HRESULT hr =
        RegisterActiveObject(running, serverClass(), ACTIVEOBJECT_STRONG, &g_runningCookie);
    running->Release(); // the table holds it now
    return hr;
}

// Resetting the cookie makes a second revoke do nothing.
void testServerRevokeRunning() {
    if (g_runningCookie != 0) {
        RevokeActiveObject(g_runningCookie, nullptr);
        g_runningCookie = 0;
    }
}
