#include "gui/shell/text_value.h"

#include <locale.h>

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

}  // namespace

double doubleValueOfText(std::string_view text) {
    const std::string terminated(text.substr(0, text.find('\0')));
    if (startsHexadecimal(terminated)) return 0.0;
    return strtod_l(terminated.c_str(), nullptr, cLocale());
}

}  // namespace tavrin
