// libFuzzer target for one reader, chosen at build time (TANDOREL_FUZZ_READER): any input either
// reads or fails with ScheduleReadError; anything else (a crash, another exception, a sanitizer
// report) is a finding.
#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "schedule/ScheduleReadError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        TANDOREL_FUZZ_READER::parse(input, "fuzz-input");
    } catch (const ScheduleReadError&) {
    }
    return 0;
}
