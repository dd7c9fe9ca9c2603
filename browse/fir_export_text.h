#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "filter/BKLFilter.h"

namespace tavrin {

// The texts the fixed-point coefficients of a filter design are exported as (the command's
// --format words csv, c, coe in this order).
enum class FirExportFormat {
    Csv,      // one line of comma-separated integers, nothing else
    CHeader,  // a C header: the length as a macro, the scale of one level as a double and a
              // static const array of the narrowest integer type
    Coe,      // a coefficient file: a comment line, radix=10; and coefdata=...;
};

// ".csv", ".h" or ".coe".
const char* exportExtension(FirExportFormat format);
// The path with the format's extension appended, unless its name already ends in it (in any
// case), so the file written is the file the user named.
std::filesystem::path exportPathWithExtension(const std::filesystem::path& path,
                                              FirExportFormat format);

// The text of one export, or why there is none.
struct FirExportText {
    std::string text;
    std::string refusal;  // empty when text holds the export
};

// The export of a filter record saved under designName: refused for a Double design (its
// integer list holds zeros) and for a record whose integerCoefficients are not a non-empty list
// of whole numbers.
FirExportText firExportText(const BKLFilter& filter, const std::string& designName,
                            FirExportFormat format);

}  // namespace tavrin
