#pragma once

// What the HDL simulation tests share: designs from the designer's taps, the files of a
// package, and the tools run on them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hdl/hdl_design.h"

namespace tavrin::hdl_test {

// The designer's integer taps of `bits` bits with a Hamming window: low pass cut at 0.3, high
// pass at 0.7, band pass 0.2 wide about centre (a normalised frequency, 1 = fs/2).
std::vector<std::int32_t> designedTaps(int filterType, std::size_t taps, int bits,
                                       double centre = 0.5);
// 25 low pass taps of 16 bits with one tap nudged, so that they pair neither way.
std::vector<std::int32_t> unpairedTaps();

// One design of a table of simulations.
struct HdlCase {
    const char* name;
    std::vector<std::int32_t> taps;
    int inputWidth;
    int outputWidth;
    Rounding rounding;
    Overflow overflow;
    int fewerDropped;          // bits fewer than the default shift drops, so that outputs overflow
    std::optional<int> shift;  // or the shift itself
    TapSymmetry symmetry;      // how the taps pair, as the case means them to
    bool overflowActs;         // whether some stimulus drives the output past its width
};
// The case's filter under its HDL name, with the stimuli of its testbench.
HdlDesign designOf(const HdlCase& c);
// Whether the overflow rule changed some expected output of the design's stimuli.
bool overflowActs(const HdlDesign& design);

// Values as a stimulus or expected file holds them, one hexSample a line.
std::string hexFile(const std::vector<std::int64_t>& values, int width);
std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);

// A new empty folder under the temporary folder, its name starting with prefix; empty on failure.
std::filesystem::path freshFolder(const std::string& prefix);
// Whether a program of that name is on the PATH.
bool installed(const std::string& program);
// Runs a shell command in folder, its output and errors into log: answers the log, with a line
// "(failed)" after it when the command failed.
std::string runIn(const std::filesystem::path& folder, const std::string& command,
                  const std::string& log);
// The lines of a log that give a testbench's verdict: those holding PASS or FAIL.
std::vector<std::string> verdicts(const std::string& log);

}  // namespace tavrin::hdl_test
