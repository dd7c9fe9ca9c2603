// Writing and reading a signal-sized keyed archive: one record of 13 numbers and a list of 16384
// reals, about 16,400 archived objects with 2-byte references.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "filter/BKLFilter.h"
#include "fuzz/worst_archives.h"
#include "platform/DesignRecord.h"
#include "platform/KeyedArchive.h"
#include "platform/KeyedCoder.h"
#include "signal/BKLSignal.h"
#include "signal_archive.h"

using namespace tavrin;

namespace {

using bench::signalArchive;

std::filesystem::path scratchFile() {
    return std::filesystem::temp_directory_path() /
           ("tavrin-archive-bench-" + std::to_string(::getpid()) + ".signal");
}

void BM_EncodeSignal(benchmark::State& state) {
    const auto root = signalArchive();
    for (auto _ : state) benchmark::DoNotOptimize(encodeKeyedArchive(root));
}
BENCHMARK(BM_EncodeSignal)->Unit(benchmark::kMicrosecond);

// Decode a 16384-sample signal file, from its bytes in memory to its records.
void BM_DecodeSignal(benchmark::State& state) {
    const auto bytes = *encodeKeyedArchive(signalArchive());
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(decodeKeyedArchive(bytes, kDesignRecordClasses));
}
BENCHMARK(BM_DecodeSignal)->Unit(benchmark::kMicrosecond);

// The kernel the decode is compared to: read the same 394 KB from memory (a copy of them).
void BM_ReadSignalBytesFromMemory(benchmark::State& state) {
    const auto bytes = *encodeKeyedArchive(signalArchive());
    Bytes copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadSignalBytesFromMemory)->Unit(benchmark::kMicrosecond);

// What an inspector reads of each signal file: the ten parameters, the samples left unread.
void BM_DecodeSignalParametersOnly(benchmark::State& state) {
    const auto bytes = *encodeKeyedArchive(signalArchive());
    const auto keys = BKLSignal().keysExcept({"sampledSignalArray"});
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeLastRecord(bytes, {BKLSignal::kClassName}, keys));
}
BENCHMARK(BM_DecodeSignalParametersOnly)->Unit(benchmark::kMicrosecond);

// Includes the fsync of the file and its folder, so it measures the disk as much as the code.
void BM_ArchiveSignalToFile(benchmark::State& state) {
    const auto root = signalArchive();
    const auto path = scratchFile();
    for (auto _ : state) benchmark::DoNotOptimize(archiveRootObject(root, path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ArchiveSignalToFile)->Unit(benchmark::kMicrosecond);

void BM_UnarchiveSignalFromFile(benchmark::State& state) {
    const auto path = scratchFile();
    archiveRootObject(signalArchive(), path);
    for (auto _ : state)
        benchmark::DoNotOptimize(unarchiveObjectWithFile(path, kDesignRecordClasses));
    std::filesystem::remove(path);
}
BENCHMARK(BM_UnarchiveSignalFromFile)->Unit(benchmark::kMicrosecond);

// What an inspector does for each of the files it lists: read a signal file's parameters.
void BM_ReadSignalParametersFromFile(benchmark::State& state) {
    const auto path = scratchFile();
    archiveRootObject(signalArchive(), path);
    for (auto _ : state)
        benchmark::DoNotOptimize(readDesignFile<BKLSignal>(path, {"sampledSignalArray"}));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSignalParametersFromFile)->Unit(benchmark::kMicrosecond);

// The worst shapes found, at the reader's size limit (about 8 MB each): the whole archive, and
// the last record as a design reader takes it.
void decodeWorst(benchmark::State& state, const Bytes& bytes) {
    state.counters["bytes"] = double(bytes.size());
    const auto keys = BKLFilter().keys();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeKeyedArchive(bytes, {"BKLFilter"}));
        benchmark::DoNotOptimize(decodeLastRecord(bytes, {"BKLFilter"}, keys));
    }
}

void BM_DecodeWorstSharedRecordWithUnreadKeys(benchmark::State& state) {
    decodeWorst(state, worst::sharedRecordWithUnreadKeys(2'700'000));
}
BENCHMARK(BM_DecodeWorstSharedRecordWithUnreadKeys)->Unit(benchmark::kMillisecond);

void BM_DecodeWorstLongClassChain(benchmark::State& state) {
    decodeWorst(state, worst::recordsOfALongClassChain(30'000, 1'400'000));
}
BENCHMARK(BM_DecodeWorstLongClassChain)->Unit(benchmark::kMillisecond);

void BM_DecodeWorstListOfItself(benchmark::State& state) {
    decodeWorst(state, worst::listOfItself(8'000'000));
}
BENCHMARK(BM_DecodeWorstListOfItself)->Unit(benchmark::kMillisecond);

}  // namespace
