// libFuzzer target: any bytes through the plist reader and the keyed archive decoder. An input
// that takes more than 200 ms of processor time fails too, finer than libFuzzer's -timeout (whole
// seconds): the readers' work is linear in the input, a few milliseconds for the inputs fuzzed.
// Run: archive_fuzz -max_len=300000 -timeout=1 -rss_limit_mb=... corpus-folder
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "fuzz/archive_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::clock_t start = std::clock();
    if (const char* fault = tavrin::fuzz::archiveInputFault({data, size})) {
        std::fprintf(stderr, "archive_fuzz: %s\n", fault);
        __builtin_trap();
    }
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    if (seconds > 0.2) {
        std::fprintf(stderr, "archive_fuzz: %zu bytes took %.3f s\n", size, seconds);
        __builtin_trap();
    }
    return 0;
}
