/*
 * Builds number and string literals for the exports. jsonString first passes its text through
 * validUtf8, which walks it one sequence at a time with utf8SequenceAt, so escaping sees only
 * well-formed UTF-8.
 */
#include "browse/export_literals.h"

#include <charconv>
#include <cstdio>

namespace tavrin {

std::string shortestReal(double x) {
    char text[32];
    // The longest shortest form of a double takes 24 characters, so 32 are enough.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, x);
    std::string shortest(text, ec == std::errc() ? end : text);
    // A bare "1" becomes "1.0"; "1e+22" already has an exponent and stays.
    if (shortest.find_first_of(".e") == std::string::npos) shortest += ".0";
    return shortest;
}

namespace {

// The length of the UTF-8 sequence that starts text[at], or 0 when none does (overlong forms,
// surrogates and code points above U+10FFFF are none).
std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // These leads narrow the second byte's range: E0 80 would be overlong, ED A0 a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must precede the reads below, which would otherwise run past the end.
    if (at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string valid;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceAt(text, at);
        valid += length ? text.substr(at, length) : kReplacement;
        // A bad sequence advances one byte only: E2 82 41 gives two replacements, then "A".
        at += length ? length : 1;
    }
    return valid;
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    // Unsigned, so that bytes from 0x80 up do not pass for control characters.
    for (unsigned char c : validUtf8(text)) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

}  // namespace tavrin
