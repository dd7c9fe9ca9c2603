#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/json_output.h"

namespace CLI {
class App;
}  // namespace CLI

namespace tavrin::cli {

// A mistake in how the program was called that only shows once all options are read (two options
// that exclude each other, say): reported in one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A command that cannot run at all (no library folder to work in): one line, exit status 1.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What one run of a command answers: the JSON object it prints, or the text an export prints in
// its place (neither when it failed before either), the lines it says on standard error
// (without the program's name), and the exit status: 0 done, 1 refused by the model (the note
// says why) or a file that could not be read or written.
struct Outcome {
    std::optional<Json> json;
    std::string text;
    std::vector<std::string> warnings;
    int status = 0;
};

// Prints the outcome as the single command does (the warnings first, then the object or the
// text) and answers its exit status.
int emit(const Outcome& outcome, std::ostream& out, std::ostream& err);

// One command of tavrin-cli. Its add function registers it on the program with its options, each
// bound to the command; once the words are read, run turns them into the command's request and
// answers what the request gives. It throws UsageError for options that do not go together.
class Command {
public:
    virtual ~Command() = default;
    virtual Outcome run() = 0;
    // Whether the command transforms often enough that FFTW's plans and wisdom pay for their
    // start-up cost; a one-shot command's few transforms are done sooner without a planner.
    virtual bool reusesTransforms() const { return false; }
    // Sets every option back to its default, so that the program can read the next request
    // (tavrin-cli batch).
    virtual void reset() {}
};

std::unique_ptr<Command> addBatchCommand(CLI::App& program);
std::unique_ptr<Command> addExportCommand(CLI::App& program);
std::unique_ptr<Command> addFilterCommand(CLI::App& program);
std::unique_ptr<Command> addInspectCommand(CLI::App& program);
std::unique_ptr<Command> addProjectCommand(CLI::App& program);
std::unique_ptr<Command> addSignalCommand(CLI::App& program);
std::unique_ptr<Command> addSimulateCommand(CLI::App& program);

}  // namespace tavrin::cli
