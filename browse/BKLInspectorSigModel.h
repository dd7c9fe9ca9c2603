#pragma once

#include <array>
#include <filesystem>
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

    const std::vector<std::string>& validSignalFileNames() const { return validSignalFileNames_; }
    const std::vector<BKLInspectSig>& inspectorSig() const { return inspectorSig_; }

private:
    const DesignLibrary& library_;
    std::vector<std::string> validSignalFileNames_;
    std::vector<BKLInspectSig> inspectorSig_;
    Object samplingFreq_, yStepIndex_, freqUnits_, voltUnits_;
    std::array<Object, 6> parms_;
};

}  // namespace tavrin
