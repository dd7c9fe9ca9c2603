#include <CLI/CLI.hpp>
#include <ostream>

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

// The signal command: the model's ten parameters, each omitted one at the designer window's
// start value (MHz, V, function 0), or 0 as an empty field reads.
class SignalCommand : public Command {
public:
    explicit SignalCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "signal", "Design a sampled test signal (16384 samples) and print its measurements.");
        std::vector<CLI::Option*> parameters = {
            addChoice(c, "freq-units", freqUnits_, {"mhz", "khz"},
                      "unit of --fs and of every analog frequency (default mhz)"),
            addChoice(c, "volt-units", voltUnits_, {"v", "mv"},
                      "unit of the amplitudes and of the noise mean (default v)"),
            addNumber(c, "fs", fs_, "sampling frequency in --freq-units, > 0"),
            addWholeNumber(c, "function", function_, kCosineFunction, kFunctionCount - 1,
                           kFunctionHelp),
        };
        for (int i = 0; i < 6; ++i) {
            parameters.push_back(addNumber(c, "parm" + std::to_string(i + 1), parm_[i],
                                           "parameter " + std::to_string(i + 1) +
                                               " of the function (see --function; default 0)"));
        }
        c.add_flag("--arrays", arrays_, "also print the time and spectrum plot arrays");
        addDesignFileOptions(c, files_, "signal", parameters);
    }

    int run(std::ostream& out) override {
        using Model = BKLSignalDesignerModel;
        return runDesignCommand<Model, NoteLine>(
            files_, parameters(),
            {&Model::openSignalDesignWithFileName, &Model::designSignalWithParameters,
             &Model::saveSignalDesignWithFileName},
            "signal", [this](const Model& model, Json& json) { writeDesign(model, json); }, out);
    }

private:
    Dictionary parameters() const {
        Dictionary p = {{keys::kSpFreqUnits, Object::integer(freqUnits_)},
                        {keys::kSpVoltUnits, Object::integer(voltUnits_)},
                        {keys::kSpFreqSamp, Object::real(fs_)},
                        {keys::kSpYStep, Object::real(function_)}};
        for (int i = 0; i < 6; ++i) p[keys::kSpParms[i]] = Object::real(parm_[i]);
        return p;
    }

    // The results of the last design (null before one succeeded) and, on request, its arrays.
    void writeDesign(const BKLSignalDesignerModel& model, Json& json) const {
        const bool valid = model.validResultsFlag();
        json["max_amplitude"] = valid ? Json(model.max_amplitude()) : Json(nullptr);
        json["min_amplitude"] = valid ? Json(model.min_amplitude()) : Json(nullptr);
        json["max_freq"] = valid ? Json(model.max_freq()) : Json(nullptr);
        if (!arrays_) return;
        json["timeDomainArray"] = toJson(model.timeDomainArray());
        json["freqDomainArray"] = toJson(model.freqDomainArray());
    }

    int freqUnits_ = kSignalMHz;
    int voltUnits_ = kVolts;
    int function_ = kCosineFunction;
    double fs_ = 0.0;
    double parm_[6] = {};
    bool arrays_ = false;
    DesignFileOptions files_;
};

}  // namespace

std::unique_ptr<Command> addSignalCommand(CLI::App& program) {
    return std::make_unique<SignalCommand>(program);
}

}  // namespace tavrin::cli
