#pragma once

#include "platform/Variant.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

// Variants as the project server's wire protocol writes them: one JSON value each.
//   Empty: null          Omitted: {"omitted":true}    Boolean: true/false
//   Int16: {"i16":n}     Int32: {"i32":n}             Double: {"f":x}
//   Text: "..."          Object: {"object":id}
class JsonVariant {
public:
    // Objects are written by id; `objectId` gives the id of an object value.
    static nlohmann::json encode(const Variant& value,
                                 const std::function<int(const AutomationObject&)>& objectId);
    // Fails with Failure on a value of no known shape. `object` turns an id into an object.
    static Variant decode(const nlohmann::json& value,
                          const std::function<std::shared_ptr<AutomationObject>(int)>& object);
};
