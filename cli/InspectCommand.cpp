/*
 * Reads the records of one design file through the keyed archive and prints them as a JSON array,
 * in the order they were read.
 */
#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "platform/KeyedArchive.h"

namespace tavrin::cli {

namespace {

// The inspect command: every record of one design file, field by field.
class InspectCommand : public Command {
public:
    explicit InspectCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "inspect", "Print every record of a design file (.filt, .signal or .tavrin).");
        addPath(c, "file", file_, "the design file")->required();
    }

    Outcome run() override {
        // The path can be dereferenced unchecked because the option is required, so parsing fails
        // before run() without it.
        const auto records = unarchiveObjectWithFile(*file_, kDesignRecordClasses);
        if (!records) return {std::nullopt, {}, {*file_ + " is not a readable design file"}, 1};
        Json list = Json::array();
        // Each record is copied into a shared object so that the general Object conversion can
        // write it.
        for (const Record& record : *records)
            list.push_back(toJson(Object::record(std::make_shared<const Record>(record))));
        return {std::move(list), {}, {}, 0};
    }

private:
    std::optional<std::string> file_;
};

}  // namespace

std::unique_ptr<Command> addInspectCommand(CLI::App& program) {
    return std::make_unique<InspectCommand>(program);
}

}  // namespace tavrin::cli
