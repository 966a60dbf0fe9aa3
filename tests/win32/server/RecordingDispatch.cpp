/*
 * Implements the test server's automation object without a type library. GetIDsOfNames turns a
 * member name, and for some members their argument names, into numbers from fixed tables, and
 * Invoke then receives those numbers. Every call is written to the CallLog first. Invoke next
 * checks the log's pending failure, which the first call to the member it names uses up; otherwise
 * Invoke answers by member id. Objects are reference counted, and each one owns its Application
 * child, made on first request.
 */
#include "RecordingDispatch.h"

#include "CallLog.h"

#include <cstdio>
#include <cwchar>

namespace {

// Ids start at 1, so none equals DISPID_VALUE (0), which Invoke treats as the default value, or
// DISPID_UNKNOWN.
enum Member : DISPID {
    Application = 1,
    FileOpen = 2,
    FilePrintSetup = 3,
    FilePrint = 4,
    Quit = 5,
    FilePageSetupPage = 6,
    FilePageSetupView = 7,
    ViewApply = 8,
};

struct Name {
    const wchar_t* name;
    DISPID id;
};

// lookUp searches these case-insensitively, so "fileopen" also finds FileOpen.
constexpr Name kMembers[] = {{L"Application", Application},
                             {L"FileOpen", FileOpen},
                             {L"FilePrintSetup", FilePrintSetup},
                             {L"FilePrint", FilePrint},
                             {L"Quit", Quit},
                             {L"FilePageSetupPage", FilePageSetupPage},
                             {L"FilePageSetupView", FilePageSetupView},
                             {L"ViewApply", ViewApply}};
// The named arguments of the members that take them, numbered by their place in the member's
// parameter list.
constexpr Name kFileOpenArguments[] = {{L"Name", 0}, {L"ReadOnly", 1}};
constexpr Name kPageArguments[] = {{L"Name", 0},           {L"Portrait", 1},  {L"PercentScale", 2},
                                   {L"PagesTall", 3},      {L"PagesWide", 4}, {L"PaperSize", 5},
                                   {L"FirstPageNumber", 6}};
constexpr Name kViewArguments[] = {
    {L"Name", 0},       {L"AllSheetColumns", 1}, {L"RepeatColumns", 2},
    {L"PrintNotes", 3}, {L"PrintBlankPages", 4}, {L"BestPageFitTimescale", 5}};
constexpr Name kViewApplyArguments[] = {{L"Name", 0}, {L"SinglePane", 1}, {L"Toggle", 2}};

// With length -1 the text runs to its terminator, which WideCharToMultiByte counts and pop_back
// then removes: L"Name" gives size 5 and ends as 4 bytes. With an explicit length, as for a BSTR,
// no terminator is counted. A null pointer gives an empty string.
std::string utf8(const wchar_t* text, int length = -1) {
    if (!text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    if (length < 0 && !result.empty())
        result.pop_back();
    return result;
}

// Produces one readable token per argument, chosen by variant type; other types, by-reference ones
// included, show only as their vt number.
std::string describe(const VARIANT& v) {
    char text[64];
    switch (v.vt) {
    case VT_EMPTY:
        return "VT_EMPTY";
    case VT_ERROR:
        std::snprintf(text, sizeof text, "VT_ERROR 0x%08lX", static_cast<unsigned long>(v.scode));
        return text;
    case VT_BOOL:
        if (v.boolVal == VARIANT_TRUE)
            return "VT_BOOL True";
        if (v.boolVal == VARIANT_FALSE)
            return "VT_BOOL False";
        // Any other boolean value is printed as its number, so a nonstandard true still shows up.
        return "VT_BOOL " + std::to_string(v.boolVal);
    case VT_I2:
        return "VT_I2 " + std::to_string(v.iVal);
    case VT_I4:
        return "VT_I4 " + std::to_string(v.lVal);
    case VT_R8:
        std::snprintf(text, sizeof text, "VT_R8 %g", v.dblVal);
        return text;
    case VT_BSTR:
        // The length comes from SysStringLen, so the whole BSTR is converted, embedded nulls
        // included.
        return "VT_BSTR \"" + utf8(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal))) + "\"";
    case VT_DISPATCH:
        return "VT_DISPATCH";
    default:
        return "vt " + std::to_string(v.vt);
    }
}

// A property read that also sets the method bit logs as "method|get"; put and putref both log as
// "put".
std::string describeFlags(WORD flags) {
    std::string text;
    if (flags & DISPATCH_METHOD)
        text += "method";
    if (flags & DISPATCH_PROPERTYGET)
        text += text.empty() ? "get" : "|get";
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        text += text.empty() ? "put" : "|put";
    return text;
}

// A linear search in which the first case-insensitive match wins; null means not found.
const Name* lookUp(const Name* begin, const Name* end, const wchar_t* name) {
    for (const Name* entry = begin; entry != end; ++entry)
        if (_wcsicmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

// Fits the pfnDeferredFillIn signature. It reads the description from the CallLog, where Invoke
// stored it, because a deferred call runs after Invoke has returned. An empty description leaves
// bstrDescription null, while the source is always set.
HRESULT STDMETHODCALLTYPE fillInLater(EXCEPINFO* exception) {
    std::wstring& description = CallLog::instance().deferredDescription();
    if (!description.empty())
        exception->bstrDescription = SysAllocString(description.c_str());
    exception->bstrSource = SysAllocString(L"Tandorel test server");
    return S_OK;
}

} // namespace

RecordingDispatch::RecordingDispatch(std::string label, std::wstring defaultValue)
    : m_label(std::move(label)), m_defaultValue(std::move(defaultValue)) {}

// Drops the reference this object holds on its Application child, if one was made.
RecordingDispatch::~RecordingDispatch() {
    if (m_application)
        m_application->Release();
}

// Hands out the same pointer for IUnknown and IDispatch, adding a reference each time.
HRESULT STDMETHODCALLTYPE RecordingDispatch::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE RecordingDispatch::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

// Deletes the object at zero; the destructor is private, so Release is the only way an object is
// destroyed.
ULONG STDMETHODCALLTYPE RecordingDispatch::Release() {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

// Reports no type information, so callers must resolve names through GetIDsOfNames.
HRESULT STDMETHODCALLTYPE RecordingDispatch::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info)
        *info = nullptr;
    return DISP_E_BADINDEX;
}

