// libFuzzer target: any bytes either open as a compound file whose streams all read, or fail
// with a Failure. Built and run by scripts/fuzz.
#include "platform/Failure.h"
#include "readers/mpp/CompoundFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const CompoundFile file(std::vector<std::uint8_t>(data, data + size));
        for (const std::string& path : file.streamPaths()) {
            try {
                file.stream(path);
            } catch (const Failure&) {
            }
        }
    } catch (const Failure&) {
    }
    return 0;
}
