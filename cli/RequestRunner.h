#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace tavrin::cli {

// The answer to one line of a batch: the JSON line to print (without its end), the warnings the
// command said on standard error, and whether the request succeeded (exit status 0).
struct BatchAnswer {
    std::string line;
    std::vector<std::string> warnings;
    bool succeeded = false;
};

// Runs the requests of a batch, one JSON object a line, through the program's own commands: the
// fields of a request become the words of the command line ({"taps": 255} is --taps 255), so that
// a request is read, checked and answered exactly as the single command would. One runner per
// thread: its program keeps the options of the request it reads.
class RequestRunner {
public:
    RequestRunner();

    // The answer to the request line, the number-th line of the input (from 1): what the single
    // command prints, or {"line": number, "error": why} when it prints nothing or cannot run.
    BatchAnswer answer(const std::string& line, std::size_t number);

    RequestRunner(const RequestRunner&) = delete;
    RequestRunner& operator=(const RequestRunner&) = delete;

private:
    // A new program with the batch's commands.
    void renew();

    // The command line of a request, first word first; throws BadRequest for a request that is
    // not an object of a batch command's fields.
    std::vector<std::string> words(const Json& request) const;

    std::unique_ptr<CLI::App> program_;
    std::map<std::string, std::unique_ptr<Command>> commands_;
    // Requests read by the program since it was made.
    std::size_t parsed_ = 0;
};

// The names of the commands a batch runs, in the words of its help: "filter, signal, ...".
std::string batchCommandNames();

}  // namespace tavrin::cli
