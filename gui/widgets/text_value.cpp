#include "gui/widgets/text_value.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace tavrin {

namespace {

// The C locale, made once: the reading never depends on the user's decimal separator.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// strtod also reads hexadecimal numbers, which a text field never holds: "0x1p3" reads as 0.
bool startsHexadecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::optional<double> numberOfFieldText(std::string_view text) {
    std::string number(text);
    const auto first = std::find_if_not(number.begin(), number.end(), isBlank);
    const auto last = std::find_if_not(number.rbegin(), number.rend(), isBlank).base();
    number = first < last ? std::string(first, last) : std::string();
    if (number.empty()) return 0.0;
    if (std::count(number.begin(), number.end(), ',') == 1 && number.find('.') == std::string::npos)
        std::replace(number.begin(), number.end(), ',', '.');
    if (number.find('\0') != std::string::npos || startsHexadecimal(number)) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(number.c_str(), &end, cLocale());
    if (end != number.c_str() + number.size()) return std::nullopt;
    return value;
}

}  // namespace tavrin
