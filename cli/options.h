#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tavrin::cli {

// The option kinds of the commands. Every value is checked as the option is read, so a mistake
// is a usage error naming the option: a value that begins with "--" (an option whose value was
// left out), an empty text, a number that is not plain decimal text, one too large for a double
// or so small that it would read as a subnormal or as 0, a whole number outside its range, a word
// not on the option's list.

// A real number in plain decimal text ("0.3", "-12", "2.5e3"): no "nan", "inf" or hexadecimal.
CLI::Option* addNumber(CLI::App& command, const std::string& name, double& target,
                       const std::string& description);
// One to `most` real numbers, each as addNumber reads it, after one option ("--pass-edge 0.2 0.4").
CLI::Option* addNumbers(CLI::App& command, const std::string& name, std::vector<double>& target,
                        int most, const std::string& description);
// A whole number in plain decimal text from low to high; the help names the range and the
// target's value as the default.
CLI::Option* addWholeNumber(CLI::App& command, const std::string& name, int& target, int low,
                            int high, const std::string& description);
// A non-empty text.
CLI::Option* addText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
                     const std::string& description);
// A positional word naming a file: not empty.
CLI::Option* addPath(CLI::App& command, const std::string& name, std::optional<std::string>& target,
                     const std::string& description);
// One of the words, answered as its index in the list.
CLI::Option* addChoice(CLI::App& command, const std::string& name, int& target,
                       const std::vector<std::string>& words, const std::string& description);

}  // namespace tavrin::cli
