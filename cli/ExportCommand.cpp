#include <filesystem>
#include <iostream>
#include <ostream>

#include "browse/fir_export_text.h"
#include "cli/Arguments.h"
#include "cli/Json.h"
#include "cli/commands.h"
#include "filter/BKLFilter.h"
#include "platform/KeyedArchive.h"

namespace tavrin::cli {

// export FILTER.filt [--format csv|c|coe] [--out PATH]: the coefficient text on stdout, or
// written atomically to PATH with one JSON object naming it.
int runExportCommand(const std::vector<std::string>& words, std::ostream& out) {
    const Arguments args(words, {"format", "out"}, {});
    if (args.positional().size() != 1) throw UsageError("export takes one filter file");
    const auto format = exportFormatNamed(args.text("format").value_or("csv"));
    if (!format) throw UsageError("--format takes csv, c or coe");
    const std::filesystem::path file = args.positional().front();
    const auto filter = readDesignFile<BKLFilter>(file);
    if (!filter) {
        std::cerr << "tavrin-cli: " << file.string() << " is not a readable filter file\n";
        return 1;
    }
    const FirExportText text = firExportText(*filter, file.stem().string(), *format);
    if (!text.refusal.empty()) {
        std::cerr << "tavrin-cli: " << file.string() << ": " << text.refusal << "\n";
        return 1;
    }
    const auto outPath = args.text("out");
    if (!outPath) {
        out << text.text;
        return 0;
    }
    std::error_code error;
    if (!writeFileAtomically(Bytes(text.text.begin(), text.text.end()), *outPath, error)) {
        std::cerr << "tavrin-cli: cannot write " << *outPath << ": " << error.message() << "\n";
        return 1;
    }
    Json json;
    json.beginObject();
    json.key("exported").value(*outPath);
    json.endObject();
    out << json.text() << "\n";
    return 0;
}

}  // namespace tavrin::cli
