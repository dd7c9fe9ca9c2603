/*
 * Turns a table row into a filter with its stimuli, and wraps the file and shell work of
 * simulating it. Taps go through designOf, which builds the filter and derives the stimuli from
 * it. The tests then run tools with runIn, whose log verdicts reduces to the lines they compare.
 */
#include "support/hdl_test_designs.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "filter/design_run.h"
#include "filter/filter_keys.h"

namespace tavrin::hdl_test {

namespace fs = std::filesystem;

std::vector<std::int32_t> designedTaps(int filterType, std::size_t taps, int bits, double centre) {
    DesignedCoefficients d;
    // A band pass takes half its width here: 0.1 either side of centre makes the 0.2 band.
    designCoefficients(filterType, widthIndexOfBits(bits), kHammingWindow, 0.0,
                       filterType == kBandPass ? 0.1 : 0.3, centre, taps, d);
    return d.integers;
}

std::vector<std::int32_t> unpairedTaps() {
    std::vector<std::int32_t> taps = designedTaps(kLowPass, 25, 16);
    // Tap 3 mirrors tap 21 of the 25, so changing one alone breaks the pairing.
    taps[3] += 1;
    return taps;
}

HdlDesign designOf(const HdlCase& c) {
    FixedPointFormat format{c.inputWidth, c.outputWidth, c.rounding, c.overflow, c.shift};
    // A first build finds the shift to reduce: 15 with 3 fewer becomes 12, leaving outputs 8 times
    // larger.
    if (c.fewerDropped > 0)
        format.outputShift = makeFixedPointFilter(c.taps, format).outputShift - c.fewerDropped;
    const FixedPointFilter filter = makeFixedPointFilter(c.taps, format);
    return {hdlIdentifier(c.name), filter, hdlStimuli(filter)};
}

bool overflowActs(const HdlDesign& design) {
    FixedPointFilter unbounded = design.filter;
    // Only the width changes, so a differing output comes from the overflow rule.
    unbounded.format.outputWidth = kMostOutputWidth;
    for (const HdlStimulus& s : design.stimuli)
        if (s.expected != filterSamples(unbounded, s.samples)) return true;
    return false;
}

std::string hexFile(const std::vector<std::int64_t>& values, int width) {
    std::string text;
    for (const std::int64_t v : values) text += hexSample(v, width) + "\n";
    return text;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

fs::path freshFolder(const std::string& prefix) {
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

bool installed(const std::string& program) {
    return std::system(("command -v '" + program + "' > /dev/null 2>&1").c_str()) == 0;
}

std::string runIn(const fs::path& folder, const std::string& command, const std::string& log) {
    // The braces make the redirection cover every command of an && chain, not just the last.
    const std::string line =
        "cd '" + folder.string() + "' && { " + command + "; } > '" + log + "' 2>&1";
    const bool ok = std::system(line.c_str()) == 0;
    return readText(folder / log) + (ok ? "" : "(failed)\n");
}

std::vector<std::string> verdicts(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("PASS") != std::string::npos || line.find("FAIL") != std::string::npos)
            lines.push_back(line);
    return lines;
}

}  // namespace tavrin::hdl_test
