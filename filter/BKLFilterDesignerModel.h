#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filter/BKLFilter.h"
#include "filter/BKLFilterDesignerWindow.h"
#include "filter/FilterRequirements.h"
#include "filter/design_run.h"
#include "filter/stopband_measurement.h"
#include "platform/DesignLibrary.h"
#include "platform/Object.h"

namespace tavrin {

// The one current FIR design of the filter designer: validates a parameter dictionary, runs the
// window-method design, keeps the last successful design and tells its window what to show.
class BKLFilterDesignerModel {
public:
    BKLFilterDesignerModel() = default;
    explicit BKLFilterDesignerModel(BKLFilterDesignerWindow* window) : winFilterDesign_(window) {}

    void setWindow(BKLFilterDesignerWindow* window) { winFilterDesign_ = window; }
    // The library that save and open use; none means every save and open answers false.
    void setLibrary(const DesignLibrary* library) { library_ = library; }

    // Stores the request, validates it and, when valid, runs the design.
    void designFilterWithParameters(const Dictionary& parameters);
    // Designs to requirements: the design designToRequirements finds, run as an ordinary request
    // and kept with the requirements (saved with it, margins in the results). A refused scheme
    // shows its note and changes nothing else; answers whether a design was made.
    bool designFilterToRequirements(const FilterRequirements& requirements);
    // Normalises the frequencies and validates the stored request; the first failing test wins.
    bool checkParametersWithCutoffFreq(double cutoff, double centre);
    // The design run on the stored, validated request.
    void firFilter();
    void displayFilterDesignResults();
    void displayNoticeWithSymmetry(int symmetry);

    // Saves the last successful design as name + ".filt" in the library; false when there is no
    // valid design, the name is refused or the write fails (nothing is posted then).
    // A failed write also shows "ERROR - The filter design "name" cannot be saved: " and why.
    bool saveFilterDesignWithFileName(const std::string& name);
    // Why the last save answered false, a phrase for an alert ("the disk is full"); empty after
    // a save that succeeded.
    const std::string& saveFailure() const { return saveFailure_; }
    // Reads name + ".filt" and sends its nine parameters to the window; false when unreadable.
    bool openFilterDesignWithFileName(const std::string& name);

    bool validResultsFlag() const { return validResultsFlag_; }
    const std::vector<double>& dBmagAndPhaseArray() const { return dBmagAndPhaseArray_; }
    const std::vector<double>& filterCoefficients() const { return filterCoefficients_; }
    const std::vector<double>& filterPrecisionCoefficients() const {
        return filterPrecisionCoefficients_;
    }
    const std::vector<std::int32_t>& integerCoefficients() const { return integerCoefficients_; }
    // The record of the last successful design, with the request that produced it: what a save
    // writes, and what the coefficient exports read.
    BKLFilter designRecord() const;
    const Dictionary& filterResultsDictionary() const { return filterResultsDictionary_; }
    const Dictionary& filterRestorationDictionary() const { return filterRestorationDictionary_; }
    // The requirements of the last successful design, if it was made to some.
    const std::optional<FilterRequirements>& filterRequirements() const {
        return designed_.requirements;
    }
    // The requirements of the last opened design, if it holds some.
    const std::optional<FilterRequirements>& openedRequirements() const {
        return openedRequirements_;
    }
    const StopbandMeasure& stopbandMeasure() const { return stopband_; }
    // What the last designFilterToRequirements found: the design's parameters, the estimate and
    // the measure, or the note of a refused scheme.
    const RequirementsOutcome& requirementsOutcome() const { return requirementsOutcome_; }
    double thetaCutoffFreqNormalized() const { return thetaCutoffFreqNormalized_; }
    double thetaCenterFreqNormalized() const { return thetaCenterFreqNormalized_; }
    double dynamicRange() const { return dynamicRange_; }
    double dynamicRangeError() const { return dynamicRangeError_; }

private:
    // The note line of the window, when there is one.
    void note(const std::string& text, std::optional<double> value, bool flag);
    // A refused request: its note, without or with the limit it names; answers false.
    bool refuse(const std::string& text);
    bool refuse(const std::string& text, double limit);

    // The request of the run that produced the stored results; a refused request leaves it.
    struct DesignedRequest {
        Object unitsType, filterType, filterWidth, windowType;
        double samplingFreq = 0.0, lengthN = 0.0, betaUpsilon = 0.0;
        double cutoffNormalized = 0.0, centerNormalized = 0.0;
        double stopbandAttenuation = -1.0;
        std::optional<FilterRequirements> requirements;
    };
    // The request and the design run proper, with the requirements the request was made to.
    void designWithRequirements(const Dictionary& parameters,
                                const std::optional<FilterRequirements>& requirements);
    DesignedRequest designed_;

    std::vector<double> dBmagAndPhaseArray_;
    // Scratch of a design run, kept to spare its allocations: the next plot array, filled in
    // place and swapped in when the run succeeds, and the double filter's magnitudes and phase.
    std::vector<double> nextPlotArray_;
    std::vector<double> doubleMagnitude_;
    std::vector<double> wrappedPhase_;
    DesignedCoefficients coefficients_;
    // The requirements of the request being designed and, after its run, their measure.
    std::optional<FilterRequirements> requested_;
    RequirementsMeasure requirementsMeasure_;
    std::optional<FilterRequirements> openedRequirements_;
    RequirementsOutcome requirementsOutcome_;
    StopbandMeasure stopband_;
    bool validResultsFlag_ = false;
    double thetaSamplingFreq_ = 0.0;
    double filterLengthN_ = 0.0;
    double betaUpsilon_ = 0.0;
    double thetaCutoffFreqNormalized_ = 0.0;
    double thetaCenterFreqNormalized_ = 0.0;
    Object filterType_;
    Object windowType_;
    Object filterWidth_;
    Object unitsType_;
    double gimeldbLow_ = 0.0;
    double gimeldbHigh_ = 0.0;
    double gimeldbBandwidth_ = 0.0;
    double passbandRipple_ = 0.0;
    double dynamicRange_ = 0.0;
    double dynamicRangeError_ = 0.0;
    std::vector<std::int32_t> integerCoefficients_;
    std::vector<double> filterCoefficients_;
    std::vector<double> filterPrecisionCoefficients_;
    Dictionary filterResultsDictionary_;
    Dictionary filterRestorationDictionary_;
    BKLFilterDesignerWindow* winFilterDesign_ = nullptr;
    const DesignLibrary* library_ = nullptr;
    std::string saveFailure_;
};

}  // namespace tavrin
