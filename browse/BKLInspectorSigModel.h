#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "browse/BKLInspectSig.h"
#include "platform/DesignLibrary.h"
#include "platform/Object.h"

namespace tavrin {

// Reads every signal file of the library's signal folder and turns each readable one into an
// inspector row. Nothing is kept between refreshes but the rows of the last one.
class BKLInspectorSigModel {
public:
    explicit BKLInspectorSigModel(const DesignLibrary& library);

    const DesignLibrary& library() const { return library_; }

    // The short formula of each function index.
    static const std::array<const char*, 11>& abbrFuncStrings();

    // Refills the names with every ".signal" file of the signal folder, in listing order.
    void getValidSignalNames();
    // Rebuilds the rows from the files: one per file that openSignalDesignWithFilePath reads.
    const std::vector<BKLInspectSig>& getSigInspectorArray();
    // Keeps the ten parameter values of the last record of the file; false for an empty path,
    // an unreadable file or an empty root list.
    bool openSignalDesignWithFilePath(const std::filesystem::path& path);
    // Appends the row of the kept values under the file name without its extension.
    void convertToInspectSigWithFileName(const std::string& name);
    // The row of the signal file at path, whose name (extension included) is fileName; none when
    // the file cannot be read. Touches no model, so any thread may call it.
    static std::optional<BKLInspectSig> rowOfFile(const std::filesystem::path& path,
                                                  const std::string& fileName);

    const std::vector<std::string>& validSignalFileNames() const { return validSignalFileNames_; }
    const std::vector<BKLInspectSig>& inspectorSig() const { return inspectorSig_; }

private:
    // The values a row shows, as a signal record holds them.
    struct Values {
        Object samplingFreq, yStepIndex, freqUnits, voltUnits;
        std::array<Object, 6> parms;
    };
    // The values of the signal file at path; none when it cannot be read.
    static std::optional<Values> valuesOfFile(const std::filesystem::path& path);
    static BKLInspectSig rowOfValues(const Values& values, const std::string& name);

    const DesignLibrary& library_;
    std::vector<std::string> validSignalFileNames_;
    std::vector<BKLInspectSig> inspectorSig_;
    Values values_;
};

}  // namespace tavrin
