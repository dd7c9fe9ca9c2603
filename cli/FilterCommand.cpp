#include <ostream>

#include "cli/Arguments.h"
#include "cli/Json.h"
#include "cli/KeptMessages.h"
#include "cli/commands.h"
#include "cli/design_files.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"

namespace tavrin::cli {

namespace {

// A design request from the command line: the model's nine parameters and what to print.
struct FilterRequest {
    Dictionary parameters;
    bool curves = false;
    DesignFileOptions files;
};

const std::set<std::string> kFilterOptions = {"units", "type",  "fs",     "cutoff", "center",
                                              "taps",  "width", "window", "param"};

// Reads the options; an omitted one takes the designer window's start value (25 taps, Double,
// Rectangular, Low Pass), Norm units, or 0 as an empty field reads.
FilterRequest parseFilterRequest(const std::vector<std::string>& words) {
    const Arguments args(words,
                         {"units", "type", "fs", "cutoff", "center", "taps", "width", "window",
                          "param", "library", "save", "open"},
                         {"curves"});
    if (!args.positional().empty())
        throw UsageError("filter takes no word \"" + args.positional().front() + "\"");
    const std::vector<std::string> widths = {"double", "20", "19", "18", "17", "16", "15",
                                             "14",     "13", "12", "11", "10", "9",  "8"};
    const std::vector<std::string> windows = {
        "rectangular", "blackman",        "hamming",  "hann",   "blackman-harris", "cosine",
        "nutall",      "blackman-nutall", "flat-top", "kaiser", "chebyshev"};
    FilterRequest request;
    Dictionary& p = request.parameters;
    p[keys::kFpUnits] = Object::integer(args.choice("units", {"norm", "khz", "mhz"}, 0));
    p[keys::kFpFilterType] =
        Object::integer(args.choice("type", {"lowpass", "bandpass", "highpass"}, 0));
    p[keys::kFpFilterWidth] = Object::integer(args.choice("width", widths, 0));
    p[keys::kFpWindowType] = Object::integer(args.choice("window", windows, 0));
    p[keys::kFpSamplingFreq] = Object::real(args.number("fs", 0.0));
    p[keys::kFpCutoffFreq] = Object::real(args.number("cutoff", 0.0));
    p[keys::kFpCenterFreq] = Object::real(args.number("center", 0.0));
    p[keys::kFpFilterLength] = Object::real(args.number("taps", 25.0));
    p[keys::kFpBetaUpsilon] = Object::real(args.number("param", 0.0));
    request.curves = args.flag("curves");
    request.files = readDesignFileOptions(args, kFilterOptions);
    return request;
}

// Stands in for the designer window: keeps the note line as the window would show it.
class NoteLine : public BKLFilterDesignerWindow, public KeptMessages {
public:
    void displayNoteField(const std::string& text, std::optional<double> value,
                          bool flag) override {
        keepNote(text, value, flag);
    }
    void displayFilterDesignResults(const Dictionary&) override {}
    void clearFilterDesignResults() override {}
    void plotMagnitudeAndPhaseWithArray(std::span<const double>) override {}
    void restoreFilterParameters(const Dictionary& parameters) override {
        keepRestored(parameters);
    }
};

void writeDesign(const BKLFilterDesignerModel& model, bool curves, Json& json) {
    if (model.validResultsFlag()) {
        json.key("results").beginObject();
        for (const auto& [name, value] : model.filterResultsDictionary())
            json.key(name).value(value);
        json.endObject();
    }
    json.key("filterCoefficients").value(std::span<const double>(model.filterCoefficients()));
    json.key("integerCoefficients").beginArray();
    for (std::int32_t q : model.integerCoefficients()) json.value(static_cast<std::int64_t>(q));
    json.endArray();
    json.key("filterPrecisionCoefficients")
        .value(std::span<const double>(model.filterPrecisionCoefficients()));
    if (!curves) return;
    std::span<const double> plot = model.dBmagAndPhaseArray();
    const bool drawn = plot.size() == 8 + 2 * 2048;
    json.key("magnitude").value(drawn ? plot.subspan(8, 2048) : plot.first(0));
    json.key("phase").value(drawn ? plot.subspan(8 + 2048, 2048) : plot.first(0));
}

}  // namespace

int runFilterCommand(const std::vector<std::string>& words, std::ostream& out) {
    const FilterRequest request = parseFilterRequest(words);
    using Model = BKLFilterDesignerModel;
    return runDesignCommand<Model, NoteLine>(
        request.files, request.parameters,
        {&Model::openFilterDesignWithFileName, &Model::designFilterWithParameters,
         &Model::saveFilterDesignWithFileName},
        "filter", [&](const Model& model, Json& json) { writeDesign(model, request.curves, json); },
        out);
}

}  // namespace tavrin::cli
