#include "browse/fir_export_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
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

std::string joined(const std::vector<std::int64_t>& values, const char* separator,
                   std::size_t perLine, const char* lineStart) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        if (perLine && i % perLine == 0) text += (i > 0 ? "\n" : "") + std::string(lineStart);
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

// A C identifier made of the name: every other character becomes "_", and "fir_" leads so that
// no keyword, reserved name or leading digit can come out.
std::string identifierOf(const std::string& name) {
    std::string id = "fir_";
    for (unsigned char c : name) id += std::isalnum(c) && c < 0x80 ? static_cast<char>(c) : '_';
    return id;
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
    const std::string id = identifierOf(designName);
    std::string guard = id + "_H";
    std::transform(guard.begin(), guard.end(), guard.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const int bits = 21 - static_cast<int>(filter.filterWidth().integerValue());
    return "/* Fixed-point coefficients of the filter design " + summaryOf(filter, designName) +
           ". */\n#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n" +
           "static const " + integerType(bits, values) + " " + id + "[" +
           std::to_string(values.size()) + "] = {\n" +
           joined(values, ", ", kNumbersPerLine, "    ") + "\n};\n\n#endif\n";
}

std::string coeFile(const BKLFilter& filter, const std::string& designName,
                    const std::vector<std::int64_t>& values) {
    return "; Fixed-point coefficients of the filter design " + summaryOf(filter, designName) +
           "\nradix=10;\ncoefficient_vector=" + joined(values, ",", 0, "") + ";\n";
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
