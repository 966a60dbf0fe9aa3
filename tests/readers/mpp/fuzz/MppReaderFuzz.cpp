// libFuzzer target: any bytes either read as a schedule or fail with ScheduleReadError. Built
// and run by scripts/fuzz.
#include "readers/mpp/MppReader.h"
#include "schedule/ScheduleReadError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        MppReader::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mpp");
    } catch (const ScheduleReadError&) {
    }
    return 0;
}
