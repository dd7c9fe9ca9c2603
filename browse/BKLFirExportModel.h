#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "browse/BKLInspectFilt.h"
#include "browse/fir_export_text.h"
#include "filter/BKLFilter.h"
#include "platform/DesignLibrary.h"

namespace tavrin {

// Lists the filter files of the library for the export window and writes the export of one.
class BKLFirExportModel {
public:
    // What an export did: written, or the reason it was not, a phrase for the alert that
    // reports it ("the folder is read-only").
    struct Outcome {
        bool written = false;
        std::string reason;
    };

    // A saved filter design: its name (the file name without its extension) and its record.
    struct FilterDesign {
        std::string name;
        BKLFilter filter;
    };

    explicit BKLFirExportModel(const DesignLibrary& library);

    const DesignLibrary& library() const { return library_; }

    // Refills the names with every ".filt" file of the filter folder, in listing order.
    void getValidFilterNames();
    // One row per readable filter file, with "filename" (extension included), "filter",
    // "length" and "width" filled.
    const std::vector<BKLInspectFilt>& getFirExportFileArray();
    // The list's row of the filter file at path, whose name (extension included) is fileName;
    // none when the file cannot be read. Touches no model, so any thread may call it.
    static std::optional<BKLInspectFilt> rowOfFile(const std::filesystem::path& path,
                                                   const std::string& fileName);
    // Reads the filter file of that name (extension included) and writes its export to
    // exportPath atomically; a refused design, an unreadable file or a failed write leaves any
    // file at exportPath as it was.
    Outcome openFilterFile(const std::string& filterFileName,
                           const std::filesystem::path& exportPath,
                           FirExportFormat format = FirExportFormat::Csv);
    // The design in the filter file of that name (extension included), with every key an
    // export reads; none when the file is missing or cannot be read.
    std::optional<FilterDesign> readFilterDesign(const std::string& filterFileName) const;

    const std::vector<std::string>& validFilterFileNames() const { return validFilterFileNames_; }

private:
    const DesignLibrary& library_;
    std::vector<std::string> validFilterFileNames_;
    std::vector<BKLInspectFilt> inspectorFilt_;
};

}  // namespace tavrin
