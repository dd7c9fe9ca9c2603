#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin::cli {

// A mistake in how the program was called: reported in one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The words after the command: "--name value" options, bare "--flag" switches and positional words.
class Arguments {
public:
    // Throws UsageError for an option outside valueOptions or flags, or one without its value.
    Arguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
              const std::set<std::string>& flags);

    bool has(const std::string& name) const;
    bool flag(const std::string& name) const;
    std::optional<std::string> text(const std::string& name) const;
    // The option read as a real number (strtod: "nan", "inf" and "1e400" read as such);
    // fallback when absent; UsageError when the text is not a number.
    double number(const std::string& name, double fallback) const;
    // The option as one of the given words, returning its index; fallback when absent.
    int choice(const std::string& name, const std::vector<std::string>& words, int fallback) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

}  // namespace tavrin::cli
