/*
 * Runs a project on designs of the library and prints its parameters, note and array headers as
 * JSON. The parameters come from the options or from a project file, which the model opens and
 * hands back through ProjectNoteLine; from there both sources take the same path through
 * runProject. The table kCodes ties the whole-number parameters together: options, defaults,
 * dictionary entries and the range check all walk it by the same index.
 */
#include <CLI/CLI.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/KeptMessages.h"
#include "cli/commands.h"
#include "cli/design_files.h"
#include "cli/json_output.h"
#include "cli/library_option.h"
#include "cli/options.h"
#include "project/BKLProjectModel.h"
#include "project/project_keys.h"

namespace tavrin::cli {

namespace {

// A whole-number parameter of a project: its option, its key, the values the model takes and the
// value of an omitted option.
struct Code {
    const char* option;
    const char* key;
    // Both bounds are inclusive, for the option as well as for the check of a project file.
    int low;
    int high;
    int fallback;
    const char* description;
};

// A row added here gets its option, default, range check and dictionary entry from the loops over
// the table, without further code.
const Code kCodes[] = {
    {"kind", keys::kModBlockDiagram, kSumAndFilter, kMultirate, kSumAndFilter,
     "project kind: 1 Sum & Filter Model, 2 Multirate Model"},
    {"sign-one", keys::kModSigOneSign, kSignPlus, kSignUnused, kSignPlus,
     "multiplier of signal one: 0 for +1, 1 for -1, 2 leaves it out"},
    {"sign-two", keys::kModSigTwoSign, kSignPlus, kSignUnused, kSignPlus,
     "multiplier of signal two, as --sign-one"},
    {"L", keys::kModMultirateL, 1, kLargestRateFactor, 1,
     "interpolation factor of the Multirate Model"},
    {"M", keys::kModMultirateM, 1, kLargestRateFactor, 1,
     "decimation factor of the Multirate Model"},
    {"auto-filter", keys::kModMultirateFilt, kUserFilter, kAutomaticFilter, kUserFilter,
     "filter of the Multirate Model: 0 the --filter design, 1 the automatic low pass"},
};
constexpr std::size_t kCodeCount = std::size(kCodes);

// Stands in for the project window: keeps the note line and the parameters of an opened file.
class ProjectNoteLine : public BKLProjectWindow, public KeptMessages {
public:
    void displayNoteField(const std::string& text, std::optional<double> value,
                          bool flag) override {
        keepNote(text, value, flag);
    }
    // The arrays are read from the model after the run, so the plot callbacks keep nothing.
    void plotTimeWithArray(std::span<const double>) override {}
    void plotFreqWithArray(std::span<const double>) override {}
    void restoreProjectParameters(const Dictionary& parameters) override {
        keepRestored(parameters);
    }
};

// The first value of a project file that the model's check refuses, in words; none when every
// code lies in its range. The model refuses such a project without a note.
std::optional<std::string> outOfRange(const Dictionary& parameters) {
    // Goes in table order and stops at the first bad value; a key missing from the dictionary is
    // passed over. With L at 0 it says "the project's L is 0, outside 1 to" and the largest rate
    // factor.
    for (const Code& code : kCodes) {
        const auto it = parameters.find(code.key);
        if (it == parameters.end()) continue;
        const std::int64_t value = it->second.integerValue();
        if (value < code.low || value > code.high)
            return "the project's " + std::string(code.option) + " is " + std::to_string(value) +
                   ", outside " + std::to_string(code.low) + " to " + std::to_string(code.high);
    }
    return std::nullopt;
}

// The project command's options as read, each omitted code at its fallback.
struct ProjectOptions {
    ProjectOptions() {
        // Needed because zero is not a valid default for each code: L and M, for instance, start
        // at 1.
        for (std::size_t i = 0; i < kCodeCount; ++i) codes[i] = kCodes[i].fallback;
    }

