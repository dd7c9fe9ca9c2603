#include <CLI/CLI.hpp>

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

// The index of "verilog" among the --format words; "vhdl" follows.
constexpr int kHardwareFormats = 6;

// The export command's options as read.
struct ExportOptions {
    std::optional<std::string> file;
    int format = 0;
    bool doubles = false;
    std::optional<std::string> out;
    bool force = false;
};

// One export: the filter file, the --format index, whether of the doubles, where to write it
// (printed without), and for the hardware formats the fixed-point format and --force.
struct ExportRequest {
    std::string file;
    int format = 0;
    bool doubles = false;
    std::optional<std::string> out;
    bool force = false;
    FixedPointFormat hdl;
};

Outcome failure(const std::string& message) {
    return {std::nullopt, {}, {message}, 1};
}

// The hardware folder: the report on one line, then the folder written whole.
Outcome exportHardware(const ExportRequest& request) {
    const auto filter = readDesignFile<BKLFilter>(request.file);
    if (!filter) return failure(request.file + " is not a readable filter file");
    const FilterHdl hdl =
        filterHdl(*filter, std::filesystem::path(request.file).stem().string(), request.hdl);
    if (!hdl.design) return failure(request.file + ": " + hdl.refusal);
    const HdlLanguage language =
        request.format == kHardwareFormats ? HdlLanguage::Verilog : HdlLanguage::Vhdl;
    const std::string why = writeHdlPackage(*hdl.design, language, *request.out, request.force);
    if (!why.empty())
        return failure(
            why + (why.find("not empty") != std::string::npos ? " (--force replaces it)" : ""));
    return {Json{{"exported", *request.out},
                 {"module", hdl.design->name},
                 {"report", reportJson(hdl.report, hdlLatency(hdl.design->filter))}},
            {},
            {},
            0};
}

// The export an export request asks for, as the export command prints or writes it.
Outcome exportCoefficients(const ExportRequest& request) {
    if (request.format >= kHardwareFormats) return exportHardware(request);
    const auto filter = readDesignFile<BKLFilter>(request.file);
    if (!filter) return failure(request.file + " is not a readable filter file");
    const FirExportText text =
        firExportText(*filter, std::filesystem::path(request.file).stem().string(),
                      static_cast<FirExportFormat>(request.format),
                      request.doubles ? FirExportNumbers::Doubles : FirExportNumbers::Integers);
    if (!text.refusal.empty()) {
        const bool doubleDesign = !request.doubles &&
                                  holdsIndex(filter->filterWidth(), kWidthLast) &&
                                  filter->filterWidth().integerValue() == kWidthDouble;
        return failure(request.file + ": " + text.refusal +
                       (doubleDesign ? " (--double exports its double coefficients)" : ""));
    }
    if (!request.out) return {std::nullopt, text.text, {}, 0};
    std::error_code ec;
    if (!writeFileAtomically(
            std::span(reinterpret_cast<const std::uint8_t*>(text.text.data()), text.text.size()),
            *request.out, ec))
        return failure("cannot write " + *request.out + ": " + writeFailureText(ec));
    return {Json{{"exported", *request.out}}, {}, {}, 0};
}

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
        ExportOptions& o = o_;
        addPath(c, "filter", o.file, "the filter file")->required();
        // In the order of FirExportFormat, then the hardware folders.
        addChoice(c, "format", o.format, {"csv", "c", "coe", "py", "m", "json", "verilog", "vhdl"},
                  "csv: one line of comma-separated numbers; c: a C header with FIR_<NAME>_TAPS "
                  "and a static const array fir_<name> (and fir_<name>_scale for integers); coe: "
                  "a coefficient file, radix=10; and coefdata=...; (integers only); py: a Python "
                  "list h = [...] (and scale = ... for integers); m: a MATLAB/Octave row vector "
                  "h = [...]; (and scale = ...;); json: an object with name, taps, width (bits or "
                  "\"double\") and \"coefficients\" with \"scale\", or \"double\"; verilog, vhdl: "
                  "a folder (--out) with a Verilog 2001 module or a VHDL 2008 entity of the "
                  "fixed-point filter, its self-checking testbench, stimulus and expected files "
                  "from the bit-true model and a README (default csv)");
        c.add_flag("--double", o.doubles,
                   "export the double coefficients instead of the integers, each in the shortest "
                   "form that reads back as the same double; the only way to export a Double "
                   "design; not with --format coe");
        addText(c, "out", o.out,
                "write to this file instead of printing; for verilog and vhdl the folder to "
                "create");
        c.add_flag("--force", o.force,
                   "with verilog or vhdl: replace the --out folder when it exists and is not "
                   "empty");
        hdl_.addTo(c, true);
    }

    Outcome run() override { return exportCoefficients(request()); }

    void reset() override {
        o_ = ExportOptions();
        hdl_.reset();
    }

private:
    // The request of the options; throws UsageError for options that do not go together.
    ExportRequest request() const {
        if (o_.format >= kHardwareFormats) {
            if (o_.doubles) throw UsageError("--double: the hardware formats take the integers");
            if (!o_.out) throw UsageError("--format verilog and vhdl write a folder: give --out");
        } else {
            if (hdl_.given() || o_.force)
                throw UsageError(
                    "--input-width, --output-width, --rounding, --overflow, "
                    "--output-shift and --force go with --format verilog or vhdl");
            if (o_.doubles && !exportTakesDoubles(static_cast<FirExportFormat>(o_.format)))
                throw UsageError("--double: a coefficient file (--format coe) holds integers only");
        }
        return {*o_.file, o_.format, o_.doubles, o_.out, o_.force, hdl_.format()};
    }

    ExportOptions o_;
    HdlOptions hdl_;
};

}  // namespace

std::unique_ptr<Command> addExportCommand(CLI::App& program) {
    return std::make_unique<ExportCommand>(program);
}

}  // namespace tavrin::cli
