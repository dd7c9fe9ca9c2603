#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace tavrin::cli {

namespace {

// Refuses what cannot be the value of an option: the next option, taken when a value was missing.
void refuseOptionLike(const std::string& name, const std::string& text) {
    if (text.rfind("--", 0) == 0)
        throw CLI::ValidationError("--" + name, "needs a value, not the option \"" + text + "\"");
}

// The text as a real number under the rules of addNumber; nullopt, with why, otherwise.
std::optional<double> readDecimal(const std::string& text, std::string& why) {
    static const std::regex decimal(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    if (!std::regex_match(text, decimal)) {
        why = "takes a number in decimal digits, not \"" + text + "\"";
        return std::nullopt;
    }
    errno = 0;
    const double x = std::strtod(text.c_str(), nullptr);
    const std::string digits = text.substr(0, text.find_first_of("eE"));
    const bool nonzero = digits.find_first_of("123456789") != std::string::npos;
    if (std::isinf(x)) {
        why = "takes a number of at most about 1.8e308 in size, not " + text;
        return std::nullopt;
    }
    if (nonzero && (x == 0.0 || std::fpclassify(x) == FP_SUBNORMAL)) {
        why = "takes a number of at least about 2.2e-308 in size (or 0), not " + text;
        return std::nullopt;
    }
    return x;
}

}  // namespace

CLI::Option* addNumber(CLI::App& command, const std::string& name, double& target,
                       const std::string& description) {
    return command
        .add_option_function<std::string>(
            "--" + name,
            [name, &target](const std::string& text) {
                refuseOptionLike(name, text);
                std::string why;
                const auto x = readDecimal(text, why);
                if (!x) throw CLI::ValidationError("--" + name, why);
                target = *x;
            },
            description)
        ->type_name("NUMBER");
}

CLI::Option* addWholeNumber(CLI::App& command, const std::string& name, int& target, int low,
                            int high, const std::string& description) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    const std::string given = " (" + range + ", default " + std::to_string(target) + ")";
    return command
        .add_option_function<std::string>(
            "--" + name,
            [name, &target, low, high, range](const std::string& text) {
                refuseOptionLike(name, text);
                static const std::regex whole(R"([+-]?\d{1,10})");
                const bool read = std::regex_match(text, whole);
                const long long x = read ? std::stoll(text) : 0;
                if (!read || x < low || x > high)
                    throw CLI::ValidationError(
                        "--" + name, "takes a whole number from " + range + ", not " + text);
                target = static_cast<int>(x);
            },
            description + given)
        ->type_name("WHOLE");
}

// A text option or positional word that may not be empty nor look like an option.
CLI::Option* addNonEmpty(CLI::App& command, const std::string& option, const std::string& name,
                         std::optional<std::string>& target, const std::string& description) {
    return command.add_option_function<std::string>(
        option,
        [option, name, &target](const std::string& text) {
            refuseOptionLike(name, text);
            if (text.empty()) throw CLI::ValidationError(option, "needs a value, not \"\"");
            target = text;
        },
        description);
}

CLI::Option* addText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
                     const std::string& description) {
    return addNonEmpty(command, "--" + name, name, target, description)->type_name("TEXT");
}

CLI::Option* addPath(CLI::App& command, const std::string& name, std::optional<std::string>& target,
                     const std::string& description) {
    return addNonEmpty(command, name, name, target, description)->type_name("FILE");
}

CLI::Option* addChoice(CLI::App& command, const std::string& name, int& target,
                       const std::vector<std::string>& words, const std::string& description) {
    std::string all;
    for (const auto& w : words) all += (all.empty() ? "" : "|") + w;
    return command
        .add_option_function<std::string>(
            "--" + name,
            [name, &target, words, all](const std::string& text) {
                refuseOptionLike(name, text);
                for (std::size_t i = 0; i < words.size(); ++i) {
                    if (words[i] == text) {
                        target = static_cast<int>(i);
                        return;
                    }
                }
                throw CLI::ValidationError("--" + name, "takes " + all + ", not \"" + text + "\"");
            },
            description)
        ->type_name(all);
}

}  // namespace tavrin::cli
