// The generated Verilog run by Icarus Verilog and Verilator: over the designer's taps at both
// lengths, every coefficient width, filter type, rounding and overflow rule, its testbench
// passes and the outputs it writes equal the bit-true model's bit for bit; the testbench fails
// when they, or the latency, do not; and Yosys finds one multiplier per pair of taps and maps
// the longest design to gates.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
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

// The designs every simulator must run bit-true.
std::vector<HdlCase> simulationCases() {
    using enum Rounding;
    using enum Overflow;
    using enum TapSymmetry;
    return {
        {"lowpass 25 8bit", designedTaps(kLowPass, 25, 8), 8, 10, Convergent, Saturate, 0, {},
         Symmetric, false},
        {"lowpass 255 16bit", designedTaps(kLowPass, 255, 16), 16, 16, HalfUp, Wrap, 3, {},
         Symmetric, true},
        {"bandpass 25 12bit", designedTaps(kBandPass, 25, 12), 13, 12, Truncate, Saturate, 2, {},
         Symmetric, true},
        {"bandpass 25 16bit", designedTaps(kBandPass, 25, 16, 0.3), 16, 18, Convergent, Wrap, 1,
         {}, Antisymmetric, true},
        {"bandpass 255 20bit", designedTaps(kBandPass, 255, 20), 14, 14, Truncate, Wrap, 2, {},
         Antisymmetric, true},
        // An accumulator past 53 bits, beyond a double's exact integers.
        {"highpass 255 20bit wide", designedTaps(kHighPass, 255, 20), 32, 24, Convergent,
         Saturate, 3, {}, Symmetric, true},
        // An output wider than the accumulator: its exact value.
        {"highpass 25 20bit exact", designedTaps(kHighPass, 25, 20), 12, 48, Truncate, Saturate,
         0, {}, Symmetric, false},
        // Many taps quantised to 0, which get no multiplier.
        {"bandpass 255 8bit", designedTaps(kBandPass, 255, 8), 16, 16, HalfUp, Saturate, 0, {},
         Antisymmetric, false},
        // One bit dropped: the convergent rule's half is the lowest bit.
        {"lowpass 255 12bit shift 1", designedTaps(kLowPass, 255, 12), 10, 16, Convergent, Wrap,
         0, 1, Symmetric, true},
        {"unpaired 25 16bit", unpairedTaps(), 16, 16, Truncate, Wrap, 2, {}, None, true},
        // A single product, so no adder tree, and nothing dropped.
        {"single product", {-3, 0, 3}, 4, 3, HalfUp, Saturate, 0, 0, Antisymmetric, true},
        // Every bit of the accumulator dropped: the outputs are its sign, -1 or 0.
        {"all dropped", {1, 2, 1}, 4, 2, Truncate, Saturate, 0, 6, Symmetric, false},
    };
}

// A simulator's run of a package in its folder: everything it printed.
using Simulator = std::function<std::string(const HdlDesign&, const fs::path&)>;

std::string icarus(const HdlDesign& d, const fs::path& folder) {
    const HdlSources sources = verilogSources(d);
    return runIn(folder,
                 "iverilog -g2005 -Wall -o sim " + sources.moduleFile + " " +
                     sources.testbenchFile + " && vvp -n sim",
                 "simulation.log");
}

// Verilator's build, which must be free of its default warnings (the lint ones), then its run.
std::string verilator(const HdlDesign& d, const fs::path& folder) {
    const HdlSources sources = verilogSources(d);
    const std::string bench = d.name + "_tb";
    const std::string build = runIn(folder,
                                    "verilator --binary --timing -j 2 --top-module " +
                                        bench + " " + sources.moduleFile + " " +
                                        sources.testbenchFile,
                                    "build.log");
    if (build.find("%Warning") != std::string::npos || build.find("(failed)") != std::string::npos)
        return build;
    return runIn(folder, "obj_dir/V" + bench, "simulation.log");
}

// Each design's package written into its own folder under root and simulated, all at once:
// the logs, in the order of the designs.
std::vector<std::string> simulateAll(const std::vector<HdlDesign>& designs, const fs::path& root,
                                     const Simulator& simulate) {
    std::vector<std::future<std::string>> runs;
    for (const HdlDesign& d : designs)
        runs.push_back(std::async(std::launch::async, [&d, &simulate, folder = root / d.name] {
            const std::string refusal = writeHdlPackage(d, HdlLanguage::Verilog, folder, false);
            return refusal.empty() ? simulate(d, folder) : refusal;
        }));
    std::vector<std::string> logs;
    for (std::future<std::string>& run : runs) logs.push_back(run.get());
    return logs;
}

