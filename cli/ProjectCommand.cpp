#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <ostream>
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
    int low;
    int high;
    int fallback;
    const char* description;
};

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
    void plotTimeWithArray(std::span<const double>) override {}
    void plotFreqWithArray(std::span<const double>) override {}
    void restoreProjectParameters(const Dictionary& parameters) override {
        keepRestored(parameters);
    }
};

// The first value of a project file that the model's check refuses, in words; none when every
// code lies in its range. The model refuses such a project without a note.
std::optional<std::string> outOfRange(const Dictionary& parameters) {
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

// The project command: a project file, or the nine parameters from the options.
class ProjectCommand : public Command {
public:
    explicit ProjectCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "project",
            "Run a project (a saved .tavrin file, or one given by its options) on designs of the "
            "library and print the headers of its time and spectrum arrays.");
        addPath(c, "file", file_,
                "a project file; it brings its own parameters, so no parameter option beside it");
        const std::vector<CLI::Option*> names = {
            addText(c, "filter", filter_, "the filter design NAME (needed without a file)"),
            addText(c, "signal-one", signalOne_,
                    "the signal design NAME of signal one (needed without a file)"),
            addText(c, "signal-two", signalTwo_,
                    "the signal design NAME of signal two (needed without a file)"),
        };
        for (CLI::Option* o : names) {
            o->type_name("NAME");
            parameters_.push_back(o);
        }
        for (std::size_t i = 0; i < kCodeCount; ++i) {
            const Code& code = kCodes[i];
            codes_[i] = code.fallback;
            parameters_.push_back(
                addWholeNumber(c, code.option, codes_[i], code.low, code.high, code.description));
        }
        c.add_flag("--arrays", arrays_, "also print the whole time and spectrum arrays");
        addText(c, "library", library_,
                "the design library folder (default $XDG_DATA_HOME/Tavrin, else "
                "~/.local/share/Tavrin); created and given the missing samples first");
    }

    int run(std::ostream& out) override {
        if (file_) refuseGiven(parameters_, "a project file brings its own");
        if (!file_ && !(filter_ && signalOne_ && signalTwo_))
            throw UsageError(
                "project needs a project file or --filter, --signal-one and --signal-two");
        const DesignLibrary library = prepareLibrary(library_);
        ProjectNoteLine noteLine;
        BKLProjectModel model(&noteLine);
        model.setLibrary(&library);
        Json json = Json::object();
        if (file_ && !model.openProjectWithFilePath(*file_)) {
            json["note"] = "This Project File Contains Erroneous Information and Cannot be Opened";
            json["valid"] = false;
            print(out, json);
            return 1;
        }
        const Dictionary parameters = file_ ? noteLine.restored() : optionParameters();
        if (const auto why = outOfRange(parameters)) std::cerr << "tavrin-cli: " << *why << "\n";
        model.designProjectWithParameters(parameters);
        json["note"] = noteLine.text();
        json["valid"] = model.validResultsFlag();
        writeResults(model, parameters, json);
        print(out, json);
        return model.validResultsFlag() ? 0 : 1;
    }

private:
    Dictionary optionParameters() const {
        Dictionary p = {{keys::kModFilterName, Object::string(*filter_)},
                        {keys::kModSigOneName, Object::string(*signalOne_)},
                        {keys::kModSigTwoName, Object::string(*signalTwo_)}};
        for (std::size_t i = 0; i < kCodeCount; ++i) p[kCodes[i].key] = Object::integer(codes_[i]);
        return p;
    }

    void writeResults(const BKLProjectModel& model, const Dictionary& parameters,
                      Json& json) const {
        Json given = Json::object();
        for (const auto& [name, value] : parameters) given[name] = toJson(value);
        json["parameters"] = std::move(given);
        if (!model.validResultsFlag()) return;
        const std::span<const double> time = model.timeDomainArray();
        const std::span<const double> freq = model.freqDomainArray();
        json["timeHeader"] = toJson(time.first(BKLProjectModel::kHeaderLength));
        json["freqHeader"] = toJson(freq.first(BKLProjectModel::kHeaderLength));
        if (!arrays_) return;
        json["timeDomainArray"] = toJson(time);
        json["freqDomainArray"] = toJson(freq);
    }

    std::vector<const CLI::Option*> parameters_;
    std::optional<std::string> file_;
    std::optional<std::string> filter_;
    std::optional<std::string> signalOne_;
    std::optional<std::string> signalTwo_;
    int codes_[kCodeCount] = {};
    bool arrays_ = false;
    std::optional<std::string> library_;
};

}  // namespace

std::unique_ptr<Command> addProjectCommand(CLI::App& program) {
    return std::make_unique<ProjectCommand>(program);
}

}  // namespace tavrin::cli
