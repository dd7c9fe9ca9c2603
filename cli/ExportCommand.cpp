#include <CLI/CLI.hpp>
#include <iostream>
#include <ostream>

#include "browse/fir_export_text.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "filter/BKLFilter.h"
#include "platform/DesignRecord.h"
#include "platform/atomic_write.h"

namespace tavrin::cli {

namespace {

// The export command: the fixed-point coefficients of a filter file as the export window writes
// them, on stdout, or written atomically to --out with one JSON object naming the file.
class ExportCommand : public Command {
public:
    explicit ExportCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "export", "Print or write the fixed-point coefficients of a filter file (.filt).");
        addPath(c, "filter", file_, "the filter file")->required();
        // In the order of FirExportFormat.
        addChoice(c, "format", format_, {"csv", "c", "coe"},
                  "one line of comma-separated integers, a C header or a .coe file");
        addText(c, "out", out_, "write to this file instead of printing");
    }

    int run(std::ostream& out) override {
        const auto filter = readDesignFile<BKLFilter>(*file_);
        if (!filter) return fail(*file_ + " is not a readable filter file");
        const FirExportText text =
            firExportText(*filter, std::filesystem::path(*file_).stem().string(),
                          static_cast<FirExportFormat>(format_));
        if (!text.refusal.empty()) return fail(*file_ + ": " + text.refusal);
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
    static int fail(const std::string& message) {
        std::cerr << "tavrin-cli: " << message << "\n";
        return 1;
    }

    std::optional<std::string> file_;
    int format_ = 0;
    std::optional<std::string> out_;
};

}  // namespace

std::unique_ptr<Command> addExportCommand(CLI::App& program) {
    return std::make_unique<ExportCommand>(program);
}

}  // namespace tavrin::cli
