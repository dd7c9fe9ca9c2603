#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "browse/BKLInspectFilt.h"
#include "filter/BKLFilter.h"
#include "platform/DesignLibrary.h"

namespace tavrin {

// Reads every filter file of the library's filter folder and turns each readable one into an
// inspector row of texts. Nothing is kept between refreshes but the rows of the last one.
class BKLInspectorFiltModel {
public:
    // The three coefficient lists, which no row shows: left unread by the readers of rows.
    static const std::vector<std::string> kCoefficientKeys;

    explicit BKLInspectorFiltModel(const DesignLibrary& library);

    const DesignLibrary& library() const { return library_; }

    // The row of a filter record under the file name without its extension: the titles of its
    // four indices and its frequencies in its own units, "%1.5f".
    static BKLInspectFilt inspectFiltOfFilter(const BKLFilter& filter, const std::string& name);
    // The row of the filter file at path, whose name (extension included) is fileName; none when
    // the file cannot be read. Touches no model, so any thread may call it.
    static std::optional<BKLInspectFilt> rowOfFile(const std::filesystem::path& path,
                                                   const std::string& fileName);

    // Refills the names with every ".filt" file of the filter folder, in listing order.
    void getValidFilterNames();
    // Rebuilds the rows from the files: one per file that openFilterDesignWithFilePath reads.
    const std::vector<BKLInspectFilt>& getFiltInspectorArray();
    // Keeps the last record of the file; false for an empty path, an unreadable file or an empty
    // root list.
    bool openFilterDesignWithFilePath(const std::filesystem::path& path);
    // Appends the row of the kept record.
    void convertToInspectFiltWithFileName(const std::string& name);

    const std::vector<std::string>& validFilterFileNames() const { return validFilterFileNames_; }
    const std::vector<BKLInspectFilt>& inspectorFilt() const { return inspectorFilt_; }

private:
    const DesignLibrary& library_;
    std::vector<std::string> validFilterFileNames_;
    std::vector<BKLInspectFilt> inspectorFilt_;
    BKLFilter filter_;
};

}  // namespace tavrin
