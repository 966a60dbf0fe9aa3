/*
 * Late-bound calls on an IDispatch. Each public method goes through invoke, which turns any other
 * Failure into an AutomationError naming the member. invokeUnchecked looks up the dispatch
 * identifiers, builds owned VARIANTs in reverse order, invokes, and turns the result or the
 * server's error into a Variant or an AutomationError. Objects in results share this object's
 * apartment, so COM stays initialised on the thread while any of them lives.
 */
#include "platform/win32/ComAutomationObject.h"

#include "platform/AutomationServer.h"
#include "platform/win32/ComFailure.h"
#include "platform/win32/ComVariant.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

namespace {

[[noreturn]] void fail(const std::string& description) {
    throw AutomationError(AutomationError::Kind::Other, description);
}

// The dispatch identifiers of a member and of its named arguments, asked for in one call, as the
// server may number argument names per member.
std::vector<DISPID> lookUp(IDispatch* dispatch, const std::string& member,
                           const std::vector<NamedArgument>& named) {
    std::vector<std::wstring> names;
    names.push_back(WideText::fromUtf8(member));
    for (const NamedArgument& argument : named)
        names.push_back(WideText::fromUtf8(argument.name));
    // These pointers point into names, which must outlive the call and must not change size after
    // this.
    std::vector<LPOLESTR> pointers;
    for (std::wstring& name : names)
        pointers.push_back(name.data());
    // Every slot starts unknown; after DISP_E_UNKNOWNNAME the slots still unknown show which name
    // failed: slot 0 is the member, slot i the named argument i - 1.
    std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
    const HRESULT hr =
        dispatch->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()),
                                LOCALE_USER_DEFAULT, ids.data());
    if (hr == DISP_E_UNKNOWNNAME) {
        if (ids[0] == DISPID_UNKNOWN)
            fail("Object doesn't support this property or method: " + member);
        for (std::size_t i = 1; i < ids.size(); ++i)
            if (ids[i] == DISPID_UNKNOWN)
                fail("Named argument not found: " + named[i - 1].name + " of " + member);
    }
    if (FAILED(hr))
        fail(member + ": " + ComFailure::systemMessage(hr));
    return ids;
}

} // namespace

ComAutomationObject::ComAutomationObject(IDispatch* dispatch,
                                         std::shared_ptr<ComApartment> apartment)
    : m_dispatch(dispatch), m_apartment(std::move(apartment)) {
    // Balanced by the Release in the destructor; the caller keeps its own reference.
    m_dispatch->AddRef();
}

ComAutomationObject::~ComAutomationObject() {
    m_dispatch->Release();
}

Variant ComAutomationObject::getProperty(const std::string& name) {
    return invoke(name, DISPATCH_PROPERTYGET, {}, {});
}

Variant ComAutomationObject::call(const std::string& member, const std::vector<Variant>& positional,
                                  const std::vector<NamedArgument>& named) {
    return invoke(member, DISPATCH_METHOD, positional, named);
}

Variant ComAutomationObject::defaultValue() {
    // An empty member name makes invokeUnchecked use DISPID_VALUE with no lookup.
    return invoke({}, DISPATCH_PROPERTYGET, {}, {});
}

Variant ComAutomationObject::invoke(const std::string& member, unsigned short flags,
                                    const std::vector<Variant>& positional,
                                    const std::vector<NamedArgument>& named) {
    try {
        return invokeUnchecked(member, flags, positional, named);
    } catch (const AutomationError&) {
        throw;
    } catch (const Failure& failure) { // text that isn't UTF-8, a result of no known type, ...
        fail((member.empty() ? std::string("the default property") : member) + ": " +
             failure.what());
    }
}

// An empty member name stands for the default member (DISPID_VALUE).
Variant ComAutomationObject::invokeUnchecked(const std::string& member, unsigned short flags,
                                             const std::vector<Variant>& positional,
                                             const std::vector<NamedArgument>& named) {
    std::vector<DISPID> ids{DISPID_VALUE};
    if (!member.empty())
        ids = lookUp(m_dispatch, member, named);

    // IDispatch takes the arguments last to first: the named ones first, then the positional
    // ones, each named argument at the same place as its identifier.
    std::vector<ComVariant> arguments;
    std::vector<DISPID> namedIds;
    arguments.reserve(named.size() + positional.size());
    // Example: positional (a, b) and named (x, y) give arguments y, x, b, a and namedIds idY, idX.
    for (std::size_t i = named.size(); i-- > 0;) {
        arguments.emplace_back(named[i].value);
        namedIds.push_back(ids[i + 1]);
    }
    for (std::size_t i = positional.size(); i-- > 0;)
        arguments.emplace_back(positional[i]);

    // Shallow copies of the VARIANTs: arguments keeps ownership and frees them after the call, so
    // it must outlive the Invoke.
    std::vector<VARIANT> raw;
    raw.reserve(arguments.size());
    for (const ComVariant& argument : arguments)
        raw.push_back(argument.value());
    DISPPARAMS parameters{};
    parameters.rgvarg = raw.empty() ? nullptr : raw.data();
    parameters.cArgs = static_cast<UINT>(raw.size());
    parameters.rgdispidNamedArgs = namedIds.empty() ? nullptr : namedIds.data();
    parameters.cNamedArgs = static_cast<UINT>(namedIds.size());

    ComVariant result;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    // The server's result goes into result's own VARIANT, which frees whatever the server put
    // there.
    const HRESULT hr = m_dispatch->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                                          result.get(), &exception, &argumentError);
    const std::string what = member.empty() ? std::string("the default property") : member;
    // The server raised an error and filled exception; its description becomes the message.
    if (hr == DISP_E_EXCEPTION)
        fail(ComFailure::exceptionDescription(exception));
    // With 2 named and 3 positional arguments, argumentError 1 names the first named argument, 2
    // gives positional argument 3 and 4 gives positional argument 1, counted from 1. An index out
    // of range falls through to the plain failure.
    if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND) &&
        argumentError < arguments.size()) {
        // argumentError counts in the order of rgvarg: the named arguments last to first, then
        // the positional ones last to first.
        const std::string argument =
            argumentError < named.size()
                ? named[named.size() - 1 - argumentError].name
                : std::to_string(positional.size() - (argumentError - named.size()));
        fail(what + ": " + ComFailure::systemMessage(hr) + ", argument " + argument);
    }
    if (FAILED(hr))
        fail(what + ": " + ComFailure::systemMessage(hr));
    // Returned objects are wrapped with this object's apartment.
    return result.toVariant(m_apartment);
}
