#pragma once

#include <functional>
#include <optional>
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

}  // namespace tavrin::cli
