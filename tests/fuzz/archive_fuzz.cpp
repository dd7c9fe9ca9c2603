// libFuzzer target: any bytes through the plist reader and the keyed archive decoder, checked by
// the oracle. Built with TAVRIN_FUZZ_READ_LIMIT_MS, it also fails an input whose reading (the
// two decoders, as design readers call them) takes longer than that in processor time, finer than
// libFuzzer's -timeout in whole seconds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "fuzz/archive_oracle.h"

namespace {

void fail(const char* fault) {
    std::fprintf(stderr, "archive_fuzz: %s\n", fault);
    __builtin_trap();
}

#ifdef TAVRIN_FUZZ_READ_LIMIT_MS
void checkReadingTime(std::span<const std::uint8_t> bytes) {
    const std::clock_t start = std::clock();
    tavrin::decodeKeyedArchive(bytes, tavrin::kDesignRecordClasses);
    tavrin::decodeLastRecord(bytes, tavrin::kDesignRecordClasses);
    if (double(std::clock() - start) * 1000 / CLOCKS_PER_SEC > TAVRIN_FUZZ_READ_LIMIT_MS)
        fail("reading took too long");
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef TAVRIN_FUZZ_READ_LIMIT_MS
    checkReadingTime({data, size});
#endif
    if (const char* fault = tavrin::fuzz::archiveInputFault({data, size})) fail(fault);
    return 0;
}
