#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Json.h"
#include "cli/KeptMessages.h"
#include "cli/commands.h"
#include "cli/library_option.h"
#include "project/BKLProjectModel.h"
#include "project/project_keys.h"

namespace tavrin::cli {

namespace {

// The options that make up a project; a project file brings its own.
const char* const kProjectOptions[] = {"kind",     "filter", "signal-one", "signal-two", "sign-one",
                                       "sign-two", "L",      "M",          "auto-filter"};

// A project run from the command line: a project file or the nine parameters, and what to print.
struct ProjectRequest {
    std::optional<std::string> file;
    Dictionary parameters;
    bool arrays = false;
    std::optional<std::string> library;
};

// The option as a whole number; fallback when absent.
std::int64_t wholeNumber(const Arguments& args, const std::string& name, std::int64_t fallback) {
    const double x = args.number(name, static_cast<double>(fallback));
    if (!(std::fabs(x) < 1e9) || x != std::floor(x))
        throw UsageError("--" + name + " takes a whole number");
    return static_cast<std::int64_t>(x);
}

// Reads the words; the kind defaults to 1, the signs to 0 (+1), L and M to 1 and the filter
// choice to 0 (user filter). The three names are needed unless a project file is given.
ProjectRequest parseProjectRequest(const std::vector<std::string>& words) {
    std::set<std::string> options(std::begin(kProjectOptions), std::end(kProjectOptions));
    options.insert("library");
    const Arguments args(words, options, {"arrays"});
    ProjectRequest request;
    request.arrays = args.flag("arrays");
    request.library = args.text("library");
    if (args.positional().size() > 1) throw UsageError("project takes one project file");
    if (args.positional().size() == 1) {
        for (const char* option : kProjectOptions)
            if (args.has(option))
                throw UsageError(std::string("a project file brings its own --") + option);
        request.file = args.positional().front();
        return request;
    }
    for (const char* name : {"filter", "signal-one", "signal-two"})
        if (!args.has(name))
            throw UsageError(std::string("project needs a project file or --") + name);
    Dictionary& p = request.parameters;
    p[keys::kModBlockDiagram] = Object::integer(wholeNumber(args, "kind", 1));
    p[keys::kModFilterName] = Object::string(*args.text("filter"));
    p[keys::kModSigOneName] = Object::string(*args.text("signal-one"));
    p[keys::kModSigTwoName] = Object::string(*args.text("signal-two"));
    p[keys::kModSigOneSign] = Object::integer(wholeNumber(args, "sign-one", 0));
    p[keys::kModSigTwoSign] = Object::integer(wholeNumber(args, "sign-two", 0));
    p[keys::kModMultirateL] = Object::integer(wholeNumber(args, "L", 1));
    p[keys::kModMultirateM] = Object::integer(wholeNumber(args, "M", 1));
    p[keys::kModMultirateFilt] = Object::integer(wholeNumber(args, "auto-filter", 0));
    return request;
}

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

void writeResults(const BKLProjectModel& model, const Dictionary& parameters, bool arrays,
                  Json& json) {
    json.key("parameters").beginObject();
    for (const auto& [name, value] : parameters) json.key(name).value(value);
    json.endObject();
    if (!model.validResultsFlag()) return;
    const std::span<const double> time = model.timeDomainArray();
    const std::span<const double> freq = model.freqDomainArray();
    json.key("timeHeader").value(time.first(BKLProjectModel::kHeaderLength));
    json.key("freqHeader").value(freq.first(BKLProjectModel::kHeaderLength));
    if (!arrays) return;
    json.key("timeDomainArray").value(time);
    json.key("freqDomainArray").value(freq);
}

}  // namespace

int runProjectCommand(const std::vector<std::string>& words, std::ostream& out) {
    const ProjectRequest request = parseProjectRequest(words);
    const DesignLibrary library = prepareLibrary(request.library);
    ProjectNoteLine noteLine;
    BKLProjectModel model(&noteLine);
    model.setLibrary(&library);
    Json json;
    json.beginObject();
    if (request.file && !model.openProjectWithFilePath(*request.file)) {
        json.key("note").value(
            "This Project File Contains Erroneous Information and Cannot be Opened");
        json.key("valid").value(false).endObject();
        out << json.text() << "\n";
        return 1;
    }
    const Dictionary& parameters = request.file ? noteLine.restored() : request.parameters;
    model.designProjectWithParameters(parameters);
    json.key("note").value(noteLine.text());
    json.key("valid").value(model.validResultsFlag());
    writeResults(model, parameters, request.arrays, json);
    json.endObject();
    out << json.text() << "\n";
    return model.validResultsFlag() ? 0 : 1;
}

}  // namespace tavrin::cli
