/*
 * Gives design commands their library, save and open options, and carries out the work those
 * options ask for. Usage checks run on the parsed options and throw before a model is touched. The
 * steps then run in a fixed order, open, design, save, through callbacks that share the caller's
 * model and window, and their results go into the JSON object and the warnings.
 */
#include "cli/design_files.h"

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/options.h"

namespace tavrin::cli {

void addDesignFileOptions(CLI::App& command, DesignFileOptions& files, const char* kind) {
    const std::string k = kind;
    addText(command, "library", files.library,
            "the design library folder (default $XDG_DATA_HOME/Tavrin, else "
            "~/.local/share/Tavrin); created and given the missing samples first");
    const char* extension =
        DesignLibrary::extension(k == "filter" ? DesignFolder::Filter : DesignFolder::Signal);
    addText(command, "save", files.save,
            "save the design as NAME" + std::string(extension) + " in the library's " + k +
                " folder, replacing a design of that name")
        ->type_name("NAME");
    addText(command, "open", files.open,
            "design again from the parameters of the saved " + k +
                " design NAME; no parameter option beside it")
        ->type_name("NAME");
}

void refuseGiven(const std::vector<const CLI::Option*>& options, const std::string& reason) {
    for (const CLI::Option* option : options) {
        // count() tells whether the option was typed, so a value equal to the default is still
        // refused.
        if (option->count() > 0) throw UsageError(reason + " " + option->get_name());
    }
}

void refuseParametersBesideOpen(const DesignFileOptions& files,
                                const std::vector<const CLI::Option*>& parameters) {
    if (files.open) refuseGiven(parameters, "--open takes its parameters from the design, not");
}

bool runDesignSteps(const DesignFileOptions& options, const DesignSteps& steps, const char* kind,
                    Json& json, std::vector<std::string>& warnings) {
    // A failed open stops here, before the save could replace an existing design; "saved" is then
    // absent from the JSON.
    if (options.open && !steps.open(*options.open)) {
        json["note"] =
            std::string("The ") + kind + " design \"" + *options.open + "\" cannot be opened";
        json["valid"] = false;
        return false;
    }
    steps.design(options.open.has_value());
    const bool saved = !options.save || steps.save(*options.save);
    // Read after the save, so the note is the one the window holds at the end.
    json["note"] = steps.note();
    json["valid"] = steps.valid();
    if (!options.save) return true;
    json["saved"] = saved;
    if (!saved)
        warnings.push_back(std::string("the ") + kind + " design \"" + *options.save +
                           "\" was not saved: " + steps.saveFailure());
    return saved;
}

}  // namespace tavrin::cli