// The testbench passed, and the outputs it saw are the model's.
void expectBitTrue(const HdlDesign& d, const fs::path& folder, const std::vector<std::string>& verdict) {
    EXPECT_EQ(verdict, std::vector<std::string>{"PASS"});
    for (const HdlStimulus& s : d.stimuli)
        EXPECT_EQ(readText(folder / ("output_" + s.name + ".hex")),
                  hexFile(s.expected, d.filter.format.outputWidth))
            << s.name;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(VerilogSimulation, IcarusRunsEveryDesignBitTrue) {
    if (!installed("iverilog") || !installed("vvp")) GTEST_SKIP() << "iverilog is not installed";
    const auto start = std::chrono::steady_clock::now();
    const std::vector<HdlCase> cases = simulationCases();
    std::vector<HdlDesign> designs;
    for (const HdlCase& c : cases) designs.push_back(designOf(c));
    const fs::path root = freshFolder("tavrin-verilog");
    ASSERT_FALSE(root.empty());
    const std::vector<std::string> logs = simulateAll(designs, root, icarus);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const HdlDesign& d = designs[i];
        SCOPED_TRACE(testing::Message() << d.name << " in " << (root / d.name) << ":\n" << logs[i]);
        // Nothing but the verdict: no warning from the compiler or from $readmemh.
        EXPECT_EQ(logs[i], "PASS\n");
        expectBitTrue(d, root / d.name, verdicts(logs[i]));
        EXPECT_EQ(d.filter.symmetry, cases[i].symmetry);
        EXPECT_EQ(overflowActs(d), cases[i].overflowActs);
    }
    if (!HasFailure()) fs::remove_all(root);
    std::printf("%zu designs simulated by Icarus Verilog in %.1f s\n", cases.size(),
                secondsSince(start));
}

TEST(VerilogSimulation, VerilatorAgrees) {
    if (!installed("verilator")) GTEST_SKIP() << "verilator is not installed";
    const auto start = std::chrono::steady_clock::now();
    // Saturation and wrapping, an accumulator past 32 bits, unpaired taps, a single product.
    const std::vector<std::string> chosen = {"fir_lowpass_255_16bit", "fir_highpass_255_20bit_wide",
                                             "fir_unpaired_25_16bit", "fir_single_product"};
    std::vector<HdlDesign> designs;
    for (const HdlCase& c : simulationCases())
        if (std::find(chosen.begin(), chosen.end(), hdlIdentifier(c.name)) != chosen.end())
            designs.push_back(designOf(c));
    ASSERT_EQ(designs.size(), chosen.size());
    const fs::path root = freshFolder("tavrin-verilator");
    ASSERT_FALSE(root.empty());
    const std::vector<std::string> logs = simulateAll(designs, root, verilator);
    for (std::size_t i = 0; i < designs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << designs[i].name << " in " << (root / designs[i].name)
                                        << ":\n" << logs[i]);
        expectBitTrue(designs[i], root / designs[i].name, verdicts(logs[i]));
    }
    if (!HasFailure()) fs::remove_all(root);
    std::printf("%zu designs built and simulated by Verilator in %.1f s\n", designs.size(),
                secondsSince(start));
}

