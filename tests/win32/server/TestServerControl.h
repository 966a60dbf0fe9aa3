#pragma once

// The test automation server's own exports, beside the usual ones of an in-process COM server.
// It answers to "Tandorel.TestProject" with the members of a Project application: Application,
// FileOpen (named arguments Name and ReadOnly), FilePrintSetup, FilePageSetupPage and
// FilePageSetupView (their named arguments), FilePrint, Quit and its default property, and records
// every call it gets.

// {6C0F8E3A-8B35-4F4B-9C59-2D7E1A0B4C11}
#define TANDOREL_TEST_SERVER_CLSID_TEXT L"{6C0F8E3A-8B35-4F4B-9C59-2D7E1A0B4C11}"
#define TANDOREL_TEST_SERVER_PROGID "Tandorel.TestProject"

extern "C" {

// The calls recorded since the last clear, one a line (UTF-8), and their clearing; clearing also
// numbers the next instances from 1 again.
const char* testServerLog();
void testServerClearLog();

// The next Invoke of `member` fails with DISP_E_EXCEPTION: `scode` and `description` (none when
// empty) in its EXCEPINFO, filled in at once or, with `deferred`, only by the fill-in function.
void testServerFailNext(const wchar_t* member, const wchar_t* description, long scode,
                        int deferred);

// Puts a new instance whose default property is `defaultValue` into the running object table
// (and takes the one put there before out); returns the HRESULT of RegisterActiveObject.
long testServerRegisterRunning(const wchar_t* defaultValue);
void testServerRevokeRunning();
}
