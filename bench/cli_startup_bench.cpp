// Whole tavrin-cli processes, from the spawn to the exit, one per run, with a seeded library and
// the FFT wisdom of earlier runs in a home of their own: filter (255 taps, 16-bit Kaiser) and the
// sample Sum & Filter project, each under the FFT engine the command chooses and under each
// engine forced, beside cli_floor (linked as tavrin-cli is, prints "{}"). Run with
// --benchmark_enable_random_interleaving=true so that the machine's load falls on all alike.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "process_runs.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kFilter = {"filter", "--taps",  "255", "--width",  "16", "--window",
                                          "kaiser", "--param", "6",   "--cutoff", "0.3"};

// The home of the runs, made once for the program and removed at its exit.
const fs::path& home() {
    static const struct Home {
        fs::path path =
            fs::temp_directory_path() / ("tavrin-cli-startup-bench-" + std::to_string(getpid()));
        Home() { fs::create_directories(path); }
        ~Home() { fs::remove_all(path); }
    } made;
    return made.path;
}

// The seconds of one run from the spawn to the exit, or a negative number when it failed.
double timedRun(const std::vector<std::string>& argv, std::vector<std::string>& env) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = tavrin::bench::spawnProcess(argv, env, -1);
    if (pid < 0 || !tavrin::bench::exitedCleanly(pid)) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the program's runs after one untimed run, which seeds the library and makes the wisdom;
// engine, when given, forces tavrin-cli's FFT engine.
void timeRuns(benchmark::State& state, std::vector<std::string> argv, const std::string& engine) {
    std::vector<std::string> env = tavrin::bench::environmentWithHome(home());
    if (!engine.empty()) env.push_back("TAVRIN_FFT_ENGINE=" + engine);
    if (timedRun(argv, env) < 0) state.SkipWithError("did not run to a clean exit");
    for (auto _ : state) {
        const double seconds = timedRun(argv, env);
        if (seconds < 0) state.SkipWithError("did not run to a clean exit");
        state.SetIterationTime(seconds);
    }
}

std::vector<std::string> cli(std::vector<std::string> words) {
    words.insert(words.begin(), TAVRIN_BINARY_ROOT "/tavrin-cli");
    return words;
}

void BM_Floor(benchmark::State& state) {
    timeRuns(state, {TAVRIN_CLI_FLOOR}, "");
}

void BM_Filter(benchmark::State& state, const std::string& engine) {
    timeRuns(state, cli(kFilter), engine);
}

void BM_Project(benchmark::State& state, const std::string& engine) {
    timeRuns(state,
             cli({"project", TAVRIN_BINARY_ROOT "/resources/samples/Cos10M3andCos35.tavrin"}),
             engine);
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(40)
        ->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_Floor)->Apply(configure);
BENCHMARK_CAPTURE(BM_Filter, chosen, std::string())->Apply(configure);
BENCHMARK_CAPTURE(BM_Filter, planned, std::string("planned"))->Apply(configure);
BENCHMARK_CAPTURE(BM_Filter, planFree, std::string("plan-free"))->Apply(configure);
BENCHMARK_CAPTURE(BM_Project, chosen, std::string())->Apply(configure);
BENCHMARK_CAPTURE(BM_Project, planned, std::string("planned"))->Apply(configure);
BENCHMARK_CAPTURE(BM_Project, planFree, std::string("plan-free"))->Apply(configure);
