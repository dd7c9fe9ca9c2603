/*
 * Times project runs through BKLProjectModel on saved designs: the file reading alone, a whole run
 * with its reading, and runs on records already read. The benchmarks share one temporary library,
 * made on first use, whose design names "one", "two" and "h" must match those that parameters puts
 * in a request. Each benchmark makes its own model and points it at that library before its loop.
 * The runs check the model's result flag after the loop, so a refused run is reported as an error
 * and not as a fast time.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/DesignLibrary.h"
#include "project/BKLProjectModel.h"
#include "project/project_keys.h"

using namespace tavrin;

namespace {

// Wraps each double in an Object of its own, so a signal's list holds 16384 of them.
Object numberList(const std::vector<double>& values) {
    Array list;
    for (double v : values) list.push_back(Object::real(v));
    return Object::array(std::move(list));
}

// A library in a temporary folder holding two cosines at 300 and a 255-tap filter, removed at
// exit.
class BenchLibrary {
public:
    BenchLibrary() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern, so root_ can be taken from it
        // only afterwards. Without a folder no benchmark here could run, hence the abort.
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        library_ = std::make_unique<DesignLibrary>(root_);
        library_->create();
        // Both frequencies lie below 150, half the sampling rate. At 10 a period takes 300 / 10 =
        // 30 samples.
        for (auto [name, f] : {std::pair{"one", 10.0}, std::pair{"two", 35.0}}) {
            std::vector<double> x(16384);
            for (std::size_t n = 0; n < x.size(); ++n)
                x[n] = std::cos(2.0 * std::numbers::pi * f * static_cast<double>(n) / 300.0);
            BKLSignal s;
            s.setSamplingFreq(Object::real(300.0));
            s.setFreqUnits(Object::integer(0));
            s.setVoltUnits(Object::integer(0));
            s.setMaxFreq(Object::real(f));
            s.setSampledSignalArray(numberList(x));
            writeDesignFile(s, *library_->designPath(DesignFolder::Signal, name));
        }
        BKLFilter h;
        h.setUnitsType(Object::integer(2));
        h.setDfThetaSamplingFreq(Object::real(300.0));
        // The stored length must agree with the number of taps written below.
        h.setDfFilterLengthN(Object::real(255.0));
        std::vector<double> taps(255);
        // A symmetric peak: 1 at j = 127, falling to 1 / 128 at j = 0 and j = 254.
        for (std::size_t j = 0; j < taps.size(); ++j) taps[j] = 1.0 / (1.0 + std::fabs(127.0 - j));
        h.setFilterPrecisionCoefficients(numberList(taps));
        writeDesignFile(h, *library_->designPath(DesignFolder::Filter, "h"));
    }
    ~BenchLibrary() {
        // The overload with an error code reports a failed removal through ec, so a leftover
        // folder does not make the destructor throw.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const DesignLibrary& library() const { return *library_; }

private:
    std::filesystem::path root_;
    std::unique_ptr<DesignLibrary> library_;
};

// The static is built on the first call, which the benchmarks make while setting up, so writing
// the designs is not timed. Its destructor removes the folder at normal exit.
const BenchLibrary& benchLibrary() {
    static const BenchLibrary library;
    return library;
}

// The callers pass kind 1 for Sum & Filter and 2 for Multirate, and filterChoice 1 for the
// automatic filter. The design names are fixed, and both signals get sign 0.
Dictionary parameters(int kind, int L, int M, int filterChoice) {
    return {{keys::kModBlockDiagram, Object::integer(kind)},
            {keys::kModFilterName, Object::string("h")},
            {keys::kModSigOneName, Object::string("one")},
            {keys::kModSigTwoName, Object::string("two")},
            {keys::kModSigOneSign, Object::integer(0)},
            {keys::kModSigTwoSign, Object::integer(0)},
            {keys::kModMultirateL, Object::integer(L)},
            {keys::kModMultirateM, Object::integer(M)},
            {keys::kModMultirateFilt, Object::integer(filterChoice)}};
}

// Runs on the designs read and loaded once before timing: the computation of a run alone.
void runOnRecords(benchmark::State& state, const Dictionary& p) {
    BKLProjectModel model;
    model.setLibrary(&benchLibrary().library());
    // This untimed run is the only place where p reaches the model; the loop passes just the
    // inputs, so kind, L and M must already be set here.
    model.designProjectWithParameters(p);
    const auto one = signalInput(model.getSignalRecordWithFileName("one"));
    const auto two = signalInput(model.getSignalRecordWithFileName("two"));
    // The filter is loaded and passed for automatic runs too, since designProjectWithInputs takes
    // all three inputs.
    const auto h = filterInput(model.getFilterRecordWithFileName("h"));
    for (auto _ : state) {
        model.designProjectWithInputs(one, two, h);
        benchmark::DoNotOptimize(model.timeDomainArray().data());
    }
    // The flag is read once, after the loop, and so tells of the last run.
    if (!model.validResultsFlag()) state.SkipWithError("the run was refused");
}

// Reading the three designs of a run: two signal files and one filter file.
void BM_ReadDesigns(benchmark::State& state) {
    BKLProjectModel model;
    model.setLibrary(&benchLibrary().library());
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.getSignalRecordWithFileName("one"));
        benchmark::DoNotOptimize(model.getSignalRecordWithFileName("two"));
        benchmark::DoNotOptimize(model.getFilterRecordWithFileName("h"));
    }
}
BENCHMARK(BM_ReadDesigns)->Unit(benchmark::kMillisecond);

// A whole Sum & Filter run with 255 taps on saved designs, reading the three files included.
void BM_SumAndFilterRunWithFiles(benchmark::State& state) {
    BKLProjectModel model;
    model.setLibrary(&benchLibrary().library());
    const Dictionary p = parameters(1, 1, 1, 0);
    for (auto _ : state) {
        model.designProjectWithParameters(p);
        benchmark::DoNotOptimize(model.timeDomainArray().data());
    }
    if (!model.validResultsFlag()) state.SkipWithError("the run was refused");
}
BENCHMARK(BM_SumAndFilterRunWithFiles)->Unit(benchmark::kMillisecond);

// The same run on records already read.
void BM_SumAndFilterRun(benchmark::State& state) {
    runOnRecords(state, parameters(1, 1, 1, 0));
}
BENCHMARK(BM_SumAndFilterRun)->Unit(benchmark::kMicrosecond);

// A Multirate run with the automatic filter on records already read, L and M from 1 to 12.
void BM_MultirateAutomaticRun(benchmark::State& state) {
    // The first range is L and the second M, giving 144 pairs.
    runOnRecords(state, parameters(2, static_cast<int>(state.range(0)),
                                   static_cast<int>(state.range(1)), 1));
}
BENCHMARK(BM_MultirateAutomaticRun)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 12, 1), benchmark::CreateDenseRange(1, 12, 1)})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
