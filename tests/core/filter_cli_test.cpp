/*
 * Runs the filter command as a user would and checks its exit status and JSON output. Status 0
 * means a design, 1 a refused design that is still reported as JSON with a note, and 2 a usage
 * error with nothing on standard output. The last test also switches the transform engine through
 * the environment, which the command inherits.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/CliRun.h"
#include "support/TempDir.h"

namespace {

using tavrin::test::CliRun;
using tavrin::test::runCli;

// The number of elements of the JSON array under key.
std::size_t arrayLength(const std::string& json, const std::string& key) {
    // Counts the commas up to the first closing bracket, so it suits flat arrays of numbers. A
    // missing key and an empty array both give 0.
    const auto start = json.find("\"" + key + "\":[");
    if (start == std::string::npos) return 0;
    const auto open = json.find('[', start);
    const auto close = json.find(']', open);
    if (close == open + 1) return 0;
    return std::count(json.begin() + open, json.begin() + close, ',') + 1;
}

// The 25 integers mirror around the middle one, which is scaled to the 16-bit maximum of 32767.
TEST(FilterCommand, PrintsTheSixteenBitIntegers) {
    const auto run =
        runCli("filter --type lowpass --taps 25 --window hamming --cutoff 0.3 --width 16");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"integerCoefficients\":[246,-44,-516,-591,492,1985,1384,-2399,-5716,"
                           "-2128,10585,25872,32767,25872,10585,-2128,-5716,-2399,1384,1985,492,"
                           "-591,-516,-44,246]"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"note\":\"Filter Coefficients: Positive Symmetry\""),
              std::string::npos);
    EXPECT_NE(run.out.find("\"valid\":true"), std::string::npos);
    EXPECT_NE(run.out.find("\"KEYFDR_3DB_HIGH\":-1.0"), std::string::npos);
    // The quote after KEYFDR_DYNAMIC_RNG is part of the search, or the longer _ERR key would
    // satisfy it too.
    for (const char* key : {"KEYFDR_3DB_LOW", "KEYFDR_3DB_BANDWIDTH", "KEYFDR_PASSBAND_RIPPLE",
                            "KEYFDR_DYNAMIC_RNG\"", "KEYFDR_DYNAMIC_RNG_ERR"})
        EXPECT_NE(run.out.find(key), std::string::npos) << key;
    EXPECT_EQ(arrayLength(run.out, "filterCoefficients"), 25u);
    EXPECT_EQ(arrayLength(run.out, "filterPrecisionCoefficients"), 25u);
    // The curves are printed only when --curves is given.
    EXPECT_EQ(run.out.find("\"magnitude\""), std::string::npos);
}

TEST(FilterCommand, CurvesAndStartValues) {
    // 25 taps, Double, Rectangular, Low Pass, Norm.
    const auto run = runCli("filter --cutoff 0.4 --curves");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(arrayLength(run.out, "magnitude"), 2048u);
    EXPECT_EQ(arrayLength(run.out, "phase"), 2048u);
    // With the default Double width there are no integer coefficients, yet the array keeps its 25
    // places as zeros.
    EXPECT_NE(
        run.out.find("\"integerCoefficients\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"),
        std::string::npos);
}

TEST(FilterCommand, RefusalAndUsageStatus) {
    // With units set to kHz the cutoff is read in kHz, so 0.4 lies below the lowest allowed 0.500.
    auto run = runCli("filter --units khz --fs 100 --cutoff 0.4");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "{\"note\":\"VALID RANGE: fcutoff ≥  0.500\",\"valid\":false,\"filterCoefficients\":[],"
        "\"integerCoefficients\":[],\"filterPrecisionCoefficients\":[]}\n");
    run = runCli("filter --cutoff 0.3 --taps 24");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("VALID RANGE: 25 ≤ N ≤ 255 (odd)"), std::string::npos);
    // Covers values out of the known choices, a missing value, unknown words and "nan", which
    // parses as a number but must be refused.
    for (const char* words : {"filter --width 7", "filter --window bartlett", "filter --cutoff x",
                              "filter --taps", "filter --colour red", "filter extra",
                              "filter --taps nan"}) {
        run = runCli(words);
        EXPECT_EQ(run.status, 2) << words;
        EXPECT_TRUE(run.out.empty()) << words;
    }
}

// Under FFTW (forced here: a one-shot command transforms without a planner) the first run makes
// the wisdom file and the next gives the same output from it; a one-shot run leaves it alone.
TEST(FilterCommand, KeepsItsResultsWhenItsTransformsComeFromTheWisdomFile) {
    const tavrin::test::TempDir cache;
    const char* before = getenv("XDG_CACHE_HOME");
    // Copied before setenv, which may invalidate the pointer.
    const std::string runCache = before ? before : "";
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const auto wisdom = cache.path() / "tavrin" / "fftw-wisdom";
    const std::string words = "filter --type bandpass --cutoff 0.1 --center 0.4 --taps 101 "
                              "--window kaiser --param 4 --width 12 --curves";
    const auto oneShot = runCli(words);
    ASSERT_EQ(oneShot.status, 0);
    EXPECT_FALSE(std::filesystem::exists(wisdom));
    setenv("TAVRIN_FFT_ENGINE", "planned", 1);
    const auto first = runCli(words);
    ASSERT_EQ(first.status, 0);
    ASSERT_TRUE(std::filesystem::exists(wisdom));
    // The time is compared at the end to show that the later runs did not rewrite the file.
    const auto made = std::filesystem::last_write_time(wisdom);
    const auto second = runCli(words);
    EXPECT_EQ(second.out, first.out);
    unsetenv("TAVRIN_FFT_ENGINE");
    // Without the variable the command is back to its one-shot path and must repeat the first
    // output.
    EXPECT_EQ(runCli(words).out, oneShot.out);
    EXPECT_EQ(std::filesystem::last_write_time(wisdom), made);
    if (before)
        setenv("XDG_CACHE_HOME", runCache.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

}  // namespace
