#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/commands.h"

namespace {

const std::map<std::string, tavrin::cli::Command> kCommands = {
    {"export", tavrin::cli::runExportCommand},
    {"filter", tavrin::cli::runFilterCommand},
    {"inspect", tavrin::cli::runInspectCommand},
    {"project", tavrin::cli::runProjectCommand},
    {"signal", tavrin::cli::runSignalCommand},
};

int usage(const std::string& message) {
    std::cerr << "tavrin-cli: " << message << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage(
            "usage: tavrin-cli COMMAND [OPTIONS] (commands: filter, signal, project, inspect, export)");
    auto command = kCommands.find(argv[1]);
    if (command == kCommands.end()) return usage(std::string("unknown command ") + argv[1]);
    try {
        int status = command->second(std::vector<std::string>(argv + 2, argv + argc), std::cout);
        std::cout.flush();
        return status;
    } catch (const tavrin::cli::UsageError& e) {
        return usage(e.what());
    }
}
