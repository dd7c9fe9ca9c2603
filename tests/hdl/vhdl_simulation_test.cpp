// The generated VHDL run by GHDL: over the designer's taps at every length, coefficient width,
// filter type, rounding and overflow rule, its testbench passes and the outputs it writes equal
// the bit-true model's bit for bit; and the testbench fails when they, or the latency, do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "filter/filter_keys.h"
#include "hdl/hdl_design.h"
#include "hdl/hdl_package.h"
#include "support/hdl_test_designs.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace hdl_test;

// The design's package written into folder, its failure being the test's.
void writePackage(const HdlDesign& d, const fs::path& folder) {
    EXPECT_EQ(writeHdlPackage(d, HdlLanguage::Vhdl, folder, false), "") << folder;
}

// GHDL's analysis, synthesis of the module (which refuses what does not synthesise),
// elaboration and run of the testbench, in folder: everything they printed.
std::string simulate(const HdlDesign& d, const fs::path& folder) {
    const HdlSources sources = vhdlSources(d);
    const std::string ghdl = " --std=08 --workdir=work ";
    const std::string bench = d.name + "_tb";
    fs::create_directories(folder / "work");
    return runIn(folder,
                 "ghdl -a" + ghdl + sources.moduleFile + " " + sources.testbenchFile +
                     " && ghdl --synth" + ghdl + d.name + " > netlist.vhd && ghdl -e" + ghdl +
                     bench + " && ghdl -r" + ghdl + bench,
                 "simulation.log");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where the outputs a testbench wrote first differ from the model's, or the empty text.
std::string firstDifference(const fs::path& written, const std::vector<std::int64_t>& expected,
                            int width) {
    const std::vector<std::string> lines = linesOf(readText(written));
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (i >= lines.size() || lines[i] != hexSample(expected[i], width))
            return "output " + std::to_string(i) + ": " + (i < lines.size() ? lines[i] : "none") +
                   ", expected " + hexSample(expected[i], width);
    if (lines.size() > expected.size()) return std::to_string(lines.size()) + " outputs";
    return {};
}

// The design as two simulations that can run side by side: its longest stimulus alone, and the
// others together, so that a reset between stimuli is still crossed.
std::vector<HdlDesign> halvesOf(const HdlDesign& d) {
    const auto longest = std::max_element(d.stimuli.begin(), d.stimuli.end(),
                                          [](const HdlStimulus& a, const HdlStimulus& b) {
                                              return a.samples.size() < b.samples.size();
                                          });
    HdlDesign alone = d;
    HdlDesign others = d;
    alone.stimuli = {*longest};
    others.stimuli.erase(others.stimuli.begin() + (longest - d.stimuli.begin()));
    return {alone, others};
}

// One simulation of the table: the design with the stimuli it runs, and where.
struct Simulation {
    HdlDesign design;
    fs::path folder;
};

TEST(VhdlSimulation, EveryDesignMatchesTheBitTrueModelBitForBit) {
    if (!installed("ghdl")) GTEST_SKIP() << "ghdl is not installed";
    const auto start = std::chrono::steady_clock::now();
    using enum Rounding;
    using enum Overflow;
    using enum TapSymmetry;
    const HdlCase cases[] = {
        {"lowpass 25 8bit",
         designedTaps(kLowPass, 25, 8),
         8,
         10,
         Convergent,
         Saturate,
         0,
         {},
         Symmetric,
         false},
        {"highpass 255 8bit",
         designedTaps(kHighPass, 255, 8),
         12,
         12,
         HalfUp,
         Wrap,
         3,
         {},
         Symmetric,
         true},
        {"bandpass 25 12bit",
         designedTaps(kBandPass, 25, 12),
         13,
         12,
         Truncate,
         Saturate,
         2,
         {},
         Symmetric,
         true},
        {"bandpass 25 16bit",
         designedTaps(kBandPass, 25, 16, 0.3),
         16,
         18,
         Convergent,
         Wrap,
         1,
         {},
         Antisymmetric,
         true},
        // An accumulator far wider than a VHDL integer.
        {"highpass 25 20bit wide",
         designedTaps(kHighPass, 25, 20),
         32,
         24,
         Convergent,
         Saturate,
         3,
         {},
         Symmetric,
         true},
        // An output wider than the accumulator: its exact value.
        {"highpass 25 20bit exact",
         designedTaps(kHighPass, 25, 20),
         12,
         48,
         Truncate,
         Saturate,
         0,
         {},
         Symmetric,
         false},
        // Many taps quantised to 0, which get no multiplier.
        {"bandpass 255 8bit",
         designedTaps(kBandPass, 255, 8),
         16,
         16,
         HalfUp,
         Saturate,
         0,
         {},
         Antisymmetric,
         false},
        {"lowpass 255 12bit shift 1", designedTaps(kLowPass, 255, 12), 10, 16, Convergent, Wrap, 0,
         1, Symmetric, true},
        {"unpaired 25 16bit", unpairedTaps(), 16, 16, Truncate, Wrap, 2, {}, None, true},
        // A single product: no adder tree.
        {"single product", {-3, 0, 3}, 4, 3, HalfUp, Saturate, 0, 0, Antisymmetric, true},
    };
    const fs::path root = freshFolder("tavrin-vhdl");
    ASSERT_FALSE(root.empty());
    std::vector<Simulation> simulations;
    for (const HdlCase& c : cases) {
        const HdlDesign d = designOf(c);
        EXPECT_EQ(d.filter.symmetry, c.symmetry) << d.name;
        EXPECT_EQ(overflowActs(d), c.overflowActs) << d.name;
        for (const HdlDesign& half : halvesOf(d))
            simulations.push_back({half, root / (d.name + "_" + half.stimuli.front().name)});
    }
    std::vector<std::future<std::string>> logs;
    for (const Simulation& s : simulations)
        logs.push_back(std::async(std::launch::async, [&s] {
            writePackage(s.design, s.folder);
            return simulate(s.design, s.folder);
        }));
    for (std::size_t i = 0; i < simulations.size(); ++i) {
        const Simulation& s = simulations[i];
        const std::string log = logs[i].get();
        SCOPED_TRACE(testing::Message() << s.folder << ":\n" << log);
        EXPECT_EQ(verdicts(log), std::vector<std::string>{"PASS"});
        for (const HdlStimulus& stimulus : s.design.stimuli)
            EXPECT_EQ(firstDifference(s.folder / ("output_" + stimulus.name + ".hex"),
                                      stimulus.expected, s.design.filter.format.outputWidth),
                      "")
                << stimulus.name;
    }
    if (!HasFailure()) fs::remove_all(root);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%zu designs in %zu simulations took %.1f s\n", std::size(cases),
                simulations.size(), took.count());
}

