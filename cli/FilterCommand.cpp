/*
 * Turns the filter subcommand's options into one FIR filter design and its JSON answer. CLI11
 * fills a FilterOptions, run() checks it and makes a FilterRequest, and designFilter sends that
 * down one of two paths: the nine parameters go through the shared runDesignCommand, while
 * requirements go to designToRequirements, which drives the model step by step. Both paths share
 * writeDesign for the output and NoteLine for the model's note. The option pointers gathered in
 * the constructor matter as much as the values, because the checks ask whether an option was
 * given, which a default value cannot tell.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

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
    // The output is read from the model once the design has run, so the callbacks that hand over
    // results and curves have nothing to keep.
    void displayFilterDesignResults(const Dictionary&) override {}
    void clearFilterDesignResults() override {}
    void plotMagnitudeAndPhaseWithArray(std::span<const double>) override {}
    void restoreFilterParameters(const Dictionary& parameters) override {
        keepRestored(parameters);
    }
};

// %g gives at most six significant digits and no trailing zeros, so 0.5 reads "0.5" and 10.0 reads
// "10". It serves the limits in the help text, not the JSON numbers, which need full precision.
std::string shortest(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// The words of the width list: "double", then 20 down to 8 bits.
std::vector<std::string> widthWords() {
    // Each word sits at its width index, so the index of the chosen word can be used directly as
    // the model's width value. The loop places 13 fixed-point widths beside "double".
    std::vector<std::string> words(kWidthLast + 1);
    words[kWidthDouble] = "double";
    for (int bits = 20; bits >= 8; --bits) words[widthIndexOfBits(bits)] = std::to_string(bits);
    return words;
}

// The filter command's options as read: each omitted one at the designer window's start value
// (25 taps, Double, Rectangular, Low Pass), Norm units, or 0 as an empty field reads.
struct FilterOptions {
    int units = kFilterUnitsNorm;
    int type = kLowPass;
    int width = kWidthDouble;
    int window = kRectangularWindow;
    double fs = 0.0;
    double cutoff = 0.0;
    double centre = 0.0;
    // A real although it counts taps, because parameters() hands the length to the model as a
    // real.
    double taps = 25.0;
    double param = 0.0;
    bool curves = false;
    DesignFileOptions files;
    // One value for lowpass and highpass, lower then upper for bandpass; requirements() checks the
    // count against the type before it reads them.
    std::vector<double> passEdges;
    std::vector<double> stopEdges;
    double ripple = 0.0;
    double attenuation = 0.0;
};

// One filter design: the model's nine parameters, or the requirements to design to instead.
struct FilterRequest {
    Dictionary parameters;
    // When set, it decides the path: designToRequirements reads these, the files and the curves
    // flag, and leaves the parameters above unread.
    std::optional<FilterRequirements> requirements;
    DesignFileOptions files;
    bool curves = false;
};

// Adds the design to the JSON object. "results" is left out when the model holds no valid results,
// while the three coefficient entries are written either way.
void writeDesign(const BKLFilterDesignerModel& model, bool curves, Json& json) {
    if (model.validResultsFlag()) {
        Json results = Json::object();
        for (const auto& [name, value] : model.filterResultsDictionary())
            results[name] = toJson(value);
        json["results"] = std::move(results);
    }
    json["filterCoefficients"] = toJson(model.filterCoefficients());
    json["integerCoefficients"] = model.integerCoefficients();
    json["filterPrecisionCoefficients"] = toJson(model.filterPrecisionCoefficients());
    if (!curves) return;
    std::span<const double> plot = model.dBmagAndPhaseArray();
    // A full plot has 8 leading values, then 2048 magnitudes and 2048 phases, 4104 in all:
    // magnitudes at 8 to 2055, phases at 2056 to 4103. For another size both entries become empty
    // arrays, and the size test keeps subspan from reaching past the end.
    const bool drawn = plot.size() == 8 + 2 * 2048;
    json["magnitude"] = toJson(drawn ? plot.subspan(8, 2048) : plot.first(0));
    json["phase"] = toJson(drawn ? plot.subspan(8 + 2048, 2048) : plot.first(0));
}

// Designs to the requirements and reports the estimates, the chosen parameters and the measured
// margins. It supplies its own steps to runDesignSteps because the design starts from a
// FilterRequirements instead of a parameter dictionary.
Outcome designToRequirements(const FilterRequirements& r, const FilterRequest& request) {
    Outcome o;
    NoteLine window;
    BKLFilterDesignerModel model(&window);
    const DesignFileOptions& files = request.files;
    // Prepared only when the file options need it, otherwise an empty one. The model is given its
    // address, so it has to live as long as the model uses it.
    const DesignLibrary library =
        files.needsLibrary() ? prepareLibrary(files.library, o.warnings) : DesignLibrary({});
    model.setLibrary(&library);
    Json json = Json::object();
    // Bound before the design runs: the success test in the steps and the code after them read
    // through this reference what the design step has stored in the model.
    const RequirementsOutcome& outcome = model.requirementsOutcome();
    // The steps are positional: open, design, save, save failure, note, success. Open just answers
    // false because requirements() has already refused --open, and the design step ignores its
    // flag. Success needs both met requirements and valid results.
    const bool done = runDesignSteps(
        files,
        {[](const std::string&) { return false; },
         [&](bool) { model.designFilterToRequirements(r); },
         [&](const std::string& name) { return model.saveFilterDesignWithFileName(name); },
         [&] { return model.saveFailure(); }, [&] { return window.text(); },
         [&] { return outcome.met && model.validResultsFlag(); }},
        "filter", json, o.warnings);
    // The estimates are reported even when the requirements were not met; parameters, measurements
    // and margins follow only when they were.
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
    if (outcome.met) writeDesign(model, request.curves, json);
    o.json = std::move(json);
    // Exit status 0 takes all three: the steps completed, the requirements met and valid results
    // in the model. Otherwise the JSON is still returned, with status 1.
    o.status = done && outcome.met && model.validResultsFlag() ? 0 : 1;
    return o;
}

// The design a filter request asks for, as the filter command prints it.
Outcome designFilter(const FilterRequest& request) {
    // Requirements take precedence; the parameter path below runs only without them.
    if (request.requirements) return designToRequirements(*request.requirements, request);
    using Model = BKLFilterDesignerModel;
    const bool curves = request.curves;
    // The member functions are passed in the order open, design, save. The lambda copies the
    // curves flag and adds the design to the JSON through the same writeDesign as the requirements
    // path.
    return runDesignCommand<Model, NoteLine>(
        request.files, request.parameters,
        {&Model::openFilterDesignWithFileName, &Model::designFilterWithParameters,
         &Model::saveFilterDesignWithFileName},
        "filter", [curves](const Model& model, Json& json) { writeDesign(model, curves, json); });
}

// The filter command: its options read into a FilterRequest.
class FilterCommand : public Command {
public:
    explicit FilterCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "filter",
            "Design an FIR filter by the window method and print its coefficients and "
            "measurements.");
        FilterOptions& o = o_;
        // The order of this list counts, since the options are picked out by position below; a new
        // one inserted in the middle shifts those indices.
        parameterOptions_ = {
            addChoice(c, "units", o.units, {"norm", "khz", "mhz"},
                      "unit of --fs, --cutoff and --center; norm: 1.0 is half the sampling "
                      "frequency (default norm)"),
            addChoice(c, "type", o.type, {"lowpass", "bandpass", "highpass"},
                      "filter type (default lowpass)"),
            addNumber(c, "fs", o.fs, "sampling frequency in KHz or MHz, > 0; unused in norm units"),
            addNumber(c, "cutoff", o.cutoff,
                      "cutoff frequency: 0.01 to 0.99 of half the sampling frequency; for "
                      "bandpass the half bandwidth around --center"),
            addNumber(c, "center", o.centre,
                      "centre frequency of a bandpass filter, in the unit of --cutoff; the band "
                      "from center - cutoff to center + cutoff lies within 0.01 to 0.99"),
            addNumber(c, "taps", o.taps, "number of taps N: odd, 25 to 255 (default 25)"),
            addChoice(c, "width", o.width, widthWords(),
                      "coefficient width: double, or fixed point of 20 down to 8 bits (default "
                      "double)"),
            addChoice(c, "window", o.window,
                      {"rectangular", "blackman", "hamming", "hann", "blackman-harris", "cosine",
                       "nutall", "blackman-nutall", "flat-top", "kaiser", "chebyshev"},
                      "window function (default rectangular)"),
            addNumber(c, "param", o.param,
                      "window parameter: Kaiser beta, > 0 and at most " +
                          shortest(kKaiserBetaLimit) + "; Chebyshev upsilon, " +
                          shortest(kChebyshevUpsilonLowest) + " to " +
                          shortest(kChebyshevUpsilonLimit)),
        };
        const auto& p = parameterOptions_;
        // Counting from 0, position 7 is --window, and 3, 4, 5 and 8 are --cutoff, --center,
        // --taps and --param, the values that designing to requirements chooses itself.
        windowOption_ = p[7];
        lengthOptions_ = {p[3], p[4], p[5], p[8]};
        requirementOptions_ = {
            addNumbers(c, "pass-edge", o.passEdges, 2,
                       "design to requirements: the passband edge, in the unit of --units, "
                       "above 0 and below half the sampling frequency (1 in norm); bandpass: "
                       "the lower and the upper edge. Chooses --taps, --cutoff, --center and "
                       "--param (not given then); --window kaiser (the default here) finds the "
                       "shortest design, another window without parameter designs with it"),
            addNumbers(c, "stop-edge", o.stopEdges, 2,
                       "with --pass-edge: the stopband edge, in the same unit and range; "
                       "lowpass above the pass edge, highpass below it; bandpass: the lower "
                       "(below the lower pass edge) and the upper (above the upper pass edge)"),
            addNumber(c, "ripple", o.ripple,
                      "with --pass-edge: the passband ripple Ap in dB, > 0: the largest "
                      "deviation of the gain from 0 dB over the passband"),
            addNumber(c, "attenuation", o.attenuation,
                      "with --pass-edge: the stopband attenuation As in dB, > --ripple: the "
                      "stopband stays at -As dB or below"),
        };
        // Added at the end, after the picks by position, so the first nine keep their places.
        parameterOptions_.insert(parameterOptions_.end(), requirementOptions_.begin(),
                                 requirementOptions_.end());
        c.add_flag("--curves", o.curves,
                   "also print the 2048-point magnitude (dB) and phase curves");
        addDesignFileOptions(c, o.files, "filter");
    }

    Outcome run() override { return designFilter(request()); }

    // Assigns into the same object, because the options are bound to its members. The counts of
    // given options belong to CLI11 and are not changed here.
    void reset() override { o_ = FilterOptions(); }

private:
    // The request of the options; throws UsageError for options that do not go together.
    FilterRequest request() const {
        FilterRequest r{parameters(), std::nullopt, o_.files, o_.curves};
        const auto given = [](const CLI::Option* option) { return option->count() > 0; };
        // A single requirement option is enough to choose this path; requirements() then insists
        // on the other three. Without one, the parameters are checked against --open instead.
        if (std::any_of(requirementOptions_.begin(), requirementOptions_.end(), given))
            r.requirements = requirements();
        else
            refuseParametersBesideOpen(o_.files, parameterOptions_);
        return r;
    }

    // The requirements of the options; throws UsageError for a missing or miscounted one.
    FilterRequirements requirements() const {
        // Only --cutoff, --center, --taps and --param are refused; units, type, sampling
        // frequency, width and window still shape a design to requirements.
        refuseGiven(lengthOptions_,
                    "the requirements choose the design's length and frequencies, not");
        if (o_.files.open)
            throw UsageError("--open takes its parameters from the design, not --pass-edge");
        for (const CLI::Option* option : requirementOptions_) {
            if (option->count() == 0)
                throw UsageError("designing to requirements needs " + option->get_name());
        }
        // Bandpass has an edge on either side of its band, the other types one. Checking both
        // lists here is what makes the indexing in the loop below valid.
        const std::size_t edges = o_.type == kBandPass ? 2 : 1;
        const char* what = edges == 2 ? "two values (lower and upper) for bandpass"
                                      : "one value for lowpass and highpass";
        if (o_.passEdges.size() != edges)
            throw UsageError("--pass-edge takes " + std::string(what));
        if (o_.stopEdges.size() != edges)
            throw UsageError("--stop-edge takes " + std::string(what));
        FilterRequirements r;
        r.filterType = o_.type;
        r.units = o_.units;
        r.samplingFreq = o_.units == kFilterUnitsNorm ? 0.0 : o_.fs;
        // Edges in KHz or MHz are normalised as the model normalises frequencies.
        const double half = o_.units == kFilterUnitsNorm ? 1.0 : o_.fs * 0.5;
        // Edges become fractions of half the sampling frequency: with --fs 48 and a pass edge of
        // 6, half is 24 and the edge 0.25. In norm units half is 1 and they stay as given. Without
        // a positive --fs the division is skipped, so a zero rate is not divided by and the edges
        // go on unscaled.
        const bool normalise = o_.units == kFilterUnitsNorm || o_.fs > 0.0;
        for (std::size_t i = 0; i < edges; ++i) {
            r.passEdge[i] = normalise ? o_.passEdges[i] / half : o_.passEdges[i];
            r.stopEdge[i] = normalise ? o_.stopEdges[i] / half : o_.stopEdges[i];
        }
        r.passbandRipple = o_.ripple;
        r.stopbandAttenuation = o_.attenuation;
        // The field holds the rectangular window when --window is omitted, so only the option's
        // count can tell an omission, which means Kaiser here, from an explicit rectangular.
        r.window = windowOption_->count() > 0 ? o_.window : kKaiserWindow;
        r.widthIndex = o_.width;
        return r;
    }

    // The model's nine parameters under their keys: indices of the choice options as integers,
    // typed numbers as reals. Omitted options go in at their defaults.
    Dictionary parameters() const {
        return {{keys::kFpUnits, Object::integer(o_.units)},
                {keys::kFpFilterType, Object::integer(o_.type)},
                {keys::kFpFilterWidth, Object::integer(o_.width)},
                {keys::kFpWindowType, Object::integer(o_.window)},
                {keys::kFpSamplingFreq, Object::real(o_.fs)},
                {keys::kFpCutoffFreq, Object::real(o_.cutoff)},
                {keys::kFpCenterFreq, Object::real(o_.centre)},
                {keys::kFpFilterLength, Object::real(o_.taps)},
                {keys::kFpBetaUpsilon, Object::real(o_.param)}};
    }

    FilterOptions o_;
    // The option pointers here and below point into the CLI::App, which owns the options, so the
    // program must outlive the command's use of them.
    const CLI::Option* windowOption_ = nullptr;
    std::vector<const CLI::Option*> parameterOptions_;
    std::vector<const CLI::Option*> lengthOptions_;
    std::vector<const CLI::Option*> requirementOptions_;
};

}  // namespace

std::unique_ptr<Command> addFilterCommand(CLI::App& program) {
    return std::make_unique<FilterCommand>(program);
}

}  // namespace tavrin::cli
