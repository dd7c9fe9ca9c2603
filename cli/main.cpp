#include <malloc.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cli/commands.h"
#include "platform/Fft.h"
#include "platform/FftWisdom.h"

namespace {

int complain(const std::string& message, int status) {
    std::cerr << "tavrin-cli: " << message << "\n";
    return status;
}

// FFTW with the wisdom of earlier runs for a command that reuses its plans, else no planner:
// whichever makes the whole process quicker. TAVRIN_FFT_ENGINE=planned or plan-free overrides the
// choice, so that tests and benchmarks can set the two side by side.
void useTransformsFor(const tavrin::cli::Command& command) {
    const char* chosen = std::getenv("TAVRIN_FFT_ENGINE");
    const std::string engine = chosen ? chosen : "";
    const bool planned = engine.empty() ? command.reusesTransforms() : engine == "planned";
    if (!planned) return tavrin::useFftEngine(tavrin::FftEngine::planFree);
    tavrin::loadFftWisdom();
}

using AddCommand = std::unique_ptr<tavrin::cli::Command> (*)(CLI::App&);

// The commands by the words that name them, in the order the program's help lists them.
const std::pair<std::string_view, AddCommand> kCommands[] = {
    {"batch", tavrin::cli::addBatchCommand},       {"filter", tavrin::cli::addFilterCommand},
    {"signal", tavrin::cli::addSignalCommand},     {"project", tavrin::cli::addProjectCommand},
    {"inspect", tavrin::cli::addInspectCommand},   {"export", tavrin::cli::addExportCommand},
    {"simulate", tavrin::cli::addSimulateCommand},
};

// Registers the command the first word names, or every command when it names none (for the
// program's help and its usage mistakes): the options of the others would cost a run a tenth of
// a millisecond to set up and take down.
std::map<std::string, std::unique_ptr<tavrin::cli::Command>> addCommands(CLI::App& program,
                                                                         std::string_view first) {
    const bool named = std::any_of(std::begin(kCommands), std::end(kCommands),
                                   [&](const auto& command) { return command.first == first; });
    std::map<std::string, std::unique_ptr<tavrin::cli::Command>> commands;
    for (const auto& [name, add] : kCommands) {
        if (!named || name == first) commands[std::string(name)] = add(program);
    }
    return commands;
}

// A run frees and allocates blocks of a record's size (128 KB and more) again and again: kept in
// the heap rather than mapped and unmapped each time, their pages are faulted in once.
void keepLargeBlocksInTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 8 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBlocksInTheHeap();
    using namespace tavrin::cli;
    CLI::App program(
        "Runs Tavrin's design models without a window and prints one JSON object.\n"
        "Exit status: 0 a design was made, 1 the model refused it (the \"note\" says why) or a "
        "file could not be read or written, 2 a usage mistake.",
        "tavrin-cli");
    program.set_version_flag("--version", "tavrin-cli " TAVRIN_VERSION);
    program.require_subcommand(1);
    const std::map<std::string, std::unique_ptr<Command>> commands =
        addCommands(program, argc > 1 ? argv[1] : "");
    try {
        program.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return program.exit(e);
    } catch (const CLI::CallForVersion&) {
        std::cout << "tavrin-cli " TAVRIN_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        return complain(e.what(), 2);
    }
    try {
        Command& command = *commands.at(program.get_subcommands().front()->get_name());
        useTransformsFor(command);
        const int status = emit(command.run(), std::cout, std::cerr);
        std::cout.flush();
        return status;
    } catch (const UsageError& e) {
        return complain(e.what(), 2);
    } catch (const Refusal& e) {
        return complain(e.what(), 1);
    }
}
