#include "cli/RequestRunner.h"

#include <algorithm>
#include <stdexcept>

namespace tavrin::cli {

namespace {

// A request the batch cannot turn into a command line.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The commands a batch runs: those whose answer is one JSON object made from their options.
const char* const kBatchCommands[] = {"filter", "signal", "project", "export"};

// Requests one program reads before a new one takes its place: CLI11 2.1 remembers every option
// it has read (parse_order) and clear() keeps that list, which would grow without end.
constexpr std::size_t kRequestsPerProgram = 10'000;

// The word a scalar field stands for on the command line: a text as it is, a number in the
// shortest form that reads back as the same value.
std::string word(const std::string& field, const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_structured())
        throw BadRequest("\"" + field + "\" takes a value, not " + oneLine(value));
    return oneLine(value);
}

// The parse error's own message, without the library's prefix "[json.exception...] ".
std::string parseMessage(const std::exception& e) {
    const std::string what = e.what();
    const std::size_t end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
}

BatchAnswer refusal(std::size_t number, const std::string& why) {
    return {oneLine(Json{{"line", number}, {"error", why}}), {}, false};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : "; ") + line;
    return all;
}

}  // namespace

std::string batchCommandNames() {
    std::string names;
    for (const char* name : kBatchCommands)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

RequestRunner::RequestRunner() {
    renew();
}

void RequestRunner::renew() {
    commands_.clear();
    program_ = std::make_unique<CLI::App>("tavrin-cli");
    program_->require_subcommand(1);
    commands_["filter"] = addFilterCommand(*program_);
    commands_["signal"] = addSignalCommand(*program_);
    commands_["project"] = addProjectCommand(*program_);
    commands_["export"] = addExportCommand(*program_);
    parsed_ = 0;
}

std::vector<std::string> RequestRunner::words(const Json& request) const {
    if (!request.is_object())
        throw BadRequest("a request is a JSON object, not " + oneLine(request));
    const auto named = request.find("command");
    if (named == request.end() || !named->is_string())
        throw BadRequest("a request names its \"command\": " + batchCommandNames());
    const std::string name = named->get<std::string>();
    if (!commands_.contains(name))
        throw BadRequest("\"" + name + "\" is not a command of the batch: " + batchCommandNames());
    const CLI::App& command = *program_->get_subcommand(name);
    std::vector<std::string> words = {name};
    std::vector<std::string> positional;
    for (const auto& [field, value] : request.items()) {
        if (field == "command") continue;
        const bool plain = !field.empty() && field.front() != '-';
        const CLI::Option* option = plain ? command.get_option_no_throw("--" + field) : nullptr;
        if (!option && plain) option = command.get_option_no_throw(field);
        if (!option || option == command.get_help_ptr())
            throw BadRequest("\"" + field + "\" is not a field of " + name);
        if (!option->nonpositional()) {
            positional.push_back(word(field, value));
        } else if (option->get_expected_max() == 0) {
            if (!value.is_boolean()) throw BadRequest("\"" + field + "\" takes true or false");
            if (value.get<bool>()) words.push_back("--" + field);
        } else {
            words.push_back("--" + field);
            if (!value.is_array()) {
                words.push_back(word(field, value));
                continue;
            }
            for (const Json& element : value) words.push_back(word(field, element));
        }
    }
    // After "--" a file name that begins with "-" stays a file name.
    if (!positional.empty()) words.push_back("--");
    words.insert(words.end(), positional.begin(), positional.end());
    return words;
}

BatchAnswer RequestRunner::answer(const std::string& line, std::size_t number) {
    try {
        Json request;
        try {
            request = Json::parse(line);
        } catch (const Json::parse_error& e) {
            return refusal(number, "not JSON: " + parseMessage(e));
        }
        std::vector<std::string> args = words(request);
        if (++parsed_ > kRequestsPerProgram) renew();
        Command& command = *commands_.at(args.front());
        command.reset();
        // CLI11 reads a list of words from its end.
        std::reverse(args.begin(), args.end());
        program_->parse(args);
        Outcome outcome = command.run();
        const bool succeeded = outcome.status == 0;
        if (outcome.json) return {oneLine(*outcome.json), std::move(outcome.warnings), succeeded};
        // An export prints its text; the batch gives it as a JSON string.
        if (!outcome.text.empty())
            return {oneLine(Json{{"text", outcome.text}}), std::move(outcome.warnings), succeeded};
        return refusal(number, joined(outcome.warnings));
    } catch (const std::exception& e) {
        // A usage mistake, a refusal, or a command line the options do not take.
        return refusal(number, e.what());
    }
}

}  // namespace tavrin::cli
