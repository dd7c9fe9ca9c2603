#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/library_option.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tavrin::cli {

// The design-file options of a design command: --library DIR, --save NAME, --open NAME.
struct DesignFileOptions {
    std::optional<std::string> library;
    std::optional<std::string> save;
    std::optional<std::string> open;

    bool needsLibrary() const { return library || save || open; }
};

// Adds the three options to a design command of the given kind ("filter").
void addDesignFileOptions(CLI::App& command, DesignFileOptions& files, const char* kind);

// Throws UsageError naming the first of the options that was given, as the reason says.
void refuseGiven(const std::vector<const CLI::Option*>& options, const std::string& reason);

// Throws UsageError when --open is given beside one of the parameter options, which it takes
// from the design instead.
void refuseParametersBesideOpen(const DesignFileOptions& files,
                                const std::vector<const CLI::Option*>& parameters);

// What a designer window does for one command: open the named design (its parameters replace the
// request), design, then save under the new name. Writes "note", "valid" and, with --save,
// "saved" into json, and adds to warnings why a save failed; answers false when the open or
// the save failed.
struct DesignSteps {
    std::function<bool(const std::string&)> open;
    std::function<void(bool opened)> design;
    std::function<bool(const std::string&)> save;
    std::function<std::string()> saveFailure;
    std::function<std::string()> note;
    std::function<bool()> valid;
};
bool runDesignSteps(const DesignFileOptions& options, const DesignSteps& steps, const char* kind,
                    Json& json, std::vector<std::string>& warnings);

// The designer operations a design command drives.
template <class Model>
struct DesignOperations {
    bool (Model::*open)(const std::string&);
    void (Model::*design)(const Dictionary&);
    bool (Model::*save)(const std::string&);
};

// One design command, as the designer window would run it: on a model whose window stand-in keeps
// the note line (text()) and the parameters of an opened design (restored()). Answers one JSON
// object (the steps' entries, then what writeResults adds) and the exit status.
template <class Model, class Window>
Outcome runDesignCommand(const DesignFileOptions& files, const Dictionary& parameters,
                         DesignOperations<Model> ops, const char* kind,
                         const std::function<void(const Model&, Json&)>& writeResults) {
    Outcome outcome;
    Window window;
    Model model(&window);
    const DesignLibrary library =
        files.needsLibrary() ? prepareLibrary(files.library, outcome.warnings) : DesignLibrary({});
    model.setLibrary(&library);
    Json json = Json::object();
    const bool done = runDesignSteps(
        files,
        {[&](const std::string& name) { return (model.*ops.open)(name); },
         [&](bool opened) { (model.*ops.design)(opened ? window.restored() : parameters); },
         [&](const std::string& name) { return (model.*ops.save)(name); },
         [&] { return model.saveFailure(); }, [&] { return window.text(); },
         [&] { return model.validResultsFlag(); }},
        kind, json, outcome.warnings);
    writeResults(model, json);
    outcome.json = std::move(json);
    outcome.status = done && model.validResultsFlag() ? 0 : 1;
    return outcome;
}

}  // namespace tavrin::cli
