#include <fftw3.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Fft.h"
#include "platform/FftWisdom.h"
#include "platform/fft_plan.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Plans a real transform of a power-of-two size no test has used yet: new wisdom to keep.
int planNewSize() {
    static std::size_t size = 16;
    size *= 2;
    Fft::ofSize(size).realInput();
    return static_cast<int>(size);
}

// Whether FFTW's wisdom knows the real transform of n points, planned at least as thoroughly as
// rigour asks.
bool wisdomKnows(int n, unsigned rigour = FFTW_ESTIMATE) {
    double* real = fftw_alloc_real(static_cast<std::size_t>(n));
    fftw_complex* half = fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    const fftw_plan plan = fftw_plan_dft_r2c_1d(n, real, half, rigour | FFTW_WISDOM_ONLY);
    if (plan) fftw_destroy_plan(plan);
    fftw_free(half);
    fftw_free(real);
    return plan != nullptr;
}

// Each test points the cache at its own folder. Its wisdom is saved there at its end, so that
// the save at the program's exit has nothing to write wherever the cache then points.
class FftWisdom : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CACHE_HOME", cache.path().c_str(), 1); }
    void TearDown() override {
        saveFftWisdom();
        if (runCache.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", runCache.c_str(), 1);
    }

    const std::string runCache = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    test::TempDir cache;
    const std::filesystem::path file = cache.path() / "tavrin" / "fftw-wisdom";
};

TEST_F(FftWisdom, PathFollowsTheCacheFolderOrTheHome) {
    EXPECT_EQ(fftWisdomPath(), file);
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    for (const char* cache : {"", "relative/cache"}) {
        setenv("XDG_CACHE_HOME", cache, 1);
        EXPECT_EQ(fftWisdomPath(), std::filesystem::path("/home/someone/.cache/tavrin/fftw-wisdom"))
            << '"' << cache << '"';
    }
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "not/absolute", 1);
    EXPECT_EQ(fftWisdomPath(), std::nullopt);
    setenv("HOME", home.c_str(), 1);
}

TEST_F(FftWisdom, MadeOnceReadBackAndLeftAloneWithoutNewPlans) {
    EXPECT_FALSE(loadFftWisdom());
    planNewSize();
    ASSERT_TRUE(saveFftWisdom());
    const std::string saved = contents(file);
    EXPECT_EQ(saved.rfind("tavrin-fftw-wisdom 1 ", 0), 0u) << saved;
    EXPECT_NE(saved.find("fftw_wisdom"), std::string::npos);
    EXPECT_TRUE(loadFftWisdom());
    // Nothing planned since: the file is not written again.
    write(file, saved + " ");
    EXPECT_TRUE(saveFftWisdom());
    EXPECT_EQ(contents(file), saved + " ");
    std::filesystem::remove(file);
    // No temporary file is left beside the wisdom.
    planNewSize();
    ASSERT_TRUE(saveFftWisdom());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(FftWisdom, KeepsThePowersOfTwoOnly) {
    Fft::ofSize(255).realInput();
    const int kept = planNewSize();
    ASSERT_TRUE(saveFftWisdom());
    fftw_forget_wisdom();
    ASSERT_TRUE(loadFftWisdom());
    EXPECT_TRUE(wisdomKnows(kept));
    EXPECT_FALSE(wisdomKnows(255));
}

TEST_F(FftWisdom, DamagedOrForeignFilesAreIgnoredAndRemade) {
    planNewSize();
    ASSERT_TRUE(saveFftWisdom());
    const std::string good = contents(file);
    const auto firstLine = good.find('\n');
    std::string otherMachine = good;
    otherMachine.replace(good.find(' ', 21) - 4, 4, "0000");
    std::string edited = good;
    edited[firstLine + 10] ^= 1;
    const std::vector<std::string> refused = {
        "",
        "garbage",
        good.substr(0, good.size() - 10),  // torn
        edited,
        otherMachine,
        good.substr(firstLine + 1),  // FFTW's text without our header
        good.substr(0, firstLine + 1) + "(fftw-3.3.10 fftw_wisdom #x0 #x0 #x0 #x0)\n",
    };
    for (const std::string& text : refused) {
        write(file, text);
        EXPECT_FALSE(loadFftWisdom()) << text.substr(0, 80);
        planNewSize();
        ASSERT_TRUE(saveFftWisdom());
        EXPECT_TRUE(loadFftWisdom()) << "remade after " << text.substr(0, 80);
    }
}

// x[k] = k % 7 - 3 and its 4096-point transform from the chosen engine against a direct sum at
// a few bins.
void expectTransformOfRamp() {
    constexpr std::size_t n = 4096;
    Fft& fft = Fft::ofSize(n);
    const std::span<double> x = fft.realInput();
    for (std::size_t k = 0; k < n; ++k) x[k] = double(k % 7) - 3.0;
    const std::vector<double> input(x.begin(), x.end());
    const std::span<const double> half = fft.transformRealInput();
    for (std::size_t bin : {0u, 1u, 585u, 2048u}) {
        double re = 0.0, im = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const double angle = -2.0 * M_PI * double(bin * k % n) / double(n);
            re += input[k] * std::cos(angle);
            im += input[k] * std::sin(angle);
        }
        EXPECT_NEAR(half[2 * bin], re, 1e-9) << bin;
        EXPECT_NEAR(half[2 * bin + 1], im, 1e-9) << bin;
    }
}

// The first start measures the application's plans beside it: the file's wisdom is then of the
// measured kind, so that the next start measures nothing. A start that ends first stops it.
TEST_F(FftWisdom, MeasuredInTheBackgroundOnceAndKeptAsMeasured) {
    ASSERT_FALSE(loadFftWisdom());
    std::jthread measuring = measureFftWisdomInBackground();
    ASSERT_TRUE(measuring.joinable());
    expectTransformOfRamp();
    measuring.join();
    EXPECT_EQ(contents(file).rfind("tavrin-fftw-wisdom 1 ", 0), 0u);
    EXPECT_NE(contents(file).find(" measure "), std::string::npos) << contents(file).substr(0, 80);
    fftw_forget_wisdom();
    ASSERT_TRUE(loadFftWisdom());
    for (int n : {128, 4096, 8192, 16384}) EXPECT_TRUE(wisdomKnows(n, FFTW_MEASURE)) << n;
    EXPECT_FALSE(measureFftWisdomInBackground().joinable());
    // The plan made before the measure is made again from it.
    expectTransformOfRamp();

    std::filesystem::remove(file);
    ASSERT_FALSE(loadFftWisdom());
    measureFftWisdomInBackground();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A transform that finds the planner busy goes on at once without a plan, with the same values.
TEST_F(FftWisdom, ATransformDoesNotWaitForABusyPlanner) {
    std::promise<void> held, done;
    std::thread planner([&] {
        const std::lock_guard lock(fftwPlannerLock());
        held.set_value();
        done.get_future().wait();
    });
    held.get_future().wait();
    expectTransformOfRamp();
    done.set_value();
    planner.join();
}

}  // namespace
}  // namespace tavrin
