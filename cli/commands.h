#pragma once

#include <iosfwd>
#include <memory>
#include <stdexcept>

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

// One command of tavrin-cli. Its add function registers it on the program with its options, each
// bound to the command; once the words are read, run prints one JSON object on out and answers
// the exit status: 0 done, 1 refused by the model (the note says why) or a file that could not be
// read or written.
class Command {
public:
    virtual ~Command() = default;
    virtual int run(std::ostream& out) = 0;
    // Whether the command transforms often enough that FFTW's plans and wisdom pay for their
    // start-up cost; a one-shot command's few transforms are done sooner without a planner.
    virtual bool reusesTransforms() const { return false; }
};

std::unique_ptr<Command> addExportCommand(CLI::App& program);
std::unique_ptr<Command> addFilterCommand(CLI::App& program);
std::unique_ptr<Command> addInspectCommand(CLI::App& program);
std::unique_ptr<Command> addProjectCommand(CLI::App& program);
std::unique_ptr<Command> addSignalCommand(CLI::App& program);
std::unique_ptr<Command> addSimulateCommand(CLI::App& program);

}  // namespace tavrin::cli
