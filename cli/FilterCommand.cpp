#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>

#include "cli/KeptMessages.h"
#include "cli/commands.h"
#include "cli/design_files.h"
#include "cli/options.h"
#include "filter/BKLFilterDesignerModel.h"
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
        c.add_flag("--curves", curves_,
                   "also print the 2048-point magnitude (dB) and phase curves");
        addDesignFileOptions(c, files_, "filter", parameters);
    }

    int run(std::ostream& out) override {
        using Model = BKLFilterDesignerModel;
        return runDesignCommand<Model, NoteLine>(
            files_, parameters(),
            {&Model::openFilterDesignWithFileName, &Model::designFilterWithParameters,
             &Model::saveFilterDesignWithFileName},
            "filter", [this](const Model& model, Json& json) { writeDesign(model, json); }, out);
    }

private:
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
};

}  // namespace

std::unique_ptr<Command> addFilterCommand(CLI::App& program) {
    return std::make_unique<FilterCommand>(program);
}

}  // namespace tavrin::cli
