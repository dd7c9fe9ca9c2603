#include <CLI/CLI.hpp>

#include "cli/KeptMessages.h"
#include "cli/commands.h"
#include "cli/design_files.h"
#include "cli/options.h"
#include "signal/BKLSignalDesignerModel.h"
#include "signal/signal_keys.h"

namespace tavrin::cli {

namespace {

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

// What the six generic parameters mean for each function, as the help lists them.
const char* const kFunctionHelp =
    "signal function; its parameters --parm1 .. --parm6 are: "
    "0 cosine and 3 sine: A, fa, phase (rad), sigma, mu; "
    "1 two cosines and 4 two sines: A1, fa1, A2, fa2, sigma, mu; "
    "2 cosine sum and 5 sine sum: A, fa, phase (rad), M harmonics, sigma, mu; "
    "6 noise only: sigma, mu; 7 mixer: A1, fa1, A2, fa2, sigma, mu; "
    "8 rectangle: A, tau (us or ms), sigma, mu; 9 sinc and 10 sinc squared: beta, sigma, mu. "
    "Amplitudes and mu in --volt-units, frequencies in --freq-units";

// The signal command's options as read: each omitted one at the designer window's start value
// (MHz, V, function 0), or 0 as an empty field reads.
struct SignalOptions {
    int freqUnits = kSignalMHz;
    int voltUnits = kVolts;
    int function = kCosineFunction;
    double fs = 0.0;
    double parm[6] = {};
    bool arrays = false;
    DesignFileOptions files;
};

// One signal design: the model's ten parameters, the design files, and whether to print the
// arrays.
struct SignalRequest {
    Dictionary parameters;
    DesignFileOptions files;
    bool arrays = false;
};

// The results of the last design (null before one succeeded) and, on request, its arrays.
void writeDesign(const BKLSignalDesignerModel& model, bool arrays, Json& json) {
    const bool valid = model.validResultsFlag();
    json["max_amplitude"] = valid ? Json(model.max_amplitude()) : Json(nullptr);
    json["min_amplitude"] = valid ? Json(model.min_amplitude()) : Json(nullptr);
    json["max_freq"] = valid ? Json(model.max_freq()) : Json(nullptr);
    if (!arrays) return;
    json["timeDomainArray"] = toJson(model.timeDomainArray());
    json["freqDomainArray"] = toJson(model.freqDomainArray());
}

// The design a signal request asks for, as the signal command prints it.
Outcome designSignal(const SignalRequest& request) {
    using Model = BKLSignalDesignerModel;
    const bool arrays = request.arrays;
    return runDesignCommand<Model, NoteLine>(
        request.files, request.parameters,
        {&Model::openSignalDesignWithFileName, &Model::designSignalWithParameters,
         &Model::saveSignalDesignWithFileName},
        "signal", [arrays](const Model& model, Json& json) { writeDesign(model, arrays, json); });
}

// The signal command: its options read into a SignalRequest.
class SignalCommand : public Command {
public:
    explicit SignalCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "signal", "Design a sampled test signal (16384 samples) and print its measurements.");
        SignalOptions& o = o_;
        parameterOptions_ = {
            addChoice(c, "freq-units", o.freqUnits, {"mhz", "khz"},
                      "unit of --fs and of every analog frequency (default mhz)"),
            addChoice(c, "volt-units", o.voltUnits, {"v", "mv"},
                      "unit of the amplitudes and of the noise mean (default v)"),
            addNumber(c, "fs", o.fs, "sampling frequency in --freq-units, > 0"),
            addWholeNumber(c, "function", o.function, kCosineFunction, kFunctionCount - 1,
                           kFunctionHelp),
        };
        for (int i = 0; i < 6; ++i) {
            parameterOptions_.push_back(
                addNumber(c, "parm" + std::to_string(i + 1), o.parm[i],
                          "parameter " + std::to_string(i + 1) +
                              " of the function (see --function; default 0)"));
        }
        c.add_flag("--arrays", o.arrays, "also print the time and spectrum plot arrays");
        addDesignFileOptions(c, o.files, "signal");
    }

    Outcome run() override { return designSignal(request()); }

    void reset() override { o_ = SignalOptions(); }

private:
    // The request of the options; throws UsageError for --open beside a parameter.
    SignalRequest request() const {
        refuseParametersBesideOpen(o_.files, parameterOptions_);
        Dictionary p = {{keys::kSpFreqUnits, Object::integer(o_.freqUnits)},
                        {keys::kSpVoltUnits, Object::integer(o_.voltUnits)},
                        {keys::kSpFreqSamp, Object::real(o_.fs)},
                        {keys::kSpYStep, Object::real(o_.function)}};
        for (int i = 0; i < 6; ++i) p[keys::kSpParms[i]] = Object::real(o_.parm[i]);
        return {std::move(p), o_.files, o_.arrays};
    }

    SignalOptions o_;
    std::vector<const CLI::Option*> parameterOptions_;
};

}  // namespace

std::unique_ptr<Command> addSignalCommand(CLI::App& program) {
    return std::make_unique<SignalCommand>(program);
}

}  // namespace tavrin::cli
