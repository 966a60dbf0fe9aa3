#pragma once

#include "platform/Variant.h"
#include "platform/win32/WindowsApi.h"

#include <memory>

class ComApartment;

// A VARIANT that owns what it holds, made from or turned into the program's Variant.
class ComVariant {
public:
    ComVariant();
    // Omitted becomes VT_ERROR with DISP_E_PARAMNOTFOUND, the 16-bit integer VT_I2, text a BSTR.
    // Fails with Failure for an object that doesn't come from a COM server.
    explicit ComVariant(const Variant& value);
    ~ComVariant();
    ComVariant(ComVariant&& other) noexcept;
    ComVariant& operator=(ComVariant&& other) noexcept;
    ComVariant(const ComVariant&) = delete;
    ComVariant& operator=(const ComVariant&) = delete;

    VARIANT* get() { return &m_value; }
    const VARIANT& value() const { return m_value; }

    // The value as the program sees it; objects stay in `apartment`. Types the program has no
    // form for are converted to text; fails with Failure ("Type mismatch") when that fails too.
    Variant toVariant(const std::shared_ptr<ComApartment>& apartment) const;

private:
    VARIANT m_value;
};