    std::optional<std::string> file;
    std::optional<std::string> filter;
    std::optional<std::string> signalOne;
    std::optional<std::string> signalTwo;
    int codes[kCodeCount] = {};
    bool arrays = false;
    std::optional<std::string> library;
};

// One project run: from a project file, or from the nine parameters when there is none.
struct ProjectRequest {
    std::optional<std::string> file;
    // Stays empty when a file is given; the model supplies the parameters then.
    Dictionary parameters;
    bool arrays = false;
    std::optional<std::string> library;
};

// The parameters are written even for a run without valid results, so the caller can see what was
// tried; the headers and arrays need valid results.
void writeResults(const BKLProjectModel& model, const Dictionary& parameters, bool arrays,
                  Json& json) {
    Json given = Json::object();
    for (const auto& [name, value] : parameters) given[name] = toJson(value);
    json["parameters"] = std::move(given);
    if (!model.validResultsFlag()) return;
    const std::span<const double> time = model.timeDomainArray();
    const std::span<const double> freq = model.freqDomainArray();
    json["timeHeader"] = toJson(time.first(BKLProjectModel::kHeaderLength));
    json["freqHeader"] = toJson(freq.first(BKLProjectModel::kHeaderLength));
    if (!arrays) return;
    // The whole arrays, which begin with the same header values already printed above.
    json["timeDomainArray"] = toJson(time);
    json["freqDomainArray"] = toJson(freq);
}

// The run a project request asks for, as the project command prints it.
Outcome runProject(const ProjectRequest& request) {
    Outcome o;
    // Declared before the model, which is given its address, so it is destroyed after it.
    const DesignLibrary library = prepareLibrary(request.library, o.warnings);
    ProjectNoteLine noteLine;
    BKLProjectModel model(&noteLine);
    model.setLibrary(&library);
    Json json = Json::object();
    // A file that cannot be opened ends the run here with status 1, before a design is attempted.
    if (request.file && !model.openProjectWithFilePath(*request.file)) {
        json["note"] = "This Project File Contains Erroneous Information and Cannot be Opened";
        json["valid"] = false;
        o.json = std::move(json);
        o.status = 1;
        return o;
    }
    // Opening the file has made the model pass its parameters to restoreProjectParameters, so
    // restored() is meaningful only after the open above.
    const Dictionary parameters = request.file ? noteLine.restored() : request.parameters;
    // Only a warning that explains the refusal: the model still gets the parameters and decides
    // for itself.
    if (const auto why = outOfRange(parameters)) o.warnings.push_back(*why);
    model.designProjectWithParameters(parameters);
    json["note"] = noteLine.text();
    json["valid"] = model.validResultsFlag();
    writeResults(model, parameters, request.arrays, json);
    o.json = std::move(json);
    o.status = model.validResultsFlag() ? 0 : 1;
    return o;
}

// The project command: its options read into a ProjectRequest.
class ProjectCommand : public Command {
public:
    explicit ProjectCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "project",
            "Run a project (a saved .tavrin file, or one given by its options) on designs of the "
            "library and print the headers of its time and spectrum arrays.");
        ProjectOptions& o = o_;
        addPath(c, "file", o.file,
                "a project file; it brings its own parameters, so no parameter option beside it");
        // Kept apart from the codes so that the loop below can show NAME as their value in the
        // help; both groups end up in parameters_.
        const std::vector<CLI::Option*> names = {
            addText(c, "filter", o.filter, "the filter design NAME (needed without a file)"),
            addText(c, "signal-one", o.signalOne,
                    "the signal design NAME of signal one (needed without a file)"),
            addText(c, "signal-two", o.signalTwo,
                    "the signal design NAME of signal two (needed without a file)"),
        };
        for (CLI::Option* option : names) {
            option->type_name("NAME");
            parameters_.push_back(option);
        }
        for (std::size_t i = 0; i < kCodeCount; ++i) {
            const Code& code = kCodes[i];
            parameters_.push_back(
                addWholeNumber(c, code.option, o.codes[i], code.low, code.high, code.description));
        }
        c.add_flag("--arrays", o.arrays, "also print the whole time and spectrum arrays");
        addText(c, "library", o.library,
                "the design library folder (default $XDG_DATA_HOME/Tavrin, else "
                "~/.local/share/Tavrin); created and given the missing samples first");
    }

    Outcome run() override { return runProject(request()); }

    void reset() override { o_ = ProjectOptions(); }

private:
    // The request of the options; throws UsageError for a file beside parameters, or neither.
    ProjectRequest request() const {
        // Any name or code option beside a file is refused, even one given at its default value,
        // since the test is on the option and not on its value.
        if (o_.file) refuseGiven(parameters_, "a project file brings its own");
        if (!o_.file && !(o_.filter && o_.signalOne && o_.signalTwo))
            throw UsageError(
                "project needs a project file or --filter, --signal-one and --signal-two");
        // The options are turned into parameters only without a file; the check above has then
        // made sure that all three names are present.
        return {o_.file, o_.file ? Dictionary() : optionParameters(), o_.arrays, o_.library};
    }

    // Dereferences the three names unchecked, so request() must have tested them first. Three
    // names and six codes make the nine parameters.
    Dictionary optionParameters() const {
        Dictionary p = {{keys::kModFilterName, Object::string(*o_.filter)},
                        {keys::kModSigOneName, Object::string(*o_.signalOne)},
                        {keys::kModSigTwoName, Object::string(*o_.signalTwo)}};
        for (std::size_t i = 0; i < kCodeCount; ++i)
            p[kCodes[i].key] = Object::integer(o_.codes[i]);
        return p;
    }

    ProjectOptions o_;
    // The name options and the code options, owned by the CLI::App; --arrays and --library are not
    // among them and may stand beside a file.
    std::vector<const CLI::Option*> parameters_;
};

}  // namespace

std::unique_ptr<Command> addProjectCommand(CLI::App& program) {
    return std::make_unique<ProjectCommand>(program);
}

}  // namespace tavrin::cli
