// From pressing Design in the project window to both charts repainted, reading the three named
// designs from their files in a library seeded with the sample designs, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWindow>

#include "bench/offscreen_application.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/project/BKLWinProject.h"

namespace {

void select(tavrin::BKLWinProject& window, const char* popup, const char* item) {
    auto* list = window.findChild<QComboBox*>(popup);
    list->setCurrentIndex(list->findText(item));
}

// args: project kind, L, M, filter choice; both signals at 300 MHz, the 300 MHz low pass.
void BM_DesignToRepaintedCharts(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
    QTemporaryDir dir;
    const tavrin::DesignLibrary library(std::filesystem::path(dir.path().toStdString()) / "Tavrin");
    library.create();
    // The build tree's samples, beside the bench folder.
    library.seedFrom(std::filesystem::path(QApplication::applicationDirPath().toStdString()) /
                     ".." / "resources" / "samples");
    tavrin::BKLProjectModel model;
    model.setLibrary(&library);
    tavrin::BKLWinProject window(model, library);
    if (state.range(0) == tavrin::kMultirate)
        window.showBKLWinProjectTwo();
    else
        window.showBKLWinProjectOne();
    window.resize(1120, 860);
    while (!window.windowHandle()->isExposed()) QApplication::processEvents();
    select(window, "signalOnePopUp", "Cos10M3Fs300");
    select(window, "signalTwoPopUp", "Cos35Fs300");
    select(window, "filterPopUp", "lp300fc25");
    window.findChild<QSpinBox*>("multirateLStepper")->setValue(static_cast<int>(state.range(1)));
    window.findChild<QSpinBox*>("multirateMStepper")->setValue(static_cast<int>(state.range(2)));
    window
        .findChild<QAbstractButton*>(state.range(3) == tavrin::kUserFilter ? "userFilterBut"
                                                                           : "autoFilterBut")
        ->setChecked(true);
    auto* design = window.findChild<QPushButton*>("designBut");
    auto* time = window.findChild<tavrin::BKLViewProjTime*>("viewProjTime");
    auto* freq = window.findChild<tavrin::BKLViewProjFreq*>("viewProjFreq");
    for (auto _ : state) {
        design->click();
        time->repaint();
        freq->repaint();
    }
    if (window.theTimeArray().empty()) state.SkipWithError("the project run failed");
}
BENCHMARK(BM_DesignToRepaintedCharts)
    ->Args({tavrin::kSumAndFilter, 1, 1, tavrin::kUserFilter})
    ->Args({tavrin::kMultirate, 3, 2, tavrin::kAutomaticFilter})
    ->Args({tavrin::kMultirate, 10, 1, tavrin::kAutomaticFilter})
    ->Unit(benchmark::kMillisecond);

}  // namespace
