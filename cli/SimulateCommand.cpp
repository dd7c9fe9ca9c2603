/*
 * Runs a saved fixed-point filter over integer samples and answers the outputs and a report as one
 * JSON object. Options are bound to the command's members while parsing; run then loads the
 * filter, builds its hardware design in the chosen format, and only then obtains samples, because
 * their allowed range comes from that format's input width. The first step that fails ends the run
 * with one message and status 1, so no partial JSON is answered.
 */
#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "cli/commands.h"
#include "cli/hdl_options.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "filter/BKLFilter.h"
#include "hdl/filter_hdl.h"
#include "platform/DesignRecord.h"

namespace tavrin::cli {

namespace {

// The samples of the random input without --in.
constexpr std::size_t kRandomSamples = 1024;
// An input file larger than this is refused before it is read.
constexpr std::uintmax_t kLargestInput = 64u << 20;

// The integers of a samples file: one a line or comma-separated, blanks around them allowed.
// Sets `why` (naming the line) and answers none at the first that is not a whole number within
// the input width.
std::optional<std::vector<std::int64_t>> readSamples(const std::string& path, int width,
                                                     std::string& why) {
    std::error_code ec;
    // The error-code overload reports a missing file through ec instead of throwing, so it becomes
    // an ordinary refusal.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    if (size > kLargestInput) {
        why = path + " is larger than 64 MB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    // Two's complement range of the input width: 8 bits give -128 to 127. The width must lie from
    // 1 to 63 for the shift and the subtraction to fit in 64 bits.
    const std::int64_t low = -(std::int64_t{1} << (width - 1));
    const std::int64_t high = (std::int64_t{1} << (width - 1)) - 1;
    std::vector<std::int64_t> samples;
    std::string line;
    // Blank lines count too, so the number in a message matches the line in the file.
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        std::size_t at = 0;
        // The bound includes line.size() so that the piece after a final comma is also visited.
        // "1,2" gives pieces at 0 and 2, then at becomes 4 and the loop ends.
        while (at <= line.size()) {
            std::size_t end = line.find(',', at);
            if (end == std::string::npos) end = line.size();
            // The carriage return counts as a blank because the file is opened in binary mode,
            // where CRLF line ends keep it.
            std::size_t from = line.find_first_not_of(" \t\r", at);
            std::size_t to = line.find_last_not_of(" \t\r", end == 0 ? 0 : end - 1);
            const bool blank = from == std::string::npos || from >= end || to < from;
            if (!blank) {
                std::int64_t v = 0;
                const char* first = line.data() + from;
                const char* last = line.data() + to + 1;
                const auto [ptr, err] = std::from_chars(first, last, v);
                // from_chars stops at the first character it cannot use, so ptr short of last
                // refuses "3.5" or "12a"; a leading "+" is refused as well.
                if (err != std::errc() || ptr != last || v < low || v > high) {
                    why = path + ", line " + std::to_string(number) + ": \"" +
                          std::string(first, last) + "\" is not a whole number from " +
                          std::to_string(low) + " to " + std::to_string(high);
                    return std::nullopt;
                }
                // A blank piece is an error only when a comma follows it: "1,,2" and ",1" are
                // refused, while an empty line or the end of "1," is skipped.
                samples.push_back(v);
            } else if (end < line.size()) {
                why = path + ", line " + std::to_string(number) + ": an empty value";
                return std::nullopt;
            }
            at = end + 1;
        }
    }
    if (samples.empty()) {
        why = path + " holds no samples";
        return std::nullopt;
    }
    return samples;
}

// The simulate command: the bit-true fixed-point filter of a filter file over integer samples,
// its outputs and its report as one JSON object.
class SimulateCommand : public Command {
public:
    explicit SimulateCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "simulate",
            "Run the bit-true fixed-point model of a filter file (.filt) over integer samples and "
            "print its outputs and report.");
        addPath(c, "filter", file_, "the filter file, of a fixed-point width")->required();
        hdl_.addTo(c, false);
        addText(c, "in", in_,
                "the input samples: whole numbers within the input width, one a line or "
                "comma-separated; without it, 1024 full-scale random samples");
    }

    Outcome run() override {
        const auto filter = readDesignFile<BKLFilter>(*file_);
        if (!filter) return fail(*file_ + " is not a readable filter file");
        const FixedPointFormat format = hdl_.format();
        // The design is named after the file without folder or extension: "a/low.filt" gives
        // "low".
        const FilterHdl hdl =
            filterHdl(*filter, std::filesystem::path(*file_).stem().string(), format);
        if (!hdl.design) return fail(*file_ + ": " + hdl.refusal);
        std::vector<std::int64_t> x;
        if (in_) {
            std::string why;
            auto read = readSamples(*in_, format.inputWidth, why);
            if (!read) return fail(why);
            x = std::move(*read);
        } else {
            x = fullScaleRandom(format.inputWidth, kRandomSamples);
        }
        const std::vector<std::int64_t> y = filterSamples(hdl.design->filter, x);
        return {
            Json{{"output", y}, {"report", reportJson(hdl.report, hdlLatency(hdl.design->filter))}},
            {},
            {},
            0};
    }

private:
    static Outcome fail(const std::string& message) { return {std::nullopt, {}, {message}, 1}; }

    std::optional<std::string> file_;
    std::optional<std::string> in_;
    HdlOptions hdl_;
};

}  // namespace

// The command stays at one heap address, since the parser writes into its members.
std::unique_ptr<Command> addSimulateCommand(CLI::App& program) {
    return std::make_unique<SimulateCommand>(program);
}

}  // namespace tavrin::cli
