#include "browse/fir_export_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "browse/BKLInspectorFiltModel.h"
#include "browse/export_literals.h"
#include "filter/coefficient_lists.h"
#include "filter/filter_keys.h"

namespace tavrin {

namespace {

constexpr std::size_t kIntegersPerLine = 8;
constexpr std::size_t kRealsPerLine = 4;

// How a list of numbers is laid out: separator between two numbers on a line, lineBreak between
// the last of one line and the next line, which opens with lineStart; perLine 0 keeps one line.
struct ListLayout {
    const char* separator;
    const char* lineBreak;
    const char* lineStart;
    std::size_t perLine;
};

std::string joined(const std::vector<std::string>& values, const ListLayout& layout) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0 && layout.perLine && i % layout.perLine == 0)
            text += std::string(layout.lineBreak) + layout.lineStart;
        else if (i > 0)
            text += layout.separator;
        text += values[i];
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

// The largest of the double coefficients, the value the quantiser divided them all by before
// multiplying by 2^(bits-1) - 1. nullopt when the record holds no double list matching the
// integers, or its largest is not positive.
std::optional<double> largestCoefficient(const BKLFilter& filter, std::size_t taps) {
    const auto values = realCoefficients(filter.filterCoefficients());
    if (!values || values->size() != taps) return std::nullopt;
    const double largest = *std::max_element(values->begin(), values->end());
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
    // A name may hold any character but "/": keep the comment on its line, and in UTF-8 for the
    // languages whose source must be.
    std::replace_if(
        line.begin(), line.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    return validUtf8(line);
}

// What one export writes: the numbers as text, and for integers what their scale is made of.
struct Coefficients {
    std::vector<std::string> numbers;
    bool integers = true;
    int bits = 0;                   // the design's width; 0 for a Double design
    const char* cType = "double";   // the C type of the array
    std::optional<double> largest;  // integers: the largest double coefficient, when known

    // The step of one integer level: h[n] = integer[n] * scale to within half a step.
    std::optional<double> scale() const {
        if (!integers || !largest) return std::nullopt;
        const std::int64_t levels = (std::int64_t{1} << (bits - 1)) - 1;
        return *largest / static_cast<double>(levels);
    }
    std::size_t perLine() const { return integers ? kIntegersPerLine : kRealsPerLine; }
};

// The first words of every comment naming the design.
std::string titleOf(const BKLFilter& filter, const std::string& designName, const Coefficients& c) {
    return std::string(c.integers ? "Fixed-point" : "Double") +
           " coefficients of the filter design " + summaryOf(filter, designName);
}

// How the scale was found, for the comments beside it.
std::string scaleReason(const Coefficients& c) {
    return "the largest coefficient, " + shortestReal(*c.largest) +
           ", over the integer it was rounded to, 2^" + std::to_string(c.bits - 1) + " - 1";
}

constexpr const char* kNoScale =
    "No scale: the design holds no double coefficients to take it from.";

std::string cHeader(const std::string& title, const std::string& designName,
                    const Coefficients& c) {
    const std::string stem = stemOf(designName);
    const std::string array = "fir_" + stem;
    const std::string macro = "FIR_" + upperCase(stem);
    std::string text = "/* " + title + ". */\n#ifndef " + macro + "_H\n#define " + macro +
                       "_H\n\n" + (c.integers ? "#include <stdint.h>\n\n" : "") + "#define " +
                       macro + "_TAPS " + std::to_string(c.numbers.size()) + "\n\n";
    if (const auto scale = c.scale()) {
        text += "/* h[n] = " + array + "[n] * " + array +
                "_scale to within half a step: the scale is\n   " + scaleReason(c) +
                ". */\nstatic const double " + array + "_scale = " + shortestReal(*scale) + ";\n\n";
    } else if (c.integers) {
        text += std::string("/* ") + kNoScale + " */\n\n";
    }
    return text + "static const " + c.cType + " " + array + "[" + macro + "_TAPS] = {\n    " +
           joined(c.numbers, {", ", ",\n", "    ", c.perLine()}) + "\n};\n\n#endif\n";
}

std::string coeFile(const std::string& title, const Coefficients& c) {
    return "; " + title + "\nradix=10;\ncoefdata=" + joined(c.numbers, {",", "", "", 0}) + ";\n";
}

// A Python list, or with the MATLAB comment sign and ending a MATLAB row vector: the same lines
// with the language's comment, continuation and statement end.
std::string scriptText(const std::string& title, const Coefficients& c, bool matlab) {
    const std::string comment = matlab ? "% " : "# ";
    const char* end = matlab ? ";" : "";
    std::string text = comment + title + ".\n";
    const auto scale = c.scale();
    if (scale)
        text += comment + (matlab ? "h(n)" : "h[n]") +
                " * scale is coefficient n to within half a step: scale is\n" + comment +
                scaleReason(c) + ".\n";
    else if (c.integers)
        text += comment + kNoScale + "\n";
    text += "h = [" + joined(c.numbers, {", ", matlab ? ", ...\n" : ",\n", "     ", c.perLine()}) +
            "]" + end + "\n";
    if (scale) text += "scale = " + shortestReal(*scale) + end + "\n";
    return text;
}

std::string jsonText(const std::string& designName, const Coefficients& c) {
    std::string text = "{\n  \"name\": " + jsonString(designName) +
                       ",\n  \"taps\": " + std::to_string(c.numbers.size()) +
                       ",\n  \"width\": " + (c.bits ? std::to_string(c.bits) : "\"double\"") +
                       ",\n";
    if (const auto scale = c.scale()) text += "  \"scale\": " + shortestReal(*scale) + ",\n";
    return text + "  \"" + (c.integers ? "coefficients" : "double") + "\": [\n    " +
           joined(c.numbers, {", ", ",\n", "    ", c.perLine()}) + "\n  ]\n}\n";
}

bool endsWithIgnoringCase(const std::string& s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The coefficients of the record an export asks for, or why there are none.
std::optional<Coefficients> coefficientsOf(const BKLFilter& filter, FirExportNumbers numbers,
                                           std::string& refusal) {
    Coefficients c;
    const bool known = holdsIndex(filter.filterWidth(), kWidthLast);
    const int width = known ? static_cast<int>(filter.filterWidth().integerValue()) : kWidthDouble;
    c.bits = width == kWidthDouble ? 0 : 21 - width;
    if (numbers == FirExportNumbers::Doubles) {
        const auto values = realCoefficients(filter.filterCoefficients());
        if (!known || !values) {
            refusal = "The filter design holds no double coefficients.";
            return std::nullopt;
        }
        c.integers = false;
        for (double x : *values) c.numbers.push_back(shortestReal(x));
        return c;
    }
    if (known && width == kWidthDouble) {
        refusal = "Filter Coefficient Width must be an Integer Value (Not Floating Point)";
        return std::nullopt;
    }
    const auto values = wholeCoefficients(filter.integerCoefficients());
    if (!known || !values) {
        refusal = "The filter design holds no integer coefficients.";
        return std::nullopt;
    }
    for (std::int64_t x : *values) c.numbers.push_back(std::to_string(x));
    c.cType = integerType(c.bits, *values);
    c.largest = largestCoefficient(filter, values->size());
    return c;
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
        case FirExportFormat::Python:
            return ".py";
        case FirExportFormat::Matlab:
            return ".m";
        case FirExportFormat::Json:
            return ".json";
    }
    return "";
}

std::filesystem::path exportPathWithExtension(const std::filesystem::path& path,
                                              FirExportFormat format) {
    const char* extension = exportExtension(format);
    if (endsWithIgnoringCase(path.filename().string(), extension)) return path;
    return path.string() + extension;
}

bool exportTakesDoubles(FirExportFormat format) {
    return format != FirExportFormat::Coe;
}

FirExportText firExportText(const BKLFilter& filter, const std::string& designName,
                            FirExportFormat format, FirExportNumbers numbers) {
    if (numbers == FirExportNumbers::Doubles && !exportTakesDoubles(format))
        return {{}, "A coefficient file holds integers only."};
    // The designer's checks: a request it could not show would leave holes in the comments.
    if (!hasRestorableParameters(filter))
        return {{}, "The filter design's parameters are missing or not finite numbers."};
    std::string refusal;
    const auto c = coefficientsOf(filter, numbers, refusal);
    if (!c) return {{}, refusal};
    const std::string title = titleOf(filter, designName, *c);
    switch (format) {
        case FirExportFormat::Csv:
            return {joined(c->numbers, {",", "", "", 0}), {}};
        case FirExportFormat::CHeader:
            return {cHeader(title, designName, *c), {}};
        case FirExportFormat::Coe:
            return {coeFile(title, *c), {}};
        case FirExportFormat::Python:
            return {scriptText(title, *c, false), {}};
        case FirExportFormat::Matlab:
            return {scriptText(title, *c, true), {}};
        case FirExportFormat::Json:
            return {jsonText(designName, *c), {}};
    }
    return {};
}

}  // namespace tavrin
