/*
 * Sorts a command's words once, in the constructor, into option values, flags and positional
 * words, which the const readers then look up. Unknown names fail at construction, but number and
 * choice convert the stored text only when called, so a malformed value throws only when it is
 * read.
 */
#include "cli/Arguments.h"

#include <cerrno>
#include <cstdlib>

namespace tavrin::cli {

Arguments::Arguments(const std::vector<std::string>& words,
                     const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Matches only at the start of the word, so "-5" counts as positional.
        if (w.rfind("--", 0) != 0) {
            positional_.push_back(w);
            continue;
        }
        std::string name = w.substr(2);
        if (flags.count(name)) {
            flags_.insert(name);
        } else if (valueOptions.count(name)) {
            if (i + 1 >= words.size()) throw UsageError("option " + w + " needs a value");
            // The next word is taken even if it begins with "--", and a repeated option keeps its
            // last value.
            values_[name] = words[++i];
        } else {
            throw UsageError("unknown option " + w);
        }
    }
}

bool Arguments::has(const std::string& name) const {
    return values_.count(name) > 0;
}

bool Arguments::flag(const std::string& name) const {
    return flags_.count(name) > 0;
}

std::optional<std::string> Arguments::text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

double Arguments::number(const std::string& name, double fallback) const {
    auto t = text(name);
    if (!t) return fallback;
    const char* begin = t->c_str();
    char* end = nullptr;
    errno = 0;
    double x = std::strtod(begin, &end);
    // Rejects an empty value as well as trailing characters, as in "12x".
    if (end == begin || *end != '\0')
        throw UsageError("--" + name + " takes a number, not \"" + *t + "\"");
    return x;
}

int Arguments::choice(const std::string& name, const std::vector<std::string>& words,
                      int fallback) const {
    auto t = text(name);
    if (!t) return fallback;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The match is exact, case included, and callers depend on the list's order: "coe" in
        // {csv, c, coe} gives 2.
        if (words[i] == *t) return static_cast<int>(i);
    }
    std::string all;
    for (const auto& w : words) all += (all.empty() ? "" : "|") + w;
    throw UsageError("--" + name + " takes " + all + ", not \"" + *t + "\"");
}

}  // namespace tavrin::cli