TEST(VerilogSimulation, TheTestbenchCountsWrongOutputsAndAWrongLatency) {
    if (!installed("iverilog") || !installed("vvp")) GTEST_SKIP() << "iverilog is not installed";
    const HdlDesign d = designOf({"tampered", {-3, 0, 3}, 4, 3, Rounding::HalfUp,
                                  Overflow::Saturate, 0, 0, TapSymmetry::Antisymmetric, true});
    const fs::path root = freshFolder("tavrin-verilog-bench");
    ASSERT_FALSE(root.empty());

    // One expected value of the random stimulus changed.
    const fs::path wrongValue = root / "value";
    ASSERT_EQ(writeHdlPackage(d, HdlLanguage::Verilog, wrongValue, false), "");
    std::vector<std::int64_t> expected = d.stimuli[2].expected;
    expected[5] = expected[5] == 0 ? 1 : 0;
    writeText(wrongValue / "expected_random.hex", hexFile(expected, d.filter.format.outputWidth));
    EXPECT_EQ(verdicts(icarus(d, wrongValue)), std::vector<std::string>{"FAIL 1 mismatches"});

    // A testbench that waits one clock longer than the design takes: every output is early.
    const fs::path wrongLatency = root / "latency";
    ASSERT_EQ(writeHdlPackage(d, HdlLanguage::Verilog, wrongLatency, false), "");
    const HdlSources sources = verilogSources(d);
    const std::string stated = "LATENCY      = " + std::to_string(hdlLatency(d.filter)) + ";";
    std::string bench = sources.testbench;
    ASSERT_NE(bench.find(stated), std::string::npos);
    bench.replace(bench.find(stated), stated.size(),
                  "LATENCY      = " + std::to_string(hdlLatency(d.filter) + 1) + ";");
    writeText(wrongLatency / sources.testbenchFile, bench);
    std::size_t outputs = 0;
    for (const HdlStimulus& s : d.stimuli) outputs += s.samples.size();
    EXPECT_EQ(verdicts(icarus(d, wrongLatency)),
              std::vector<std::string>{"FAIL " + std::to_string(outputs) + " mismatches"});
    if (!HasFailure()) fs::remove_all(root);
}

// The cell counts of a Yosys statistics report, by cell type.
std::map<std::string, int> cellCounts(const std::string& report) {
    std::map<std::string, int> counts;
    std::istringstream in(report);
    for (std::string type; in >> type;) {
        int count = 0;
        if (type.starts_with("$") && in >> count) counts[type] += count;
    }
    return counts;
}

TEST(VerilogSynthesis, TheLongestDesignHasAMultiplierPerPairAndMapsToGates) {
    if (!installed("yosys")) GTEST_SKIP() << "yosys is not installed";
    const auto start = std::chrono::steady_clock::now();
    const HdlDesign d = designOf({"lowpass 255 16bit", designedTaps(kLowPass, 255, 16), 16, 16,
                                  Rounding::Convergent, Overflow::Saturate, 0, {},
                                  TapSymmetry::Symmetric, false});
    ASSERT_EQ(hdlProducts(d.filter), 128);
    const fs::path root = freshFolder("tavrin-yosys");
    ASSERT_FALSE(root.empty());
    const fs::path folder = root / d.name;
    ASSERT_EQ(writeHdlPackage(d, HdlLanguage::Verilog, folder, false), "");
    const std::string module = verilogSources(d).moduleFile;

    // The coarse cells, then a generic synthesis to gates.
    EXPECT_EQ(runIn(folder,
                    "yosys -q -p 'read_verilog " + module +
                        "; proc; opt; wreduce; alumacc; opt; tee -q -o coarse.txt stat'",
                    "coarse.log"),
              "");
    EXPECT_EQ(runIn(folder,
                    "yosys -q -p 'read_verilog " + module + "; synth -top " + d.name +
                        "; tee -q -o gates.txt stat'",
                    "gates.log"),
              "");

    const std::map<std::string, int> cells = cellCounts(readText(folder / "coarse.txt"));
    const int multipliers = (cells.contains("$mul") ? cells.at("$mul") : 0) +
                            (cells.contains("$macc") ? cells.at("$macc") : 0);
    EXPECT_GT(multipliers, 0);
    EXPECT_LE(multipliers, 128);
    // Mapped to gates: only the fine cells, named $_..._, are left.
    const std::map<std::string, int> mapped = cellCounts(readText(folder / "gates.txt"));
    EXPECT_FALSE(mapped.empty());
    for (const auto& [type, count] : mapped) EXPECT_TRUE(type.starts_with("$_")) << type;

    std::printf("Yosys, %s: %d multiplier cells of %d products;", d.name.c_str(), multipliers,
                hdlProducts(d.filter));
    for (const auto& [type, count] : cells) std::printf(" %s %d", type.c_str(), count);
    int total = 0;
    for (const auto& [type, count] : mapped) total += count;
    std::printf("; %d gates after synth; %.1f s\n", total, secondsSince(start));
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
}  // namespace tavrin
