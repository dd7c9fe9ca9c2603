#include <CLI/CLI.hpp>
#include <iostream>
#include <ostream>

#include "browse/fir_export_text.h"
#include "cli/commands.h"
#include "cli/hdl_options.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "filter/BKLFilter.h"
#include "filter/filter_keys.h"
#include "hdl/filter_hdl.h"
#include "hdl/hdl_package.h"
#include "platform/DesignRecord.h"
#include "platform/atomic_write.h"

namespace tavrin::cli {

namespace {

// The export command: the fixed-point coefficients of a filter file as the export window writes
// them, or with --double its double coefficients, in one of the texts engineers paste them into,
// on stdout, or written atomically to --out with one JSON object naming the file.
class ExportCommand : public Command {
public:
    explicit ExportCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "export",
            "Print or write the coefficients of a filter file (.filt): its fixed-point integers, "
            "or with --double its double coefficients.");
        addPath(c, "filter", file_, "the filter file")->required();
        // In the order of FirExportFormat, then the hardware folders.
        addChoice(c, "format", format_, {"csv", "c", "coe", "py", "m", "json", "verilog", "vhdl"},
                  "csv: one line of comma-separated numbers; c: a C header with FIR_<NAME>_TAPS "
                  "and a static const array fir_<name> (and fir_<name>_scale for integers); coe: "
                  "a coefficient file, radix=10; and coefdata=...; (integers only); py: a Python "
                  "list h = [...] (and scale = ... for integers); m: a MATLAB/Octave row vector "
                  "h = [...]; (and scale = ...;); json: an object with name, taps, width (bits or "
                  "\"double\") and \"coefficients\" with \"scale\", or \"double\"; verilog, vhdl: "
                  "a folder (--out) with a Verilog 2001 module or a VHDL 2008 entity of the "
                  "fixed-point filter, its self-checking testbench, stimulus and expected files "
                  "from the bit-true model and a README (default csv)");
        c.add_flag("--double", double_,
                   "export the double coefficients instead of the integers, each in the shortest "
                   "form that reads back as the same double; the only way to export a Double "
                   "design; not with --format coe");
        addText(c, "out", out_,
                "write to this file instead of printing; for verilog and vhdl the folder to "
                "create");
        c.add_flag("--force", force_,
                   "with verilog or vhdl: replace the --out folder when it exists and is not "
                   "empty");
        hdl_.addTo(c, true);
    }

    int run(std::ostream& out) override {
        if (format_ >= kHardwareFormats) return runHardware(out);
        if (hdl_.given() || force_)
            throw UsageError("--input-width, --output-width, --rounding, --overflow, "
                             "--output-shift and --force go with --format verilog or vhdl");
        const auto format = static_cast<FirExportFormat>(format_);
        if (double_ && !exportTakesDoubles(format))
            throw UsageError("--double: a coefficient file (--format coe) holds integers only");
        const auto filter = readDesignFile<BKLFilter>(*file_);
        if (!filter) return fail(*file_ + " is not a readable filter file");
        const FirExportText text =
            firExportText(*filter, std::filesystem::path(*file_).stem().string(), format,
                          double_ ? FirExportNumbers::Doubles : FirExportNumbers::Integers);
        if (!text.refusal.empty()) {
            const bool doubleDesign = !double_ && holdsIndex(filter->filterWidth(), kWidthLast) &&
                                      filter->filterWidth().integerValue() == kWidthDouble;
            return fail(*file_ + ": " + text.refusal +
                        (doubleDesign ? " (--double exports its double coefficients)" : ""));
        }
        if (!out_) {
            out << text.text;
            return 0;
        }
        std::error_code ec;
        if (!writeFileAtomically(std::span(reinterpret_cast<const std::uint8_t*>(text.text.data()),
                                           text.text.size()),
                                 *out_, ec))
            return fail("cannot write " + *out_ + ": " + writeFailureText(ec));
        print(out, Json{{"exported", *out_}});
        return 0;
    }

private:
    // The index of "verilog" among the --format words; "vhdl" follows.
    static constexpr int kHardwareFormats = 6;

    // The hardware folder: the report on one line, then the folder written whole.
    int runHardware(std::ostream& out) {
        if (double_) throw UsageError("--double: the hardware formats take the integers");
        if (!out_) throw UsageError("--format verilog and vhdl write a folder: give --out");
        const auto filter = readDesignFile<BKLFilter>(*file_);
        if (!filter) return fail(*file_ + " is not a readable filter file");
        const FilterHdl hdl =
            filterHdl(*filter, std::filesystem::path(*file_).stem().string(), hdl_.format());
        if (!hdl.design) return fail(*file_ + ": " + hdl.refusal);
        const HdlLanguage language =
            format_ == kHardwareFormats ? HdlLanguage::Verilog : HdlLanguage::Vhdl;
        const std::string why = writeHdlPackage(*hdl.design, language, *out_, force_);
        if (!why.empty())
            return fail(why + (why.find("not empty") != std::string::npos
                                   ? " (--force replaces it)"
                                   : ""));
        print(out, Json{{"exported", *out_},
                        {"module", hdl.design->name},
                        {"report", reportJson(hdl.report, hdlLatency(hdl.design->filter))}});
        return 0;
    }

    static int fail(const std::string& message) {
        std::cerr << "tavrin-cli: " << message << "\n";
        return 1;
    }

    std::optional<std::string> file_;
    int format_ = 0;
    bool double_ = false;
    std::optional<std::string> out_;
    bool force_ = false;
    HdlOptions hdl_;
};

}  // namespace

std::unique_ptr<Command> addExportCommand(CLI::App& program) {
    return std::make_unique<ExportCommand>(program);
}

}  // namespace tavrin::cli
