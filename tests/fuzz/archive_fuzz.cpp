// libFuzzer target: any bytes through the plist reader and the keyed archive decoder.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/archive_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* fault = tavrin::fuzz::archiveInputFault({data, size})) {
        std::fprintf(stderr, "archive_fuzz: %s\n", fault);
        __builtin_trap();
    }
    return 0;
}