TEST(VhdlSimulation, TheTestbenchCountsWrongOutputsAndAWrongLatency) {
    if (!installed("ghdl")) GTEST_SKIP() << "ghdl is not installed";
    const HdlDesign d = designOf({"tampered",
                                  {-3, 0, 3},
                                  4,
                                  3,
                                  Rounding::HalfUp,
                                  Overflow::Saturate,
                                  0,
                                  0,
                                  TapSymmetry::Antisymmetric,
                                  true});
    const fs::path root = freshFolder("tavrin-vhdl");
    ASSERT_FALSE(root.empty());

    // One expected value of the random stimulus changed.
    const fs::path wrongValue = root / "value";
    writePackage(d, wrongValue);
    std::vector<std::int64_t> expected = d.stimuli[2].expected;
    expected[5] = expected[5] == 0 ? 1 : 0;
    writeText(wrongValue / "expected_random.hex", hexFile(expected, d.filter.format.outputWidth));
    EXPECT_EQ(verdicts(simulate(d, wrongValue)), std::vector<std::string>{"FAIL 1 mismatches"});

    // A testbench that waits one clock longer than the design takes: every output is early.
    const fs::path wrongLatency = root / "latency";
    writePackage(d, wrongLatency);
    const HdlSources sources = vhdlSources(d);
    const std::string stated =
        "LATENCY       : positive := " + std::to_string(hdlLatency(d.filter));
    std::string bench = sources.testbench;
    ASSERT_NE(bench.find(stated), std::string::npos);
    bench.replace(bench.find(stated), stated.size(),
                  "LATENCY       : positive := " + std::to_string(hdlLatency(d.filter) + 1));
    writeText(wrongLatency / sources.testbenchFile, bench);
    std::size_t outputs = 0;
    for (const HdlStimulus& s : d.stimuli) outputs += s.samples.size();
    EXPECT_EQ(verdicts(simulate(d, wrongLatency)),
              std::vector<std::string>{"FAIL " + std::to_string(outputs) + " mismatches"});
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
}  // namespace tavrin
