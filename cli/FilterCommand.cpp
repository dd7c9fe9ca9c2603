#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>

#include "cli/KeptMessages.h"
#include "cli/commands.h"
#include "cli/design_files.h"
#include "cli/options.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/FilterRequirements.h"
#include "filter/filter_keys.h"
#include "filter/windows.h"

namespace tavrin::cli {

namespace {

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

std::string shortest(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// The words of the width list: "double", then 20 down to 8 bits.
std::vector<std::string> widthWords() {
    std::vector<std::string> words(kWidthLast + 1);
    words[kWidthDouble] = "double";
    for (int bits = 20; bits >= 8; --bits) words[widthIndexOfBits(bits)] = std::to_string(bits);
    return words;
}

// The filter command: the model's nine parameters, each omitted one at the designer window's start
// value (25 taps, Double, Rectangular, Low Pass), Norm units, or 0 as an empty field reads.
class FilterCommand : public Command {
public:
    explicit FilterCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "filter",
            "Design an FIR filter by the window method and print its coefficients and "
            "measurements.");
        const std::vector<CLI::Option*> parameters = {
            addChoice(c, "units", units_, {"norm", "khz", "mhz"},
                      "unit of --fs, --cutoff and --center; norm: 1.0 is half the sampling "
                      "frequency (default norm)"),
            addChoice(c, "type", type_, {"lowpass", "bandpass", "highpass"},
                      "filter type (default lowpass)"),
            addNumber(c, "fs", fs_, "sampling frequency in KHz or MHz, > 0; unused in norm units"),
            addNumber(c, "cutoff", cutoff_,
                      "cutoff frequency: 0.01 to 0.99 of half the sampling frequency; for "
                      "bandpass the half bandwidth around --center"),
            addNumber(c, "center", centre_,
                      "centre frequency of a bandpass filter, in the unit of --cutoff; the band "
                      "from center - cutoff to center + cutoff lies within 0.01 to 0.99"),
            addNumber(c, "taps", taps_, "number of taps N: odd, 25 to 255 (default 25)"),
            addChoice(c, "width", width_, widthWords(),
                      "coefficient width: double, or fixed point of 20 down to 8 bits (default "
                      "double)"),
            addChoice(c, "window", window_,
                      {"rectangular", "blackman", "hamming", "hann", "blackman-harris", "cosine",
                       "nutall", "blackman-nutall", "flat-top", "kaiser", "chebyshev"},
                      "window function (default rectangular)"),
            addNumber(c, "param", param_,
                      "window parameter: Kaiser beta, > 0 and at most " +
                          shortest(kKaiserBetaLimit) + "; Chebyshev upsilon, " +
                          shortest(kChebyshevUpsilonLowest) + " to " +
                          shortest(kChebyshevUpsilonLimit)),
        };
        windowOption_ = parameters[7];
        lengthOptions_ = {parameters[3], parameters[4], parameters[5], parameters[8]};
        requirementOptions_ = {
            addNumbers(c, "pass-edge", passEdges_, 2,
                       "design to requirements: the passband edge, in the unit of --units, "
                       "above 0 and below half the sampling frequency (1 in norm); bandpass: "
                       "the lower and the upper edge. Chooses --taps, --cutoff, --center and "
                       "--param (not given then); --window kaiser (the default here) finds the "
                       "shortest design, another window without parameter designs with it"),
            addNumbers(c, "stop-edge", stopEdges_, 2,
                       "with --pass-edge: the stopband edge, in the same unit and range; "
                       "lowpass above the pass edge, highpass below it; bandpass: the lower "
                       "(below the lower pass edge) and the upper (above the upper pass edge)"),
            addNumber(c, "ripple", ripple_,
                      "with --pass-edge: the passband ripple Ap in dB, > 0: the largest "
                      "deviation of the gain from 0 dB over the passband"),
            addNumber(c, "attenuation", attenuation_,
                      "with --pass-edge: the stopband attenuation As in dB, > --ripple: the "
                      "stopband stays at -As dB or below"),
        };
        c.add_flag("--curves", curves_,
                   "also print the 2048-point magnitude (dB) and phase curves");
        std::vector<CLI::Option*> all = parameters;
        all.insert(all.end(), requirementOptions_.begin(), requirementOptions_.end());
        addDesignFileOptions(c, files_, "filter", all);
    }

