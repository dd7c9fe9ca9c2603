// A refresh of each inspector over a library of 200 signal files and 200 filter files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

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
            writeDesignFile(signal(i), library_.folder(DesignFolder::Signal) /
                                           ("sig" + std::to_string(i) + ".signal"));
            writeDesignFile(filter(i), library_.folder(DesignFolder::Filter) /
                                           ("filt" + std::to_string(i) + ".filt"));
        }
    }
    ~BenchLibrary() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const DesignLibrary& library() const { return library_; }

private:
    // A noisy cosine: 16384 distinct reals, as the designer saves them.
    static BKLSignal signal(int i) {
        BKLSignal s;
        s.setSamplingFreq(Object::real(300.0 + i));
        s.setYStepIndex(Object::real(0));
        s.setFreqUnits(Object::integer(0));
        s.setVoltUnits(Object::integer(0));
        for (auto setter : {&BKLSignal::setParm1, &BKLSignal::setParm2, &BKLSignal::setParm3,
                            &BKLSignal::setParm4, &BKLSignal::setParm5, &BKLSignal::setParm6})
            (s.*setter)(Object::real(1.0 + i));
        Array samples;
        for (int n = 0; n < 16384; ++n)
            samples.push_back(Object::real(std::cos(0.1 * n + i) + 1e-3 * std::sin(7.3 * n)));
        s.setSampledSignalArray(Object::array(std::move(samples)));
        return s;
    }
    // A 101-tap 16-bit design with its three coefficient lists.
    static BKLFilter filter(int i) {
        BKLFilter f;
        for (auto setter :
             {&BKLFilter::setFilterType, &BKLFilter::setWindowType, &BKLFilter::setUnitsType})
            (f.*setter)(Object::integer(i % 3));
        f.setFilterWidth(Object::integer(5));
        for (auto setter :
             {&BKLFilter::setDfThetaSamplingFreq, &BKLFilter::setDfFilterLengthN,
              &BKLFilter::setDfBetaUpsilon, &BKLFilter::setDfThetaCutoffFreqNormalized,
              &BKLFilter::setDfThetaCenterFreqNormalized, &BKLFilter::setDfGimeldbLow,
              &BKLFilter::setDfGimeldbHigh, &BKLFilter::setDfGimeldbBandwidth,
              &BKLFilter::setDfPassbandRipple, &BKLFilter::setDfDynamicRange,
              &BKLFilter::setDfDynamicRangeError})
            (f.*setter)(Object::real(0.25 + 1e-3 * i));
        Array integers, reals, precise;
        for (int n = 0; n < 101; ++n) {
            const double c = std::sin(0.3 * (n - 50) + 1e-9) / (n - 50 + 0.5);
            integers.push_back(Object::integer(static_cast<std::int64_t>(c * 32767)));
            reals.push_back(Object::real(c));
            precise.push_back(Object::real(std::round(c * 32767) / 32767));
        }
        f.setIntegerCoefficients(Object::array(std::move(integers)));
        f.setFilterCoefficients(Object::array(std::move(reals)));
        f.setFilterPrecisionCoefficients(Object::array(std::move(precise)));
        return f;
    }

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
