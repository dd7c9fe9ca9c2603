/*
 * Lists the library's filter files as rows and writes a chosen design as FIR text. Listing and
 * exporting are independent: an export reads its file afresh by name and needs no earlier listing.
 * The library is held by reference and must outlive the model.
 */
#include "browse/BKLFirExportModel.h"

#include "browse/BKLInspectorFiltModel.h"
#include "filter/BKLFilter.h"
#include "platform/DesignRecord.h"
#include "platform/atomic_write.h"

namespace tavrin {

BKLFirExportModel::BKLFirExportModel(const DesignLibrary& library) : library_(library) {}

void BKLFirExportModel::getValidFilterNames() {
    validFilterFileNames_.clear();
    for (const auto& entry : library_.list(DesignFolder::Filter))
        validFilterFileNames_.push_back(entry.fileName);
}

// Rebuilds names and rows from the folder on each call. Unreadable files keep their name but get
// no row, so indexes into the two lists may differ. The returned reference is to the member that
// the next call refills.
const std::vector<BKLInspectFilt>& BKLFirExportModel::getFirExportFileArray() {
    inspectorFilt_.clear();
    getValidFilterNames();
    for (const std::string& fileName : validFilterFileNames_) {
        auto row = rowOfFile(library_.folder(DesignFolder::Filter) / fileName, fileName);
        if (row) inspectorFilt_.push_back(std::move(*row));
    }
    return inspectorFilt_;
}

std::optional<BKLInspectFilt> BKLFirExportModel::rowOfFile(const std::filesystem::path& path,
                                                           const std::string& fileName) {
    const auto filter = readDesignFile<BKLFilter>(path, BKLInspectorFiltModel::kCoefficientKeys);
    if (!filter) return std::nullopt;
    // The inspector's full row is built first and four texts are copied from it, so both lists
    // word these fields alike.
    const BKLInspectFilt full = BKLInspectorFiltModel::inspectFiltOfFilter(*filter, fileName);
    BKLInspectFilt row;
    for (const char* key : {"filename", "filter", "length", "width"})
        row.setText(key, full.text(key));
    return row;
}

BKLFirExportModel::Outcome BKLFirExportModel::openFilterFile(
    const std::string& filterFileName, const std::filesystem::path& exportPath,
    FirExportFormat format) {
    const auto design = readFilterDesign(filterFileName);
    if (!design)
        return {false,
                "the filter file \u201C" + filterFileName + "\u201D is missing or cannot be read"};
    const FirExportText text = firExportText(design->filter, design->name, format);
    // A refusal returns before the write, so exportPath is not touched.
    if (!text.refusal.empty()) return {false, text.refusal};
    std::error_code ec;
    // bytes points into text.text, which must stay alive and unchanged until the write returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.text.data());
    if (!writeFileAtomically(std::span(bytes, text.text.size()), exportPath, ec))
        return {false, writeFailureText(ec)};
    return {true, {}};
}

std::optional<BKLFirExportModel::FilterDesign> BKLFirExportModel::readFilterDesign(
    const std::string& filterFileName) const {
    const std::string extension = DesignLibrary::extension(DesignFolder::Filter);
    // Only a name longer than the extension is cut: "low.filt" becomes "low", while "low" or a
    // bare ".filt" is used whole.
    const bool named =
        filterFileName.size() > extension.size() && filterFileName.ends_with(extension);
    const std::string designName =
        named ? filterFileName.substr(0, filterFileName.size() - extension.size()) : filterFileName;
    // A name that yields no path ends like an unreadable file, with no design.
    const auto path = library_.designPath(DesignFolder::Filter, designName);
    // The double coefficients give the header its scale; the rounded ones serve no export.
    auto filter =
        path ? readDesignFile<BKLFilter>(*path, {"filterPrecisionCoefficients"}) : std::nullopt;
    if (!filter) return std::nullopt;
    return FilterDesign{designName, std::move(*filter)};
}

}  // namespace tavrin
