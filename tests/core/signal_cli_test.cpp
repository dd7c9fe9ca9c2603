/*
 * Runs the signal command through runCli and checks its exit status and the JSON text it prints.
 * Status 0 means the design was made, possibly with advice in the note; 1 means the parameters
 * were refused but the JSON is still printed; 2 means the command line itself was wrong, and then
 * the output is empty. The array helper cuts the number lists out of the text so that single
 * samples can be compared as printed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/CliRun.h"

namespace {

using tavrin::test::CliRun;
using tavrin::test::runCli;

// The elements of the JSON array of numbers under key, as text.
std::vector<std::string> array(const std::string& json, const std::string& key) {
    std::vector<std::string> items;
    // The quotes, colon and bracket are part of the search, so a missing key gives an empty list.
    const auto start = json.find("\"" + key + "\":[");
    if (start == std::string::npos) return items;
    auto at = json.find('[', start) + 1;
    const auto close = json.find(']', at);
    while (at < close) {
        // The last number has no comma after it, so the end is capped at the bracket, which also
        // stops the loop. Nested arrays are not handled.
        const auto comma = std::min(json.find(',', at), close);
        items.push_back(json.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

}  // namespace

TEST(SignalCommand, DesignsAndPrintsResultsAndArrays) {
    // A rectangle without noise: every sample exact, so the printed numbers are too.
    const auto run = runCli(
        "signal --freq-units khz --volt-units mv --fs 100 --function 8 --parm1 2 --parm2 50 "
        "--parm3 0 --parm4 0.5 --arrays");
    EXPECT_EQ(run.status, 0);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The extremes are 2 + 0.5 and 0 + 0.5, and the highest frequency is 1 / 50 = 0.02.
    EXPECT_EQ(run.out.rfind("{\"note\":\"\",\"valid\":true,\"max_amplitude\":2.5,"
                            "\"min_amplitude\":0.5,\"max_freq\":0.02,",
                            0),
              0u)
        << run.out.substr(0, 200);
    const auto time = array(run.out, "timeDomainArray");
    const auto freq = array(run.out, "freqDomainArray");
    // Eight header values come before 16384 time samples and 8192 frequency samples.
    ASSERT_EQ(time.size(), 16392u);
    ASSERT_EQ(freq.size(), 8200u);
    // Header: fs, f_max, volt units, freq units, the extremes, 0, 0; then the samples.
    const std::vector<std::string> header = {"100.0", "0.02", "1.0", "1.0", "2.5",
                                             "0.5",   "0.0",  "0.0", "2.5"};
    EXPECT_EQ(std::vector<std::string>(time.begin(), time.begin() + 9), header);
    // The rectangle lasts 100 * 50 = 5000 samples, so index 4999 is the last one raised and 5000
    // the first at the offset.
    EXPECT_EQ(time[8 + 4999], "2.5");
    EXPECT_EQ(time[8 + 5000], "0.5");
    EXPECT_EQ(std::vector<std::string>(freq.begin(), freq.begin() + 4),
              std::vector<std::string>(header.begin(), header.begin() + 4));
    EXPECT_EQ(freq[6], "0.0");
    EXPECT_EQ(freq[7], "0.0");
}

TEST(SignalCommand, AdvisoryRefusalAndUsage) {
    // Ten times 20 is 200, above the rate of 100, so advice is given while the design stays valid.
    auto run = runCli("signal --fs 100 --parm1 1 --parm2 20");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"note\":\"OPTIMAL RATE: f samp ≥ 10 fₐ\",\"valid\":true"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("timeDomainArray"), std::string::npos);

    // The sum 30 + 20 equals half the rate exactly, and the limit is strict, so the request is
    // refused.
    run = runCli("signal --fs 100 --function 7 --parm1 1 --parm2 30 --parm3 1 --parm4 20 --arrays");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "{\"note\":\"VALID RANGE: fₐ₁ + fₐ₂ <  50.000\",\"valid\":false,"
              "\"max_amplitude\":null,\"min_amplitude\":null,\"max_freq\":null,"
              "\"timeDomainArray\":[],\"freqDomainArray\":[]}\n");
    // Every omitted option takes the window's start value: no fs yet.
    run = runCli("signal");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"note\":\"VALID RANGE: f samp > 0\""), std::string::npos);
    run = runCli("signal --fs 100 --parm1 1 --parm2 5 --parm4 -1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"note\":\"VALID RANGE: σ ≥ 0\""), std::string::npos) << run.out;

    for (const char* words :
         {"signal --function 11", "signal --function 2.5", "signal --function x",
          "signal --freq-units hz", "signal --volt-units kv", "signal --parm7 1", "signal --fs",
          "signal 100", "signal --fs 1e", "signal --parm5 nan"}) {
        run = runCli(words);
        EXPECT_EQ(run.status, 2) << words;
        EXPECT_TRUE(run.out.empty()) << words;
    }
}
