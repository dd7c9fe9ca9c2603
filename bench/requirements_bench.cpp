#include <benchmark/benchmark.h>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/FilterRequirements.h"

namespace {

using namespace tavrin;

// 16-bit low passes: 0 Kaiser, 60 dB, verified at 247 taps; 1 Blackman, 70 dB, at 245 taps;
// 2 Kaiser with a transition a little too narrow, searched up to 255 taps and refused.
FilterRequirements nearTheLimit(int scheme) {
    FilterRequirements r;
    r.passEdge = {0.2, 0.0};
    r.stopEdge = {scheme == 0 ? 0.231 : scheme == 1 ? 0.245 : 0.230, 0.0};
    r.passbandRipple = 0.1;
    r.stopbandAttenuation = scheme == 1 ? 70.0 : 60.0;
    r.window = scheme == 1 ? kBlackmanWindow : kKaiserWindow;
    r.widthIndex = widthIndexOfBits(16);
    return r;
}

// Requirements to a verified design: the estimate, every trial design and its measure.
void BM_DesignToRequirements(benchmark::State& state) {
    const FilterRequirements r = nearTheLimit(static_cast<int>(state.range(0)));
    const RequirementsOutcome first = designToRequirements(r);
    for (auto _ : state) benchmark::DoNotOptimize(designToRequirements(r).taps);
    state.counters["taps"] = first.taps;
    state.counters["met"] = first.met;
}
BENCHMARK(BM_DesignToRequirements)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same through the model: the search, then the design run the window shows.
void BM_ModelDesignToRequirements(benchmark::State& state) {
    const FilterRequirements r = nearTheLimit(0);
    BKLFilterDesignerModel model;
    for (auto _ : state) benchmark::DoNotOptimize(model.designFilterToRequirements(r));
}
BENCHMARK(BM_ModelDesignToRequirements)->Unit(benchmark::kMillisecond);

}  // namespace
