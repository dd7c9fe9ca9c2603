/*
 * Registers options on a CLI11 command whose callbacks receive the raw text, check it and store
 * the result in the caller's variable. A failed check throws CLI::ValidationError, which ends the
 * parse. Targets are captured by reference and must outlive the parsing, while names, ranges and
 * word lists are copied into the callbacks. The text checks at the top run before any library
 * conversion, so those conversions see only text of a known shape.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tavrin::cli {

namespace {

// Unlike std::isdigit, this does not depend on the locale and is defined for negative char values.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number of decimal digits at text[at...].
std::size_t digitsAt(const std::string& text, std::size_t at) {
    // A start at or past the end of the text gives 0, so callers need no bounds check of their
    // own.
    std::size_t n = 0;
    while (at + n < text.size() && isDigit(text[at + n])) ++n;
    return n;
}

// Whether text is a plain decimal number: [+-] digits [. digits] or [+-] . digits, then an
// optional exponent [eE] [+-] digits.
bool isPlainDecimal(const std::string& text) {
    // `at` moves over each part in turn. For "-2.5e3" it goes from 1 to 2 after the whole digits,
    // to 4 after the fraction, to 5 after the "e" and to 6, the length, after the exponent.
    std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const std::size_t whole = digitsAt(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = digitsAt(text, at + 1);
        at += 1 + fraction;
    }
    // One side of the point may be empty but not both: "5." and ".5" pass, while ".", "-" and the
    // empty text stop here.
    if (whole == 0 && fraction == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent = digitsAt(text, at);
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (exponent == 0) return false;
        at += exponent;
    }
    // Anything left over refuses the text: "0x10" stops at 1 and "12abc" at 2.
    return at == text.size();
}

// Whether text is a whole number of at most ten digits with an optional sign.
bool isShortWhole(const std::string& text) {
    const std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const std::size_t digits = digitsAt(text, at);
    // Ten digits are enough for every int and always fit a long long, so std::stoll cannot
    // overflow on an accepted text. 9999999999 passes here and is left to the caller's range
    // check.
    return digits >= 1 && digits <= 10 && at + digits == text.size();
}

// Refuses what cannot be the value of an option: the next option, taken when a value was missing.
void refuseOptionLike(const std::string& name, const std::string& text) {
    // Only a leading double dash counts, so a negative number such as "-12" gets through.
    if (text.rfind("--", 0) == 0)
        throw CLI::ValidationError("--" + name, "needs a value, not the option \"" + text + "\"");
}

// The text as a real number under the rules of addNumber; nullopt, with why, otherwise.
std::optional<double> readDecimal(const std::string& text, std::string& why) {
    // This has to come before strtod, which would also accept "nan", "inf" and hexadecimal, and
    // would ignore trailing text.
    if (!isPlainDecimal(text)) {
        why = "takes a number in decimal digits, not \"" + text + "\"";
        return std::nullopt;
    }
    errno = 0;
    const double x = std::strtod(text.c_str(), nullptr);
    // The exponent is cut off before looking for a nonzero digit: "0e5" is a true zero despite its
    // 5, while "1e-400" is not zero although strtod may return 0 for it.
    const std::string digits = text.substr(0, text.find_first_of("eE"));
    const bool nonzero = digits.find_first_of("123456789") != std::string::npos;
    // The text cannot spell infinity at this point, so an infinite result means overflow, as with
    // "1e400".
    if (std::isinf(x)) {
        why = "takes a number of at most about 1.8e308 in size, not " + text;
        return std::nullopt;
    }
    // A written zero passes. "1e-400", which reads as 0, and "1e-310", which reads as a subnormal,
    // are refused because they would lose precision silently.
    if (nonzero && (x == 0.0 || std::fpclassify(x) == FP_SUBNORMAL)) {
        why = "takes a number of at least about 2.2e-308 in size (or 0), not " + text;
        return std::nullopt;
    }
    return x;
}

}  // namespace

CLI::Option* addNumber(CLI::App& command, const std::string& name, double& target,
                       const std::string& description) {
    // The option is registered as text so that readDecimal, not CLI11's own number conversion,
    // decides what is accepted.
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

CLI::Option* addNumbers(CLI::App& command, const std::string& name, std::vector<double>& target,
                        int most, const std::string& description) {
    return command
        .add_option_function<std::vector<std::string>>(
            "--" + name,
            [name, &target](const std::vector<std::string>& texts) {
                // The values given replace whatever the list held before. They are stored one by
                // one, so after a refusal the list holds those before the bad one.
                target.clear();
                for (const std::string& text : texts) {
                    refuseOptionLike(name, text);
                    std::string why;
                    const auto x = readDecimal(text, why);
                    if (!x) throw CLI::ValidationError("--" + name, why);
                    target.push_back(*x);
                }
            },
            description)
        ->expected(1, most)
        ->type_name("NUMBER");
}

CLI::Option* addWholeNumber(CLI::App& command, const std::string& name, int& target, int low,
                            int high, const std::string& description) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // The default shown is the target's value at this moment, so the caller must set it before
    // registering the option.
    const std::string given = " (" + range + ", default " + std::to_string(target) + ")";
    return command
        .add_option_function<std::string>(
            "--" + name,
            [name, &target, low, high, range](const std::string& text) {
                refuseOptionLike(name, text);
                const bool read = isShortWhole(text);
                // std::stoll would throw on a text such as "abc", so 0 stands in; the test of
                // `read` below still refuses it when 0 lies within the range.
                const long long x = read ? std::stoll(text) : 0;
                if (!read || x < low || x > high)
                    throw CLI::ValidationError(
                        "--" + name, "takes a whole number from " + range + ", not " + text);
                // Both bounds are ints, so the cast loses nothing.
                target = static_cast<int>(x);
            },
            description + given)
        ->type_name("WHOLE");
}

// A text option or positional word that may not be empty nor look like an option.
CLI::Option* addNonEmpty(CLI::App& command, const std::string& option, const std::string& name,
                         std::optional<std::string>& target, const std::string& description) {
    // `option` is the spelling CLI11 registers, with or without dashes; refuseOptionLike adds
    // dashes itself and so takes `name`.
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
    // Without leading dashes CLI11 treats the name as a positional argument.
    return addNonEmpty(command, name, name, target, description)->type_name("FILE");
}

CLI::Option* addChoice(CLI::App& command, const std::string& name, int& target,
                       const std::vector<std::string>& words, const std::string& description) {
    std::string all;
    // Joins the words as in "saturate|wrap", for both the type shown in the help and the refusal
    // message.
    for (const auto& w : words) all += (all.empty() ? "" : "|") + w;
    return command
        .add_option_function<std::string>(
            "--" + name,
            [name, &target, words, all](const std::string& text) {
                refuseOptionLike(name, text);
                for (std::size_t i = 0; i < words.size(); ++i) {
                    // The match is exact, including case: "wrap" stores 1, "Wrap" is refused.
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
