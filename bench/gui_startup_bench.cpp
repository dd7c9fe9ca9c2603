// From starting the built tavrin to the last window opened at start-up painted (tavrin says so
// on its standard output), with a seeded library and no stored settings, so that the default
// windows open: one process per run, on the platform QT_QPA_PLATFORM names (offscreen when
// unset). The process's exit is not timed. Reports the median of the runs, beside the same figure
// for an empty Qt window (this program started again as one), the floor on this machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_runs.h"

namespace {

namespace fs = std::filesystem;

// The environment of the runs, on the platform QT_QPA_PLATFORM names (offscreen when unset).
std::vector<std::string> environmentWithHome(const fs::path& home) {
    std::vector<std::string> env = tavrin::bench::environmentWithHome(home);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    env.push_back(std::string("QT_QPA_PLATFORM=") +
                  (platform && *platform ? platform : "offscreen"));
    return env;
}

constexpr const char* kEmptyWindowOption = "--empty-window";

// Runs a program that says "painted" on its standard output, then quits; the seconds from the
// start to the paint, or a negative number when it failed.
double runUntilPainted(std::string program, std::string option, std::vector<std::string>& env) {
    int painted[2];
    if (pipe(painted) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = tavrin::bench::spawnProcess({program, option}, env, painted[1], painted[0]);
    close(painted[1]);
    if (pid < 0) {
        close(painted[0]);
        return -1;
    }
    char line[64];
    const ssize_t read = ::read(painted[0], line, sizeof line);
    const auto end = std::chrono::steady_clock::now();
    close(painted[0]);
    const bool quit = tavrin::bench::exitedCleanly(pid);
    if (read <= 0 || !quit) return -1;
    return std::chrono::duration<double>(end - start).count();
}

// Adds copies of one seeded filter and one seeded signal to the library at root.
void addCopies(const fs::path& root, int copiesOfEachKind) {
    for (const auto& [folder, sample] :
         {std::pair{"filter", "lp300fc25.filt"}, std::pair{"signal", "Cos1MHz.signal"}}) {
        const fs::path source = root / folder / sample;
        for (int i = 0; i < copiesOfEachKind; ++i)
            fs::copy_file(source, root / folder / ("copy" + std::to_string(i) + "-" + sample));
    }
}

// Times the program's runs after one untimed run (which, for tavrin, creates and seeds the
// library, so that the timed ones find it seeded); settings, when given, are stored first.
void timeRuns(benchmark::State& state, const std::string& program, const std::string& option,
              const std::string& settings = {}, int copiesOfEachKind = 0) {
    const fs::path home =
        fs::temp_directory_path() / ("tavrin-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(home);
    if (!settings.empty()) {
        fs::create_directories(home / ".config" / "Tavrin");
        std::ofstream(home / ".config" / "Tavrin" / "Tavrin.conf") << settings;
    }
    std::vector<std::string> env = environmentWithHome(home);
    if (runUntilPainted(program, option, env) < 0) state.SkipWithError("did not start and quit");
    if (copiesOfEachKind > 0) addCopies(home / ".local" / "share" / "Tavrin", copiesOfEachKind);
    for (auto _ : state) {
        const double seconds = runUntilPainted(program, option, env);
        if (seconds < 0) state.SkipWithError("did not start and quit");
        state.SetIterationTime(seconds);
    }
    fs::remove_all(home);
}

// The three default windows: the filter designer and the two inspectors.
void BM_StartToLastWindowPainted(benchmark::State& state) {
    timeRuns(state, TAVRIN_BINARY_ROOT "/tavrin", "--quit-after-start");
}

// The filter designer alone.
void BM_StartToFilterDesignerPainted(benchmark::State& state) {
    timeRuns(state, TAVRIN_BINARY_ROOT "/tavrin", "--quit-after-start",
             "[General]\nBKLWinFilterInspectorKey=false\nBKLWinSignalInspectorKey=false\n");
}

// The three default windows with 4,000 designs in the library: 2,000 filters and 2,000 signals,
// copies of the samples.
void BM_StartToLastWindowPaintedWith4000Designs(benchmark::State& state) {
    timeRuns(state, TAVRIN_BINARY_ROOT "/tavrin", "--quit-after-start", {}, 2000);
}

void BM_EmptyQtWindowPainted(benchmark::State& state) {
    timeRuns(state, fs::read_symlink("/proc/self/exe").string(), kEmptyWindowOption);
}

// One line of text that says "painted" after its first paint and quits: the floor includes the
// fonts.
class OneLine : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QTimer::singleShot(0, qApp, [] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            QApplication::quit();
        });
    }
};

// An otherwise empty main window showing that line.
int runEmptyWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new OneLine(QStringLiteral("Tavrin, a window with one line of text")));
    window.resize(800, 600);
    window.show();
    return app.exec();
}

}  // namespace

BENCHMARK(BM_EmptyQtWindowPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToFilterDesignerPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToLastWindowPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToLastWindowPaintedWith4000Designs)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == kEmptyWindowOption) return runEmptyWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