// names[0] is the member and the rest are its argument names, looked up in that member's own
// table. For a member without a table, or an unknown member, every argument gets DISPID_UNKNOWN.
// All ids are filled in and the line is logged even on failure, e.g. "instance1 GetIDsOfNames
// FileOpen Name ReadOnly -> 2 0 1".
HRESULT STDMETHODCALLTYPE RecordingDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count,
                                                           LCID, DISPID* ids) {
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    std::string line = m_label + " GetIDsOfNames";
    for (UINT i = 0; i < count; ++i)
        line += " " + utf8(names[i]);
    bool unknown = false;
    const Name* member = lookUp(std::begin(kMembers), std::end(kMembers), names[0]);
    ids[0] = member ? member->id : DISPID_UNKNOWN;
    for (UINT i = 1; i < count; ++i) {
        const Name* argument = nullptr;
        if (member && member->id == FileOpen)
            argument =
                lookUp(std::begin(kFileOpenArguments), std::end(kFileOpenArguments), names[i]);
        else if (member && member->id == FilePageSetupPage)
            argument = lookUp(std::begin(kPageArguments), std::end(kPageArguments), names[i]);
        else if (member && member->id == FilePageSetupView)
            argument = lookUp(std::begin(kViewArguments), std::end(kViewArguments), names[i]);
        else if (member && member->id == ViewApply)
            argument =
                lookUp(std::begin(kViewApplyArguments), std::end(kViewApplyArguments), names[i]);
        ids[i] = argument ? argument->id : DISPID_UNKNOWN;
    }
    line += " ->";
    for (UINT i = 0; i < count; ++i) {
        line += " " + std::to_string(ids[i]);
        unknown = unknown || ids[i] == DISPID_UNKNOWN;
    }
    CallLog::instance().add(line);
    // One unknown name fails the whole call, yet the known ids have already been written.
    return unknown ? DISP_E_UNKNOWNNAME : S_OK;
}

// Logs first, so the log shows even a call that is then made to fail. Positional arguments are
// logged in rgvarg order, which in IDispatch runs from the last argument to the first; named ones
// are logged by their ids.
HRESULT STDMETHODCALLTYPE RecordingDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags,
                                                    DISPPARAMS* parameters, VARIANT* result,
                                                    EXCEPINFO* exception, UINT*) {
    if (!parameters)
        return E_INVALIDARG;
    std::string line =
        m_label + " Invoke " + std::to_string(id) + " " + describeFlags(flags) + " [";
    for (UINT i = 0; i < parameters->cArgs; ++i)
        line += (i ? ", " : "") + describe(parameters->rgvarg[i]);
    line += "] named [";
    for (UINT i = 0; i < parameters->cNamedArgs; ++i)
        line += (i ? ", " : "") + std::to_string(parameters->rgdispidNamedArgs[i]);
    line += "]";
    CallLog& log = CallLog::instance();
    log.add(line);

    CallLog::PendingFailure& failure = log.pendingFailure();
    // A pending failure fires only on a call to the member it names, matched by id; calls to other
    // members leave it pending.
    if (!failure.member.empty()) {
        const Name* member =
            lookUp(std::begin(kMembers), std::end(kMembers), failure.member.c_str());
        if (member && member->id == id) {
            if (exception) {
                *exception = EXCEPINFO{};
                exception->scode = failure.scode;
                // The description is copied into the log so fillInLater can still read it when the
                // caller runs it later.
                log.deferredDescription() = failure.description;
                if (failure.deferred)
                    exception->pfnDeferredFillIn = fillInLater;
                else
                    fillInLater(exception);
            }
            // Cleared once used, so only the next matching call fails, whether or not the caller
            // passed an EXCEPINFO.
            failure = {};
            return DISP_E_EXCEPTION;
        }
    }

    VARIANT answer;
    VariantInit(&answer);
    switch (id) {
    // The default value answers only a property get; any other access, like an unknown id, returns
    // without touching result.
    case DISPID_VALUE:
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        answer.vt = VT_BSTR;
        answer.bstrVal = SysAllocString(m_defaultValue.c_str());
        break;
    case Application:
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        // The child is made once, and the parent keeps its first reference until it is destroyed.
        // Each get adds another reference for the caller, so every caller sees the same
        // "<label>.Application" object.
        if (!m_application)
            m_application = new RecordingDispatch(m_label + ".Application", m_defaultValue);
        m_application->AddRef();
        answer.vt = VT_DISPATCH;
        answer.pdispVal = m_application;
        break;
    // The action members ignore their arguments and flags and always report True.
    case FileOpen:
    case FilePrintSetup:
    case FilePrint:
    case FilePageSetupPage:
    case FilePageSetupView:
    case ViewApply:
        answer.vt = VT_BOOL;
        answer.boolVal = VARIANT_TRUE;
        break;
    // Quit succeeds with an empty result.
    case Quit:
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // The answer's BSTR or reference passes to the caller; when there is no result slot, it is
    // freed here.
    if (result)
        *result = answer;
    else
        VariantClear(&answer);
    return S_OK;
}
