// Dragging a handle of the filter designer's magnitude chart in a window maximised at
// 1920 x 1080 on the offscreen platform: from a pointer move to the chart, results and fields
// repainted; whether 60 moves a second are all painted; and the memory over a long drag.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>
#include <fstream>
#include <memory>

#include "bench/offscreen_application.h"
#include "filter/filter_keys.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/filter/BKLWinFilterDesign.h"

namespace {

using namespace tavrin;

// Counts the chart's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The designer maximised with a 255-tap 16-bit Kaiser low pass at 6 KHz of 48 KHz, or the same
// design found for requirements (pass edge 6 KHz, stop edge 7 KHz, 0.1 dB, 60 dB), shown.
struct Designer {
    QApplication& app = tavrin::bench::offscreenApplication();
    DesignLibrary library{"/nonexistent/tavrin-bench"};
    BKLFilterDesignerModel model;
    BKLWinFilterDesign window{model, library};
    BKLViewFiltDesign* chart = window.findChild<BKLViewFiltDesign*>("viewFiltDesign");
    PaintCounter counter;

    explicit Designer(bool requirements) {
        window.resize(1920, 1080);
        window.show();
        while (!window.windowHandle()->isExposed()) QApplication::processEvents();
        const auto set = [this](const char* name, const char* text) {
            window.findChild<QLineEdit*>(name)->setText(QString::fromLatin1(text));
        };
        const auto choose = [this](const char* name, int index) {
            auto* popup = window.findChild<QComboBox*>(name);
            popup->setCurrentIndex(index);
            emit popup->activated(index);
        };
        choose("unitsPopUp", kFilterUnitsKHz);
        choose("bitWidthPopUp", 5);
        set("thetaSamplingField", "48");
        if (requirements) {
            window.findChild<QCheckBox*>("requirementsCheck")->click();
            set("passEdgeField", "6");
            set("stopEdgeField", "7");
            set("rippleField", "0.1");
            set("attenuationField", "60");
        } else {
            choose("windowTypePopUp", kKaiserWindow);
            set("thetaCutoffField", "6");
            set("filterLengthField", "255");
            set("betaUpsilonField", "6");
        }
        window.pressDesignFilterBut();
        QApplication::processEvents();
        chart->installEventFilter(&counter);
    }

    QPointF at(double kHz) const {
        return {chart->chartMapping()->x.toPixel(kHz), 0.5 * chart->height()};
    }
    void send(QEvent::Type type, QPointF where) {
        QMouseEvent event(type, where, chart->mapToGlobal(where),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    }
    // One pointer move of the drag, and the repaints it asks for.
    void moveTo(double kHz) {
        send(QEvent::MouseMove, at(kHz));
        QApplication::processEvents();
    }
};

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// arg: 0 the cutoff by the window method, 1 the stop edge with the design to requirements.
void BM_DragMoveToRepainted(benchmark::State& state) {
    const bool requirements = state.range(0) != 0;
    Designer d(requirements);
    const double from = requirements ? 7.0 : 6.0;
    d.send(QEvent::MouseButtonPress, d.at(from));
    int k = 0;
    const int paintsBefore = d.counter.paints;
    for (auto _ : state) {
        // To and fro over 0.4 KHz, a new value every move.
        d.moveTo(from + 0.4 * std::fabs(std::sin(0.05 * ++k)));
    }
    d.send(QEvent::MouseButtonRelease, d.at(from));
    state.counters["paints_per_move"] =
        static_cast<double>(d.counter.paints - paintsBefore) / static_cast<double>(k);
    state.counters["taps"] = d.window.findChild<QLineEdit*>("filterLengthField")->text().toDouble();
    if (d.chart->isStale()) state.SkipWithError("the drag left the chart out of date");
}
BENCHMARK(BM_DragMoveToRepainted)
    ->ArgName("requirements")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// 60 moves a second for 5 s, each sent at its time: the frames painted against the moves sent.
void BM_DragAt60MovesASecond(benchmark::State& state) {
    const bool requirements = state.range(0) != 0;
    Designer d(requirements);
    const double from = requirements ? 7.0 : 6.0;
    constexpr int kMoves = 300;
    constexpr qint64 kInterval = 1'000'000'000 / 60;
    int painted = 0;
    for (auto _ : state) {
        d.send(QEvent::MouseButtonPress, d.at(from));
        const int before = d.counter.paints;
        QElapsedTimer clock;
        clock.start();
        for (int k = 1; k <= kMoves; ++k) {
            while (clock.nsecsElapsed() < k * kInterval) QApplication::processEvents();
            d.moveTo(from + 0.4 * std::fabs(std::sin(0.05 * k)));
        }
        painted = d.counter.paints - before;
        d.send(QEvent::MouseButtonRelease, d.at(from));
    }
    state.counters["moves"] = kMoves;
    state.counters["frames"] = painted;
    state.counters["dropped"] = std::max(0, kMoves - painted);
}
BENCHMARK(BM_DragAt60MovesASecond)
    ->ArgName("requirements")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The resident memory after 10 000 moves of one drag, against that after the first 200.
void BM_DragMemoryOver10000Moves(benchmark::State& state) {
    Designer d(false);
    long growth = 0;
    for (auto _ : state) {
        d.send(QEvent::MouseButtonPress, d.at(6.0));
        int k = 0;
        for (; k < 200; ++k) d.moveTo(6.0 + 0.4 * std::fabs(std::sin(0.05 * k)));
        const long warm = residentKiB();
        for (; k < 10'000; ++k) d.moveTo(6.0 + 0.4 * std::fabs(std::sin(0.05 * k)));
        growth = residentKiB() - warm;
        d.send(QEvent::MouseButtonRelease, d.at(6.0));
    }
    state.counters["rss_growth_KiB"] = static_cast<double>(growth);
}
BENCHMARK(BM_DragMemoryOver10000Moves)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
