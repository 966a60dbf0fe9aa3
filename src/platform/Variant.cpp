/*
 * Reads the value a Variant holds, failing on a type mismatch, and spells it out for messages.
 * describe picks the accessor that matches type(), so it never hits the mismatch.
 */
#include "platform/Variant.h"

#include "platform/Failure.h"

namespace {

// Every accessor uses this. It matches the exact alternative only, so an Int16 value read with
// toInt32 fails instead of widening.
template <typename T, typename V> const T& get(const V& value) {
    if (const T* held = std::get_if<T>(&value))
        return *held;
    throw Failure("Type mismatch");
}

} // namespace

// The default constructor leaves the monostate (Empty). No constructor takes the private Omitted
// type, so this maker is the only way to get one.
Variant Variant::omitted() {
    Variant v;
    v.m_value = Omitted{};
    return v;
}

bool Variant::toBool() const {
    return get<bool>(m_value);
}
std::int16_t Variant::toInt16() const {
    return get<std::int16_t>(m_value);
}
std::int32_t Variant::toInt32() const {
    return get<std::int32_t>(m_value);
}
double Variant::toDouble() const {
    return get<double>(m_value);
}
const std::string& Variant::toText() const {
    return get<std::string>(m_value);
}
std::shared_ptr<AutomationObject> Variant::toObject() const {
    return get<std::shared_ptr<AutomationObject>>(m_value);
}

std::string Variant::describe() const {
    switch (type()) {
    case Type::Empty:
        return "Empty";
    case Type::Omitted:
        return "Omitted";
    case Type::Boolean:
        return std::string("Boolean ") + (toBool() ? "True" : "False");
    case Type::Int16:
        return "Integer " + std::to_string(toInt16());
    case Type::Int32:
        return "Long " + std::to_string(toInt32());
    case Type::Double:
        // std::to_string writes six decimals, so 1.5 becomes "Double 1.500000".
        return "Double " + std::to_string(toDouble());
    case Type::Text:
        return "String \"" + toText() + "\"";
    case Type::Object:
        return "Object";
    }
    return "?";
}
