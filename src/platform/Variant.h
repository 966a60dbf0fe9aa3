#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

class AutomationObject;

// A value passed to or returned from an automation call, with the types the program uses.
// Omitted stands for an optional argument left out (a COM server sees DISP_E_PARAMNOTFOUND).
class Variant {
public:
    enum class Type { Empty, Omitted, Boolean, Int16, Int32, Double, Text, Object };

    Variant() = default;
    static Variant omitted();
    Variant(bool value) : m_value(value) {}
    Variant(std::int16_t value) : m_value(value) {}
    Variant(std::int32_t value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(std::string value) : m_value(std::move(value)) {}
    Variant(const char* value) : m_value(std::string(value)) {}
    Variant(std::shared_ptr<AutomationObject> value) : m_value(std::move(value)) {}

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isOmitted() const { return type() == Type::Omitted; }

    // Each accessor fails ("Type mismatch") when the value holds another type.
    bool toBool() const;
    std::int16_t toInt16() const;
    std::int32_t toInt32() const;
    double toDouble() const;
    const std::string& toText() const;
    std::shared_ptr<AutomationObject> toObject() const;

    // For messages and test output: "Boolean False", "Integer 0", "String "a"", ...
    std::string describe() const;

    friend bool operator==(const Variant& a, const Variant& b) { return a.m_value == b.m_value; }

private:
    struct Omitted {
        friend bool operator==(Omitted, Omitted) { return true; }
    };
    std::variant<std::monostate, Omitted, bool, std::int16_t, std::int32_t, double, std::string,
                 std::shared_ptr<AutomationObject>>
        m_value;
};
