#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "filter/BKLFilter.h"

namespace tavrin {

// The texts the coefficients of a filter design are exported as (the command's --format words
// csv, c, coe, py, m, json in this order). Real numbers are written in their shortest form that
// reads back as the same double.
enum class FirExportFormat {
    Csv,      // one line of comma-separated numbers, nothing else
    CHeader,  // a C header: the length as a macro and a static const array, of the narrowest
              // integer type with the scale of one level as a double, or of doubles
    Coe,      // a coefficient file: a comment line, radix=10; and coefdata=...; (integers only)
    Python,   // a Python list h = [...] after a comment line, and scale = ... for integers
    Matlab,   // a MATLAB row vector h = [...]; after a % comment line, and scale = ...; for
              // integers
    Json,     // an object: name, taps, width (bits or "double"), then "coefficients" and "scale"
              // for integers, "double" for doubles
};

// Which coefficients of the record are exported.
enum class FirExportNumbers {
    Integers,  // integerCoefficients, the fixed-point design
    Doubles,   // filterCoefficients, the design in double precision
};

// ".csv", ".h", ".coe", ".py", ".m" or ".json".
const char* exportExtension(FirExportFormat format);
// The path with the format's extension appended, unless its name already ends in it (in any
// case), so the file written is the file the user named.
std::filesystem::path exportPathWithExtension(const std::filesystem::path& path,
                                              FirExportFormat format);
// Whether the format can hold the double coefficients: every one but the coefficient file.
bool exportTakesDoubles(FirExportFormat format);

// The text of one export, or why there is none.
struct FirExportText {
    std::string text;
    std::string refusal;  // empty when text holds the export
};

// The export of a filter record saved under designName. The integers are refused for a Double
// design (its integer list holds zeros) and for a record whose integerCoefficients are not a
// non-empty list of whole numbers; the doubles for a record whose filterCoefficients are not a
// non-empty list of finite numbers, and in a format that does not take them.
FirExportText firExportText(const BKLFilter& filter, const std::string& designName,
                            FirExportFormat format,
                            FirExportNumbers numbers = FirExportNumbers::Integers);

}  // namespace tavrin
