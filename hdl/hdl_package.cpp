/*
 * Writes a design's sources, README and hex files as one folder that appears complete or not at
 * all. writeHdlPackage checks the target, has writeFiles fill a staging folder beside it, then
 * swaps the two by renaming. An existing folder is set aside first, put back if the swap fails and
 * deleted only after it succeeds. Failures travel up as text, and an empty string means success.
 */
#include "hdl/hdl_package.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/atomic_write.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

std::string readme(const HdlDesign& d, HdlLanguage language, const HdlSources& sources) {
    const FixedPointFilter& f = d.filter;
    std::ostringstream s;
    s << "# " << d.name << "\n\n"
      << "A " << f.taps.size() << "-tap FIR filter in "
      << (language == HdlLanguage::Verilog ? "Verilog 2001" : "VHDL 2008")
      << ", with a self-checking testbench.\n\n"
      << "- input: " << f.format.inputWidth << " bits, output: " << f.format.outputWidth
      << " bits (two's complement)\n"
      << "- accumulator: " << f.accumulatorWidth << " bits; output: " << hdlRoundingText(f)
      << "; " << hdlOverflowText(f) << "\n"
      << "- multipliers: " << hdlProducts(f) << "; latency: " << hdlLatency(f)
      << " clocks; one sample a clock\n\n"
      << "The testbench feeds every stimulus_*.hex, compares each output with the bit-true "
         "model's expected_*.hex, writes what it saw to output_*.hex and ends with a line "
         "PASS or FAIL.\n\n## Simulate\n\n";
    const std::string& m = sources.moduleFile;
    const std::string& t = sources.testbenchFile;
    const std::string bench = d.name + "_tb";
    if (language == HdlLanguage::Verilog) {
        s << "    iverilog -g2005 -o sim " << m << " " << t << " && vvp sim\n\n"
          << "or\n\n    verilator --binary --timing -Wno-fatal --top-module " << bench << " " << m
          << " " << t << " && obj_dir/V" << bench << "\n";
    } else {
        s << "    ghdl -a --std=08 " << m << " " << t << "\n    ghdl -e --std=08 " << bench
          << "\n    ghdl -r --std=08 " << bench << "\n";
    }
    s << "\nRun it in this folder: the testbench reads its files from the working folder.\n";
    return s.str();
}

bool writeText(const fs::path& path, const std::string& text, std::string& failure) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at that point, as on
    // a full disk, is still reported.
    out.close();
    if (out) return true;
    failure = "cannot write " + path.string();
    return false;
}

std::string hexFile(const std::vector<std::int64_t>& values, int width) {
    std::string text;
    // One line is the hex digits plus a newline: 5 characters a sample at 16 bits.
    text.reserve(values.size() * (static_cast<std::size_t>(width + 3) / 4 + 1));
    for (const std::int64_t v : values) text += hexSample(v, width) + '\n';
    return text;
}

// Writes every file of the package into folder.
bool writeFiles(const HdlDesign& d, HdlLanguage language, const fs::path& folder,
                std::string& failure) {
    const HdlSources sources =
        language == HdlLanguage::Verilog ? verilogSources(d) : vhdlSources(d);
    if (!writeText(folder / sources.moduleFile, sources.module, failure) ||
        !writeText(folder / sources.testbenchFile, sources.testbench, failure) ||
        !writeText(folder / "README.md", readme(d, language, sources), failure))
        return false;
    // Samples are printed at the input width and expected values at the output width, so the two
    // files can differ in digits per line.
    for (const HdlStimulus& s : d.stimuli) {
        if (!writeText(folder / ("stimulus_" + s.name + ".hex"),
                       hexFile(s.samples, d.filter.format.inputWidth), failure) ||
            !writeText(folder / ("expected_" + s.name + ".hex"),
                       hexFile(s.expected, d.filter.format.outputWidth), failure))
            return false;
    }
    return true;
}

// A new folder beside target, named after it, that did not exist.
fs::path freshFolderBeside(const fs::path& target, std::error_code& ec) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Sharing the target's parent keeps the later rename within one directory instead of
        // moving data between file systems.
        const fs::path candidate =
            target.parent_path() /
            ("." + target.filename().string() + ".tmp-" + std::to_string(random() % 1000000));
        // create_directory returns false with no error when the name is already taken, so only
        // that case tries another number. A real error, such as a missing parent, ends the search
        // at once.
        if (fs::create_directory(candidate, ec)) return candidate;
        if (ec) return {};
    }
    // After 16 taken names ec is still clear, so it is set here to give the caller a reason to
    // print.
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

}  // namespace

std::string writeHdlPackage(const HdlDesign& design, HdlLanguage language, const fs::path& dir,
                            bool force) {
    std::error_code ec;
    const fs::path target = fs::absolute(dir, ec).lexically_normal();
    // The last path component names the staging folder, so it must not be empty. A root, "." or a
    // path ending in a separator is refused here.
    if (ec || target.filename().empty()) return "the folder " + dir.string() + " is not a folder name";
    // Looks at the entry itself without following links, so a symbolic link to a folder counts as
    // not a folder and is refused, even with force.
    const fs::file_status status = fs::symlink_status(target, ec);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_directory(status))
        return target.string() + " exists and is not a folder";
    // is_empty also answers false on an error, so a folder that cannot be read is refused unless
    // force is set.
    if (exists && !force && !fs::is_empty(target, ec))
        return "the folder " + target.string() + " exists and is not empty";

    // From here on, each failing return has to remove the staging folder first.
    const fs::path staging = freshFolderBeside(target, ec);
    if (staging.empty()) return "cannot write in " + target.parent_path().string() + ": " + writeFailureText(ec);
    std::string failure;
    if (!writeFiles(design, language, staging, failure)) {
        fs::remove_all(staging, ec);
        return failure;
    }
    // The old folder steps aside only once the new one is whole.
    fs::path old;
    // An empty existing folder is moved aside as well, with or without force. The path old stays
    // empty when there was no target, which later tells whether there is something to restore or
    // delete.
    if (exists) {
        old = staging;
        old += ".old";
        fs::rename(target, old, ec);
        if (ec) {
            fs::remove_all(staging, ec);
            return "cannot replace " + target.string();
        }
    }
    fs::rename(staging, target, ec);
    if (ec) {
        // The reason is turned into text first because the two clean-up calls below overwrite ec.
        const std::string why = writeFailureText(ec);
        if (!old.empty()) fs::rename(old, target, ec);
        fs::remove_all(staging, ec);
        return "cannot write " + target.string() + ": " + why;
    }
    // The new folder is already in place, so an error while deleting the old one does not change
    // the result.
    if (!old.empty()) fs::remove_all(old, ec);
    return {};
}

}  // namespace tavrin
