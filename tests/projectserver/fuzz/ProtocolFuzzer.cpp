// libFuzzer target for the wire protocol's parsing on both ends: any line is either read as a
// JSON value no deeper than the limit or refused, and each value in it either decodes as a
// variant or fails with Failure. Anything else (a crash, a stack overflow, another exception, a
// sanitizer report) is a finding.
#include "platform/Failure.h"
#include "platform/posix/JsonVariant.h"
#include "platform/posix/ProtocolJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void decodeAll(const nlohmann::json& value) {
    try {
        JsonVariant::decode(value, [](int) -> std::shared_ptr<AutomationObject> {
            throw Failure("no objects here");
        });
    } catch (const Failure&) {
    }
    if (value.is_structured())
        for (const auto& inner : value)
            decodeAll(inner);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    nlohmann::json value = ProtocolJson::parse(input);
    if (value.is_discarded())
        return 0;
    if (ProtocolJson::depth(input) > ProtocolJson::MaxDepth)
        std::abort(); // a value deeper than the limit got through
    // Moved, copied and compared as both ends do with requests and answers.
    const nlohmann::json copy = value;
    if (copy != value)
        std::abort();
    nlohmann::json moved = std::move(value);
    decodeAll(moved);
    if (moved.is_object())
        if (const auto found = moved.find("value"); found != moved.end())
            value = std::move(*found);
    return 0;
}
