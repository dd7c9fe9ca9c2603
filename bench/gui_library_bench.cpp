// The browsing windows over a large library, offscreen: the table's update after one save with
// 4,000 designs in the library, how long a click waits while 10,000 designs are read, and the
// project window's lists after a save with 20,000 designs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_designs.h"
#include "bench/offscreen_application.h"
#include "filter/BKLFilter.h"
#include "gui/browse/BKLLibraryReader.h"
#include "gui/browse/BKLWinFiltInspector.h"
#include "gui/browse/BKLWinSigInspector.h"
#include "gui/project/BKLWinProject.h"
#include "platform/DesignRecord.h"
#include "platform/NotificationCenter.h"
#include "project/BKLProjectModel.h"
#include "signal/BKLSignal.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrin;

// A library in a temporary folder with copies of one filter and one signal design.
class BenchLibrary {
public:
    BenchLibrary(int filters, int signalFiles)
        : root_(fs::temp_directory_path() /
                ("tavrin-library-bench-" + std::to_string(::getpid()) + "-" +
                 std::to_string(filters) + "-" + std::to_string(signalFiles))),
          library_(root_) {
        library_.create();
        copies(DesignFolder::Filter, bench::savedFilter(0), filters);
        copies(DesignFolder::Signal, bench::noisyCosine(0), signalFiles);
    }
    ~BenchLibrary() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const DesignLibrary& library() const { return library_; }

private:
    template <class Record>
    void copies(DesignFolder folder, const Record& record, int count) {
        if (count == 0) return;
        const fs::path first = *library_.designPath(folder, "design0");
        writeDesignFile(record, first);
        for (int i = 1; i < count; ++i)
            fs::copy_file(first, *library_.designPath(folder, "design" + std::to_string(i)));
    }

    fs::path root_;
    DesignLibrary library_;
};

// From the notification of one save to the table's rows updated and what changed repainted, with
// 4,000 designs in the library (2,000 of the window's kind).
template <class Window, class Model>
void refreshAfterOneSave(benchmark::State& state, DesignFolder folder, const char* notification) {
    tavrin::bench::offscreenApplication();
    const BenchLibrary bench(2000, 2000);
    Model model(bench.library());
    BKLLibraryReader reader;
    Window window(model, reader);
    window.resize(1200, 700);
    window.showWindow();
    if (!window.finishReading()) state.SkipWithError("the library was not read");
    const std::string fileName = std::string("design7") + DesignLibrary::extension(folder);
    const fs::path path = bench.library().folder(folder) / fileName;
    for (auto _ : state) {
        fs::last_write_time(path, fs::file_time_type::clock::now());
        QElapsedTimer timer;
        timer.start();
        NotificationCenter::defaultCenter().post(notification, fileName);
        // The repaint of what changed, as the next pass of the event loop does it.
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
}

void BM_FilterInspectorRefreshAfterOneSave(benchmark::State& state) {
    refreshAfterOneSave<BKLWinFiltInspector, BKLInspectorFiltModel>(state, DesignFolder::Filter,
                                                                    kNotifyNewFiltFile);
}
BENCHMARK(BM_FilterInspectorRefreshAfterOneSave)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SignalInspectorRefreshAfterOneSave(benchmark::State& state) {
    refreshAfterOneSave<BKLWinSigInspector, BKLInspectorSigModel>(state, DesignFolder::Signal,
                                                                  kNotifyNewSigFile);
}
BENCHMARK(BM_SignalInspectorRefreshAfterOneSave)->UseManualTime()->Unit(benchmark::kMillisecond);

// The project window's lists after a design is saved again, with 10,000 filter and 10,000 signal
// designs in the library (files the lists name but never read).
void BM_ProjectListsAfterOneSave(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
    const BenchLibrary bench(10000, 0);
    const fs::path signalFolder = bench.library().folder(DesignFolder::Signal);
    for (int i = 0; i < 10000; ++i)
        std::ofstream(signalFolder / ("signal" + std::to_string(i) + ".signal")) << "x";
    BKLProjectModel model;
    model.setLibrary(&bench.library());
    BKLWinProject window(model, bench.library());
    window.showBKLWinProjectOne();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        NotificationCenter::defaultCenter().post(kNotifyNewFiltFile, "design7.filt");
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK(BM_ProjectListsAfterOneSave)->UseManualTime()->Unit(benchmark::kMillisecond);

// While the filter inspector reads 10,000 designs, a click on a column's title every 20 ms: the
// longest a click waited for the GUI thread (from its post to its sort shown), and the time the
// whole reading took.
void BM_ClickWhileReading10000Designs(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
    const BenchLibrary bench(10000, 0);
    for (auto _ : state) {
        BKLInspectorFiltModel model(bench.library());
        BKLLibraryReader reader;
        BKLWinFiltInspector window(model, reader);
        window.resize(1200, 700);
        QElapsedTimer whole;
        whole.start();
        window.showWindow();
        auto* table = window.findChild<QTableView*>(QStringLiteral("table"));
        QHeaderView* header = table->horizontalHeader();
        double longestWait = 0;
        int clicks = 0;
        QElapsedTimer sent;
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            const QPoint at(header->sectionViewportPosition(0) + 5, header->height() / 2);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    header->viewport(),
                    new QMouseEvent(
                        type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier));
            sent.start();
        });
        QObject::connect(header, &QHeaderView::sortIndicatorChanged, [&] {
            longestWait = std::max(longestWait, static_cast<double>(sent.nsecsElapsed()) * 1e-6);
            ++clicks;
        });
        clicker.start(20);
        window.finishReading(120000);
        clicker.stop();
        state.SetIterationTime(static_cast<double>(whole.nsecsElapsed()) * 1e-9);
        state.counters["longest_click_wait_ms"] = longestWait;
        state.counters["clicks"] = clicks;
        state.counters["rows"] = table->model()->rowCount();
    }
}
BENCHMARK(BM_ClickWhileReading10000Designs)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
