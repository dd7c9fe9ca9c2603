#include "browse/fir_export_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "browse/BKLInspectorFiltModel.h"
#include "filter/filter_keys.h"

namespace tavrin {

namespace {

constexpr std::size_t kNumbersPerLine = 8;

// The coefficients as integers; nullopt unless every element is a whole number that fits.
std::optional<std::vector<std::int64_t>> wholeCoefficients(const Object& list) {
    if (!list.isArray() || list.arrayValue().empty()) return std::nullopt;
    std::vector<std::int64_t> values;
    for (const Object& element : list.arrayValue()) {
        const double x = element.doubleValue();
        if (!element.isNumber() || !std::isfinite(x) || x != std::floor(x) || std::fabs(x) > 9.0e18)
            return std::nullopt;
        values.push_back(element.isInteger() ? element.integerValue()
                                             : static_cast<std::int64_t>(x));
    }
    return values;
}

// The values with separator between them; with perLine, lineStart opens each line of perLine
// values and a line ends with the separator's first character alone, so no line ends in a blank.
std::string joined(const std::vector<std::int64_t>& values, const char* separator,
                   std::size_t perLine, const char* lineStart) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool lineBreak = perLine && i % perLine == 0;
        if (i > 0) text += lineBreak ? std::string(1, separator[0]) + "\n" : separator;
        if (lineBreak) text += lineStart;
        text += std::to_string(values[i]);
    }
    return text;
}

// The narrowest of int8_t, int16_t, int32_t, int64_t that holds both the design's width and
// every value.
const char* integerType(int bits, const std::vector<std::int64_t>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    for (int typeBits : {8, 16, 32}) {
        const std::int64_t limit = std::int64_t{1} << (typeBits - 1);
        if (bits <= typeBits && *low >= -limit && *high < limit)
            return typeBits == 8 ? "int8_t" : typeBits == 16 ? "int16_t" : "int32_t";
    }
    return "int64_t";
}

