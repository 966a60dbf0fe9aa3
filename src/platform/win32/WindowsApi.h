#pragma once

// The Windows headers as the Win32 back end uses them: the wide-character functions are called by
// their explicit names, and the macros that would rename members of our own interfaces are gone.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <oaidl.h>
#include <ole2.h>
#include <oleauto.h>

#undef DeleteFile