    int run(std::ostream& out) override {
        if (requirementOptions_[0]->count() > 0 || requirementOptions_[1]->count() > 0 ||
            requirementOptions_[2]->count() > 0 || requirementOptions_[3]->count() > 0)
            return runToRequirements(out);
        using Model = BKLFilterDesignerModel;
        return runDesignCommand<Model, NoteLine>(
            files_, parameters(),
            {&Model::openFilterDesignWithFileName, &Model::designFilterWithParameters,
             &Model::saveFilterDesignWithFileName},
            "filter", [this](const Model& model, Json& json) { writeDesign(model, json); }, out);
    }

private:
    // The requirements of the options; throws UsageError for a missing or miscounted one.
    FilterRequirements requirements() const {
        const std::vector<const CLI::Option*> lengths(lengthOptions_.begin(), lengthOptions_.end());
        refuseGiven(lengths, "the requirements choose the design's length and frequencies, not");
        if (files_.open)
            throw UsageError("--open takes its parameters from the design, not --pass-edge");
        for (const CLI::Option* option : requirementOptions_) {
            if (option->count() == 0)
                throw UsageError("designing to requirements needs " + option->get_name());
        }
        const std::size_t edges = type_ == kBandPass ? 2 : 1;
        const char* what = edges == 2 ? "two values (lower and upper) for bandpass"
                                      : "one value for lowpass and highpass";
        if (passEdges_.size() != edges) throw UsageError("--pass-edge takes " + std::string(what));
        if (stopEdges_.size() != edges) throw UsageError("--stop-edge takes " + std::string(what));
        FilterRequirements r;
        r.filterType = type_;
        r.units = units_;
        r.samplingFreq = units_ == kFilterUnitsNorm ? 0.0 : fs_;
        // Edges in KHz or MHz are normalised as the model normalises frequencies.
        const double half = units_ == kFilterUnitsNorm ? 1.0 : fs_ * 0.5;
        const bool normalise = units_ == kFilterUnitsNorm || fs_ > 0.0;
        for (std::size_t i = 0; i < edges; ++i) {
            r.passEdge[i] = normalise ? passEdges_[i] / half : passEdges_[i];
            r.stopEdge[i] = normalise ? stopEdges_[i] / half : stopEdges_[i];
        }
        r.passbandRipple = ripple_;
        r.stopbandAttenuation = attenuation_;
        r.window = windowOption_->count() > 0 ? window_ : kKaiserWindow;
        r.widthIndex = width_;
        return r;
    }

    int runToRequirements(std::ostream& out) {
        const FilterRequirements r = requirements();
        NoteLine window;
        BKLFilterDesignerModel model(&window);
        const DesignLibrary library =
            files_.needsLibrary() ? prepareLibrary(files_.library) : DesignLibrary({});
        model.setLibrary(&library);
        Json json = Json::object();
        const RequirementsOutcome& outcome = model.requirementsOutcome();
        const bool done = runDesignSteps(
            files_,
            {[](const std::string&) { return false; },
             [&](bool) { model.designFilterToRequirements(r); },
             [&](const std::string& name) { return model.saveFilterDesignWithFileName(name); },
             [&] { return model.saveFailure(); }, [&] { return window.text(); },
             [&] { return outcome.met && model.validResultsFlag(); }},
            "filter", json);
        Json chosen = Json::object();
        chosen["estimatedTaps"] = outcome.estimatedTaps;
        chosen["estimatedBeta"] = outcome.estimatedBeta;
        if (outcome.met) {
            Json parameters = Json::object();
            for (const auto& [name, value] : outcome.parameters) parameters[name] = toJson(value);
            chosen["parameters"] = std::move(parameters);
            const RequirementsMeasure& m = outcome.measure;
            chosen["passbandDeviation"] = m.passbandDeviation;
            chosen["stopbandLevel"] = m.stopbandLevel;
            chosen["passbandMargin"] = m.passbandMargin(r);
            chosen["stopbandMargin"] = m.stopbandMargin(r);
        }
        json["requirements"] = std::move(chosen);
        if (outcome.met) writeDesign(model, json);
        print(out, json);
        return done && outcome.met && model.validResultsFlag() ? 0 : 1;
    }

    Dictionary parameters() const {
        return {{keys::kFpUnits, Object::integer(units_)},
                {keys::kFpFilterType, Object::integer(type_)},
                {keys::kFpFilterWidth, Object::integer(width_)},
                {keys::kFpWindowType, Object::integer(window_)},
                {keys::kFpSamplingFreq, Object::real(fs_)},
                {keys::kFpCutoffFreq, Object::real(cutoff_)},
                {keys::kFpCenterFreq, Object::real(centre_)},
                {keys::kFpFilterLength, Object::real(taps_)},
                {keys::kFpBetaUpsilon, Object::real(param_)}};
    }

    void writeDesign(const BKLFilterDesignerModel& model, Json& json) const {
        if (model.validResultsFlag()) {
            Json results = Json::object();
            for (const auto& [name, value] : model.filterResultsDictionary())
                results[name] = toJson(value);
            json["results"] = std::move(results);
        }
        json["filterCoefficients"] = toJson(model.filterCoefficients());
        json["integerCoefficients"] = model.integerCoefficients();
        json["filterPrecisionCoefficients"] = toJson(model.filterPrecisionCoefficients());
        if (!curves_) return;
        std::span<const double> plot = model.dBmagAndPhaseArray();
        const bool drawn = plot.size() == 8 + 2 * 2048;
        json["magnitude"] = toJson(drawn ? plot.subspan(8, 2048) : plot.first(0));
        json["phase"] = toJson(drawn ? plot.subspan(8 + 2048, 2048) : plot.first(0));
    }

    int units_ = kFilterUnitsNorm;
    int type_ = kLowPass;
    int width_ = kWidthDouble;
    int window_ = kRectangularWindow;
    double fs_ = 0.0;
    double cutoff_ = 0.0;
    double centre_ = 0.0;
    double taps_ = 25.0;
    double param_ = 0.0;
    bool curves_ = false;
    DesignFileOptions files_;
    std::vector<double> passEdges_;
    std::vector<double> stopEdges_;
    double ripple_ = 0.0;
    double attenuation_ = 0.0;
    const CLI::Option* windowOption_ = nullptr;
    std::vector<CLI::Option*> lengthOptions_;
    std::vector<CLI::Option*> requirementOptions_;
};

}  // namespace

std::unique_ptr<Command> addFilterCommand(CLI::App& program) {
    return std::make_unique<FilterCommand>(program);
}

}  // namespace tavrin::cli
