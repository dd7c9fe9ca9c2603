#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    using namespace tavrin::cli;
    CLI::App program(
        "Runs Tavrin's design models without a window and prints one JSON object.\n"
        "Exit status: 0 a design was made, 1 the model refused it (the \"note\" says why) or a "
        "file could not be read or written, 2 a usage mistake.",
        "tavrin-cli");
    program.set_version_flag("--version", "tavrin-cli " TAVRIN_VERSION);
    program.require_subcommand(1);
    const std::map<std::string, std::unique_ptr<Command>> commands = [&] {
        std::map<std::string, std::unique_ptr<Command>> all;
        all["filter"] = addFilterCommand(program);
        all["signal"] = addSignalCommand(program);
        all["project"] = addProjectCommand(program);
        all["inspect"] = addInspectCommand(program);
        all["export"] = addExportCommand(program);
        all["simulate"] = addSimulateCommand(program);
        return all;
    }();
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
        const int status = command.run(std::cout);
        std::cout.flush();
        return status;
    } catch (const UsageError& e) {
        return complain(e.what(), 2);
    } catch (const Refusal& e) {
        return complain(e.what(), 1);
    }
}
