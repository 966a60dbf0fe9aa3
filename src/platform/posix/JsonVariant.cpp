/*
 * Maps between Variant and the JSON shapes of the project server's protocol. Objects cross as
 * integer ids, which the caller's functions supply and resolve. Encode and decode are inverses,
 * except that a null object encodes as JSON null and so decodes as Empty.
 */
#include "platform/posix/JsonVariant.h"

#include "platform/Failure.h"

#include <cmath>
#include <limits>

using nlohmann::json;

json JsonVariant::encode(const Variant& value,
                         const std::function<int(const AutomationObject&)>& objectId) {
    switch (value.type()) {
    case Variant::Type::Empty:
        return nullptr;
    case Variant::Type::Omitted:
        return json{{"omitted", true}};
    case Variant::Type::Boolean:
        return value.toBool();
    case Variant::Type::Int16:
        // Integers carry their width so the peer can tell Int16 from Int32; a bare number is never
        // written.
        return json{{"i16", value.toInt16()}};
    case Variant::Type::Int32:
        return json{{"i32", value.toInt32()}};
    case Variant::Type::Double: {
        const double d = value.toDouble();
        // JSON has no form for NaN or infinity, so such a double is refused rather than sent.
        if (!std::isfinite(d))
            throw Failure("A value that is not a finite number cannot be passed");
        return json{{"f", d}};
    }
    case Variant::Type::Text:
        return value.toText();
    case Variant::Type::Object: {
        const auto object = value.toObject();
        if (!object)
            return nullptr;
        return json{{"object", objectId(*object)}};
    }
    }
    throw Failure("Unknown variant type");
}

namespace {

template <typename T> T integer(const json& v) {
    if (!v.is_number_integer())
        throw Failure("Malformed value in the automation protocol");
    // The value is read as 64-bit before the range check, so {"i16":40000} fails with Overflow
    // instead of wrapping.
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        throw Failure("Overflow");
    return static_cast<T>(n);
}

} // namespace

Variant JsonVariant::decode(const json& value,
                            const std::function<std::shared_ptr<AutomationObject>(int)>& object) {
    if (value.is_null())
        return {};
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string())
        return value.get<std::string>();
    // A tagged value has exactly one key. An extra key, an unknown key, a bare number or an array
    // falls through to the malformed failure.
    if (value.is_object() && value.size() == 1) {
        const auto entry = value.begin();
        const std::string& key = entry.key();
        const json& inner = entry.value();
        if (key == "omitted")
            return Variant::omitted();
        if (key == "i16")
            return integer<std::int16_t>(inner);
        if (key == "i32")
            return integer<std::int32_t>(inner);
        // "f" accepts any JSON number, so {"f":3} decodes as the double 3.0.
        if (key == "f" && inner.is_number())
            return inner.get<double>();
        if (key == "object")
            return object(integer<std::int32_t>(inner));
    }
    throw Failure("Malformed value in the automation protocol");
}
