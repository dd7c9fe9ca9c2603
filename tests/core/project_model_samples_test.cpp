/*
 * Runs the sample projects shipped in the source tree and checks that they do what their names
 * promise. runSample seeds a library, opens a project and runs the parameters the window got back;
 * toneNear then measures tones in the input and output halves of the spectrum. The last test reads
 * the sample signals and filters one by one and compares their stored values with tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "filter/filter_taps.h"
#include "signal/signal_samples.h"
#include "support/ProjectModelFixture.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

const std::filesystem::path kSamples =
    std::filesystem::path(TAVRIN_SOURCE_ROOT) / "resources/samples";

// The amplitude of the tone at frequency f from the bins within 20 of its bin, in one half of a
// spectrum array: sqrt of their sum of squares, which the leakage of an off-bin tone leaves whole.
double toneNear(std::span<const double> bins, double f, double rate) {
    // At a rate of 300, a tone at 10 falls at 546.13, so bins 526 to 566 are added. The centre has
    // to lie at least 20 bins from either end of the span, as the unsigned index would wrap below
    // 0.
    const auto k = static_cast<std::size_t>(std::lround(f / rate * 16384.0));
    double energy = 0.0;
    for (std::size_t i = k - 20; i <= k + 20; ++i) energy += bins[i] * bins[i];
    return std::sqrt(energy);
}

// Opens a sample project in a library seeded from the samples and runs it as the window would.
std::vector<double> runSample(ProjectLibrary& lib, DesignFolder folder, const std::string& name) {
    // Seeding comes first, because the project is opened by its path inside this library.
    lib.library.seedFrom(kSamples);
    EXPECT_TRUE(lib.model.openProjectWithFilePath(lib.path(folder, name)));
    // Opening must hand the window exactly one parameter dictionary. Otherwise the empty result
    // fails the size assertion in the caller.
    if (lib.window.restored.size() != 1) return {};
    lib.model.designProjectWithParameters(lib.window.restored[0]);
    EXPECT_TRUE(lib.model.validResultsFlag()) << lib.window.lastNote();
    return lib.model.freqDomainArray();
}

}  // namespace

TEST(ProjectModelSamples, SumAndFilterSamplePassesTenAndStopsThirtyFive) {
    ProjectLibrary lib;
    const std::vector<double> freq = runSample(lib, DesignFolder::ProjectOne, "Cos10M3andCos35");
    ASSERT_EQ(freq.size(), 16400u);
    EXPECT_EQ(freq[0], 300.0);
    EXPECT_EQ(freq[8], 300.0);
    const auto in = std::span(freq).subspan(16, 8192), out = std::span(freq).subspan(8208, 8192);
    // Comparing output with input cancels the tone's own level and the factor of one half a cosine
    // has in a bin. The limit of 0.01 for the other tone is 40 dB down.
    EXPECT_NEAR(toneNear(out, 10.0, 300.0) / toneNear(in, 10.0, 300.0), 1.0, 0.02);
    EXPECT_LT(toneNear(out, 35.0, 300.0) / toneNear(in, 35.0, 300.0), 0.01);
}

TEST(ProjectModelSamples, MultirateSampleTakes300To450) {
    ProjectLibrary lib;
    const std::vector<double> freq =
        runSample(lib, DesignFolder::ProjectTwo, "multirateUser300to450");
    ASSERT_EQ(freq.size(), 16400u);
    EXPECT_EQ(freq[0], 300.0);
    EXPECT_EQ(freq[8], 450.0);
    // Zero insertion by 3 leaves a third of each tone below the filter's cutoff of 150.
    const auto in = std::span(freq).subspan(16, 8192), out = std::span(freq).subspan(8208, 8192);
    for (double f : {10.0, 20.0, 30.0, 35.0})
        EXPECT_NEAR(toneNear(out, f, 450.0) / toneNear(in, f, 300.0), 1.0 / 3.0, 0.005) << f;
}

TEST(ProjectModelSamples, SampleDesignsAreWhatTheirNamesSay) {
    ProjectLibrary lib;
    lib.library.seedFrom(kSamples);
    struct SignalCase {
        const char* name;
        double fs, maxFreq;
    };
    for (const SignalCase& c :
         {SignalCase{"Cos10M3Fs300", 300, 30}, SignalCase{"Cos1MHz", 20, 1},
          SignalCase{"NoisyCosine3MHz", 50, 3}, SignalCase{"Mixer25MHz5MHz", 300, 30},
          SignalCase{"Cos35Fs300", 300, 35}}) {
        SCOPED_TRACE(c.name);
        const auto s = lib.model.getSignalRecordWithFileName(c.name);
        ASSERT_TRUE(s.has_value());
        EXPECT_TRUE(signalSamples(*s).has_value());
        EXPECT_EQ(s->samplingFreq().doubleValue(), c.fs);
        EXPECT_EQ(s->maxFreq().doubleValue(), c.maxFreq);
        EXPECT_EQ(s->freqUnits().integerValue(), 0);
    }
    struct FilterCase {
        const char* name;
        int units, type;
        double fs, cutoff;  // cutoff as the designer shows it, in the unit
    };
    for (const FilterCase& c :
         {FilterCase{"bpNormFcp5Fcutp025", 0, 1, 0, 0.025},
          FilterCase{"lp20fc2cheby4", 2, 0, 20, 2}, FilterCase{"hp20fc5cheby3p5", 2, 2, 20, 5},
          FilterCase{"bp50fc3fcntr15", 2, 1, 50, 3}, FilterCase{"lp300fc25", 2, 0, 300, 25},
          FilterCase{"lpNormfcp333", 0, 0, 0, 0.333}}) {
        SCOPED_TRACE(c.name);
        const auto f = lib.model.getFilterRecordWithFileName(c.name);
        ASSERT_TRUE(f.has_value());
        EXPECT_TRUE(filterTaps(*f).has_value());
        EXPECT_EQ(f->unitsType().integerValue(), c.units);
        EXPECT_EQ(f->filterType().integerValue(), c.type);
        // The cutoff is stored as a fraction of half the sampling rate: 25 at a rate of 300 is 25
        // / 150, about 0.167.
        double cutoff = f->dfThetaCutoffFreqNormalized().doubleValue();
        // A high-pass design stores the mirrored value. In this table 5 at a rate of 20 is 0.5,
        // which is its own mirror.
        if (c.type == 2) cutoff = 1.0 - cutoff;
        // Normalised designs have no rate to compare, so the 0 in their rows is not checked.
        if (c.units != 0) {
            EXPECT_EQ(f->dfThetaSamplingFreq().doubleValue(), c.fs);
            cutoff *= c.fs / 2.0;
        }
        EXPECT_NEAR(cutoff, c.cutoff, 1e-12);
    }
}
