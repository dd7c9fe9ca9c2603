#include "cli/design_files.h"

namespace tavrin::cli {

DesignFileOptions readDesignFileOptions(const Arguments& args,
                                        const std::set<std::string>& parameterOptions) {
    DesignFileOptions options{args.text("library"), args.text("save"), args.text("open")};
    if (options.open) {
        for (const std::string& name : parameterOptions) {
            if (args.has(name))
                throw UsageError("--open takes its parameters from the design, not --" + name);
        }
    }
    return options;
}

bool runDesignSteps(const DesignFileOptions& options, const DesignSteps& steps, const char* kind,
                    Json& json) {
    if (options.open && !steps.open(*options.open)) {
        json.key("note").value(std::string("The ") + kind + " design \"" + *options.open +
                               "\" cannot be opened");
        json.key("valid").value(false);
        return false;
    }
    steps.design(options.open.has_value());
    json.key("note").value(steps.note());
    json.key("valid").value(steps.valid());
    if (!options.save) return true;
    const bool saved = steps.save(*options.save);
    json.key("saved").value(saved);
    return saved;
}

}  // namespace tavrin::cli
