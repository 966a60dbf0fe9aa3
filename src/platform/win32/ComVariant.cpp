/*
 * Converts between the program's Variant and an owned COM VARIANT. The constructor builds a
 * VARIANT to pass to IDispatch, VariantClear in the destructor frees any string or interface it
 * holds, a move hands the contents over and leaves the source empty, and toVariant reads a
 * server's result back, wrapping interfaces as ComAutomationObject.
 */
#include "platform/win32/ComVariant.h"

#include "platform/Failure.h"
#include "platform/win32/ComAutomationObject.h"
#include "platform/win32/WideText.h"

ComVariant::ComVariant() {
    VariantInit(&m_value);
}

ComVariant::ComVariant(const Variant& value) : ComVariant() {
    switch (value.type()) {
    case Variant::Type::Empty:
        break;
    case Variant::Type::Omitted:
        // How IDispatch marks an optional argument as not supplied.
        m_value.vt = VT_ERROR;
        m_value.scode = DISP_E_PARAMNOTFOUND;
        break;
    case Variant::Type::Boolean:
        m_value.vt = VT_BOOL;
        m_value.boolVal = value.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case Variant::Type::Int16:
        m_value.vt = VT_I2;
        m_value.iVal = value.toInt16();
        break;
    case Variant::Type::Int32:
        m_value.vt = VT_I4;
        m_value.lVal = value.toInt32();
        break;
    case Variant::Type::Double:
        m_value.vt = VT_R8;
        m_value.dblVal = value.toDouble();
        break;
    case Variant::Type::Text: {
        const std::wstring text = WideText::fromUtf8(value.toText());
        // Built from the length, not a terminator, so text with embedded zeros is kept whole.
        BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!bstr)
            throw Failure("Out of memory");
        m_value.vt = VT_BSTR;
        m_value.bstrVal = bstr;
        break;
    }
    case Variant::Type::Object: {
        // Only objects that wrap an IDispatch can go to a server; the extra reference taken below
        // is freed by VariantClear.
        const auto object = std::dynamic_pointer_cast<ComAutomationObject>(value.toObject());
        if (!object)
            throw Failure("Only objects of an automation server can be passed to it");
        m_value.vt = VT_DISPATCH;
        m_value.pdispVal = object->dispatch();
        m_value.pdispVal->AddRef();
        break;
    }
    }
}

ComVariant::~ComVariant() {
    VariantClear(&m_value);
}

ComVariant::ComVariant(ComVariant&& other) noexcept : m_value(other.m_value) {
    // Reset to VT_EMPTY so the source's destructor won't free what this one now owns.
    VariantInit(&other.m_value);
}

ComVariant& ComVariant::operator=(ComVariant&& other) noexcept {
    if (this != &other) {
        VariantClear(&m_value);
        m_value = other.m_value;
        VariantInit(&other.m_value);
    }
    return *this;
}

Variant ComVariant::toVariant(const std::shared_ptr<ComApartment>& apartment) const {
    ComVariant plain;
    // VariantCopyInd also follows a by-reference VARIANT, so VT_BYREF|VT_I4 is read as VT_I4;
    // plain owns the copy.
    if (FAILED(VariantCopyInd(plain.get(), const_cast<VARIANT*>(&m_value))))
        throw Failure("Type mismatch");
    const VARIANT& v = plain.value();
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return {};
    case VT_BOOL:
        return Variant(v.boolVal != VARIANT_FALSE);
    case VT_I2:
        return Variant(static_cast<std::int16_t>(v.iVal));
    case VT_I1:
    case VT_UI1:
        // Signed and unsigned bytes both fit in 16 bits.
        return Variant(static_cast<std::int16_t>(v.vt == VT_I1 ? v.cVal : v.bVal));
    case VT_I4:
    case VT_INT:
        return Variant(static_cast<std::int32_t>(v.vt == VT_I4 ? v.lVal : v.intVal));
    case VT_UI2:
        // Unsigned 16-bit values go to 32 bits, as 65535 doesn't fit in Int16.
        return Variant(static_cast<std::int32_t>(v.uiVal));
    case VT_R8:
        return Variant(v.dblVal);
    case VT_R4:
        return Variant(static_cast<double>(v.fltVal));
    case VT_BSTR:
        return Variant(WideText::toUtf8(v.bstrVal, SysStringLen(v.bstrVal)));
    case VT_DISPATCH:
        if (!v.pdispVal)
            return {};
        // The wrapper takes its own reference; plain frees the one it holds.
        return Variant(std::shared_ptr<AutomationObject>(
            std::make_shared<ComAutomationObject>(v.pdispVal, apartment)));
    case VT_UNKNOWN: {
        if (!v.punkVal)
            return {};
        IDispatch* dispatch = nullptr;
        if (FAILED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            throw Failure("Type mismatch: the object doesn't support automation");
        auto object = std::make_shared<ComAutomationObject>(dispatch, apartment);
        // Balances QueryInterface's reference, since the wrapper holds its own.
        dispatch->Release();
        return Variant(std::shared_ptr<AutomationObject>(object));
    }
    default: {
        ComVariant text;
        // Any other type, such as a date or currency, is converted to text by the system.
        if (FAILED(VariantChangeType(text.get(), const_cast<VARIANT*>(&v), 0, VT_BSTR)))
            throw Failure("Type mismatch");
        return Variant(WideText::toUtf8(text.value().bstrVal, SysStringLen(text.value().bstrVal)));
    }
    }
}
