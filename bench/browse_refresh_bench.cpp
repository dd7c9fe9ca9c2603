// A refresh of each inspector over a library of 200 signal files and 200 filter files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_designs.h"
#include "browse/BKLFirExportModel.h"
#include "browse/BKLInspectorFiltModel.h"
#include "browse/BKLInspectorSigModel.h"
#include "filter/BKLFilter.h"
#include "platform/DesignRecord.h"
#include "signal/BKLSignal.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrin;

constexpr int kFiles = 200;

// A library in a temporary folder, filled once for every benchmark of the program.
class BenchLibrary {
public:
    BenchLibrary()
        : root_(fs::temp_directory_path() / ("tavrin-browse-bench-" + std::to_string(::getpid()))),
          library_(root_) {
        library_.create();
        for (int i = 0; i < kFiles; ++i) {
            writeDesignFile(bench::noisyCosine(i), library_.folder(DesignFolder::Signal) /
                                                       ("sig" + std::to_string(i) + ".signal"));
            writeDesignFile(bench::savedFilter(i), library_.folder(DesignFolder::Filter) /
                                                        ("filt" + std::to_string(i) + ".filt"));
        }
    }
    ~BenchLibrary() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const DesignLibrary& library() const { return library_; }

private:
    fs::path root_;
    DesignLibrary library_;
};

const BenchLibrary& benchLibrary() {
    static const BenchLibrary library;
    return library;
}

void BM_SignalInspectorRefresh(benchmark::State& state) {
    BKLInspectorSigModel model(benchLibrary().library());
    for (auto _ : state) benchmark::DoNotOptimize(model.getSigInspectorArray().size());
}
BENCHMARK(BM_SignalInspectorRefresh)->Unit(benchmark::kMillisecond);

// The floor of the signal inspector's refresh: listing the same folder and reading each listed
// file's bytes into one reused buffer, nothing decoded. The refresh's cost beyond reading the
// bytes, per file, is (BM_SignalInspectorRefresh - BM_SignalFileBytes) / kFiles.
void BM_SignalFileBytes(benchmark::State& state) {
    const DesignLibrary& library = benchLibrary().library();
    const fs::path folder = library.folder(DesignFolder::Signal);
    std::vector<char> buffer;
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& entry : library.list(DesignFolder::Signal)) {
            const int fd = ::open((folder / entry.fileName).c_str(), O_RDONLY | O_CLOEXEC);
            struct stat info {};
            if (fd < 0 || ::fstat(fd, &info) != 0) state.SkipWithError("a signal file is not read");
            if (buffer.size() < static_cast<std::size_t>(info.st_size)) buffer.resize(info.st_size);
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += n;
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_SignalFileBytes)->Unit(benchmark::kMillisecond);

void BM_FilterInspectorRefresh(benchmark::State& state) {
    BKLInspectorFiltModel model(benchLibrary().library());
    for (auto _ : state) benchmark::DoNotOptimize(model.getFiltInspectorArray().size());
}
BENCHMARK(BM_FilterInspectorRefresh)->Unit(benchmark::kMillisecond);

void BM_ExportListRefresh(benchmark::State& state) {
    BKLFirExportModel model(benchLibrary().library());
    for (auto _ : state) benchmark::DoNotOptimize(model.getFirExportFileArray().size());
}
BENCHMARK(BM_ExportListRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
