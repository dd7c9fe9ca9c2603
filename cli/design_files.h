#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "cli/Arguments.h"
#include "cli/Json.h"
#include "cli/library_option.h"

namespace tavrin::cli {

// The design-file options of a design command: --library DIR, --save NAME, --open NAME.
struct DesignFileOptions {
    std::optional<std::string> library;
    std::optional<std::string> save;
    std::optional<std::string> open;

    bool needsLibrary() const { return library || save || open; }
};

inline const std::set<std::string> kDesignFileOptionNames = {"library", "save", "open"};

// Reads the three options; --open takes every parameter from the design, so it refuses the
// command's parameter options beside it.
DesignFileOptions readDesignFileOptions(const Arguments& args,
                                        const std::set<std::string>& parameterOptions);

// What a designer window does for one command: open the named design (its parameters replace the
// request), design, then save under the new name. Writes "note", "valid" and, with --save,
// "saved" into json; answers false when the open or the save failed.
struct DesignSteps {
    std::function<bool(const std::string&)> open;
    std::function<void(bool opened)> design;
    std::function<bool(const std::string&)> save;
    std::function<std::string()> note;
    std::function<bool()> valid;
};
bool runDesignSteps(const DesignFileOptions& options, const DesignSteps& steps, const char* kind,
                    Json& json);

// The designer operations a design command drives.
template <class Model>
struct DesignOperations {
    bool (Model::*open)(const std::string&);
    void (Model::*design)(const Dictionary&);
    bool (Model::*save)(const std::string&);
};

// One design command, as the designer window would run it: on a model whose window stand-in keeps
// the note line (text()) and the parameters of an opened design (restored()). Prints one JSON
// object (the steps' entries, then what writeResults adds) and answers the exit status.
template <class Model, class Window>
int runDesignCommand(const DesignFileOptions& files, const Dictionary& parameters,
                     DesignOperations<Model> ops, const char* kind,
                     const std::function<void(const Model&, Json&)>& writeResults,
                     std::ostream& out) {
    Window window;
    Model model(&window);
    const DesignLibrary library =
        files.needsLibrary() ? prepareLibrary(files.library) : DesignLibrary({});
    model.setLibrary(&library);
    Json json;
    json.beginObject();
    const bool done = runDesignSteps(
        files,
        {[&](const std::string& name) { return (model.*ops.open)(name); },
         [&](bool opened) { (model.*ops.design)(opened ? window.restored() : parameters); },
         [&](const std::string& name) { return (model.*ops.save)(name); },
         [&] { return window.text(); }, [&] { return model.validResultsFlag(); }},
        kind, json);
    writeResults(model, json);
    json.endObject();
    out << json.text() << "\n";
    return done && model.validResultsFlag() ? 0 : 1;
}

}  // namespace tavrin::cli
