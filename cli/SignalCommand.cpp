#include <ostream>

#include "cli/Arguments.h"
#include "cli/Json.h"
#include "cli/KeptMessages.h"
#include "cli/commands.h"
#include "cli/design_files.h"
#include "signal/BKLSignalDesignerModel.h"
#include "signal/signal_keys.h"

namespace tavrin::cli {

namespace {

// A design request from the command line: the model's ten parameters and what to print.
struct SignalRequest {
    Dictionary parameters;
    bool arrays = false;
    DesignFileOptions files;
};

const std::set<std::string> kSignalOptions = {"freq-units", "volt-units", "fs",    "function",
                                              "parm1",      "parm2",      "parm3", "parm4",
                                              "parm5",      "parm6"};

// Reads the options; an omitted one takes the designer window's start value (MHz, V, function
// 0), or 0 as an empty field reads.
SignalRequest parseSignalRequest(const std::vector<std::string>& words) {
    std::set<std::string> options = kSignalOptions;
    options.insert(kDesignFileOptionNames.begin(), kDesignFileOptionNames.end());
    const Arguments args(words, options, {"arrays"});
    if (!args.positional().empty())
        throw UsageError("signal takes no word \"" + args.positional().front() + "\"");
    const double function = args.number("function", 0.0);
    if (!(function >= 0.0 && function <= 10.0 && function == static_cast<int>(function)))
        throw UsageError("--function takes a whole number from 0 to 10");
    SignalRequest request;
    Dictionary& p = request.parameters;
    p[keys::kSpFreqUnits] = Object::integer(args.choice("freq-units", {"mhz", "khz"}, 0));
    p[keys::kSpVoltUnits] = Object::integer(args.choice("volt-units", {"v", "mv"}, 0));
    p[keys::kSpFreqSamp] = Object::real(args.number("fs", 0.0));
    p[keys::kSpYStep] = Object::real(function);
    for (int i = 0; i < 6; ++i) {
        p[keys::kSpParms[i]] = Object::real(args.number("parm" + std::to_string(i + 1), 0.0));
    }
    request.arrays = args.flag("arrays");
    request.files = readDesignFileOptions(args, kSignalOptions);
    return request;
}

// Stands in for the designer window: keeps the note line as the window would show it.
class NoteLine : public BKLSignalDesignerWindow, public KeptMessages {
public:
    void displayNoteField(const std::string& text, std::optional<double> value,
                          bool flag) override {
        keepNote(text, value, flag);
    }
    void plotTimeWithArray(std::span<const double>) override {}
    void plotFreqWithArray(std::span<const double>) override {}
    void restoreSignalParameters(const Dictionary& parameters) override {
        keepRestored(parameters);
    }
};

// The results of the last design (null before one succeeded) and, on request, its plot arrays.
void writeDesign(const BKLSignalDesignerModel& model, bool arrays, Json& json) {
    const bool valid = model.validResultsFlag();
    const auto result = [&](const char* name, double value) {
        json.key(name);
        valid ? json.value(value) : json.null();
    };
    result("max_amplitude", model.max_amplitude());
    result("min_amplitude", model.min_amplitude());
    result("max_freq", model.max_freq());
    if (!arrays) return;
    json.key("timeDomainArray").value(std::span<const double>(model.timeDomainArray()));
    json.key("freqDomainArray").value(std::span<const double>(model.freqDomainArray()));
}

}  // namespace

int runSignalCommand(const std::vector<std::string>& words, std::ostream& out) {
    const SignalRequest request = parseSignalRequest(words);
    using Model = BKLSignalDesignerModel;
    return runDesignCommand<Model, NoteLine>(
        request.files, request.parameters,
        {&Model::openSignalDesignWithFileName, &Model::designSignalWithParameters,
         &Model::saveSignalDesignWithFileName},
        "signal", [&](const Model& model, Json& json) { writeDesign(model, request.arrays, json); },
        out);
}

}  // namespace tavrin::cli