// FNV-1a, 32 bits, of the bytes of text: a short mark that stays the same for a name.
std::uint32_t fnv1a32(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// The part of the header's names that stands for the design name: the name itself when C can
// spell it in lower case, else every other character as "_" followed by the name's FNV-1a mark,
// so that "a b", "a-b", "a_b" and "LP", "lp" (whose macros are upper case) stay apart.
std::string stemOf(const std::string& name) {
    std::string stem;
    bool asItIs = true;
    for (unsigned char c : name) {
        const bool spelt = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        const bool kept = (std::isalnum(c) && c < 0x80) || c == '_';
        stem += kept ? static_cast<char>(c) : '_';
        asItIs = asItIs && spelt;
    }
    if (asItIs) return stem;
    char mark[10];
    std::snprintf(mark, sizeof mark, "_%08x", static_cast<unsigned>(fnv1a32(name)));
    return stem + mark;
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A number in printf's form ("%.17g" reads back as the same double).
std::string numberText(const char* form, double x) {
    char text[40];
    std::snprintf(text, sizeof text, form, x);
    return text;
}

// The largest of the double coefficients, the value the quantiser divided them all by before
// multiplying by 2^(bits-1) - 1. nullopt when the record holds no double list matching the
// integers, or its largest is not positive.
std::optional<double> largestCoefficient(const BKLFilter& filter, std::size_t taps) {
    const Object& list = filter.filterCoefficients();
    if (!list.isArray() || list.arrayValue().size() != taps) return std::nullopt;
    double largest = -std::numeric_limits<double>::infinity();
    for (const Object& element : list.arrayValue()) {
        if (!element.isNumber() || !std::isfinite(element.doubleValue())) return std::nullopt;
        largest = std::max(largest, element.doubleValue());
    }
    if (!(largest > 0.0)) return std::nullopt;
    return largest;
}

// The design in one line: type, window, length, width and cutoff, in the design's units.
std::string summaryOf(const BKLFilter& filter, const std::string& designName) {
    const BKLInspectFilt row = BKLInspectorFiltModel::inspectFiltOfFilter(filter, designName);
    std::string line =
        "\"" + designName + "\": " + row.text("filter") + ", " + row.text("window") + " window";
    if (!row.text("parm").empty()) line += " (parameter " + row.text("parm") + ")";
    line += ", " + row.text("length") + " taps, " + row.text("width") + ", cutoff ";
    const bool sampled = !row.text("fs").empty();
    const std::string unit = sampled ? " " + row.text("units") : " x fs/2";
    line += row.text("fcutoff") + unit;
    if (!row.text("fcenter").empty()) line += ", centre " + row.text("fcenter") + unit;
    if (sampled) line += ", fs " + row.text("fs") + unit;
    // A name may hold any character but "/": keep the comment on its line.
    std::replace_if(
        line.begin(), line.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    return line;
}

std::string cHeader(const BKLFilter& filter, const std::string& designName,
                    const std::vector<std::int64_t>& values) {
    const std::string stem = stemOf(designName);
    const std::string array = "fir_" + stem;
    const std::string macro = "FIR_" + upperCase(stem);
    const int bits = 21 - static_cast<int>(filter.filterWidth().integerValue());
    std::string text = "/* Fixed-point coefficients of the filter design " +
                       summaryOf(filter, designName) + ". */\n#ifndef " + macro + "_H\n#define " +
                       macro + "_H\n\n#include <stdint.h>\n\n#define " + macro + "_TAPS " +
                       std::to_string(values.size()) + "\n\n";
    if (const auto largest = largestCoefficient(filter, values.size())) {
        const std::int64_t levels = (std::int64_t{1} << (bits - 1)) - 1;
        const double scale = *largest / static_cast<double>(levels);
        text += "/* h[n] = " + array + "[n] * " + array + "_scale: the largest coefficient, " +
                numberText("%.9g", *largest) + ",\n   over the integer it was rounded to, 2^" +
                std::to_string(bits - 1) + " - 1, is " + numberText("%.9g", scale) +
                ". */\nstatic const double " + array + "_scale = " + numberText("%.17g", scale) +
                ";\n\n";
    } else {
        text += "/* No scale: the design holds no double coefficients to take it from. */\n\n";
    }
    return text + "static const " + integerType(bits, values) + " " + array + "[" + macro +
           "_TAPS] = {\n" + joined(values, ", ", kNumbersPerLine, "    ") + "\n};\n\n#endif\n";
}

std::string coeFile(const BKLFilter& filter, const std::string& designName,
                    const std::vector<std::int64_t>& values) {
    return "; Fixed-point coefficients of the filter design " + summaryOf(filter, designName) +
           "\nradix=10;\ncoefdata=" + joined(values, ",", 0, "") + ";\n";
}

bool endsWithIgnoringCase(const std::string& s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

const char* exportExtension(FirExportFormat format) {
    switch (format) {
        case FirExportFormat::Csv:
            return ".csv";
        case FirExportFormat::CHeader:
            return ".h";
        case FirExportFormat::Coe:
            return ".coe";
    }
    return "";
}

std::filesystem::path exportPathWithExtension(const std::filesystem::path& path,
                                              FirExportFormat format) {
    const char* extension = exportExtension(format);
    if (endsWithIgnoringCase(path.filename().string(), extension)) return path;
    return path.string() + extension;
}

FirExportText firExportText(const BKLFilter& filter, const std::string& designName,
                            FirExportFormat format) {
    const bool fixedPoint = holdsIndex(filter.filterWidth(), kWidthLast);
    if (fixedPoint && filter.filterWidth().integerValue() == kWidthDouble)
        return {{}, "Filter Coefficient Width must be an Integer Value (Not Floating Point)"};
    const auto values = wholeCoefficients(filter.integerCoefficients());
    if (!fixedPoint || !values) return {{}, "The filter design holds no integer coefficients."};
    switch (format) {
        case FirExportFormat::Csv:
            return {joined(*values, ",", 0, ""), {}};
        case FirExportFormat::CHeader:
            return {cHeader(filter, designName, *values), {}};
        case FirExportFormat::Coe:
            return {coeFile(filter, designName, *values), {}};
    }
    return {};
}

}  // namespace tavrin
