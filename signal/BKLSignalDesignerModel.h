#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/DesignLibrary.h"
#include "platform/Object.h"
#include "signal/BKLSignal.h"
#include "signal/BKLSignalDesignerWindow.h"

namespace tavrin {

// The one current signal design of the signal designer: validates a parameter dictionary,
// samples the chosen function with its noise, measures it, and tells its window what to show.
class BKLSignalDesignerModel {
public:
    // Samples per record, and header entries in front of each plot array.
    static constexpr std::size_t kRecordLength = 16384;
    static constexpr std::size_t kHeaderLength = 8;

    // One request as the window hands it over: the unit indices and the function index as the
    // number objects themselves, fs and parm1 .. parm6 as doubles (a missing key reads as 0).
    struct Parameters {
        Object freqUnits;
        Object voltUnits;
        Object yStepIndex;
        double samplingFreq = 0.0;
        std::array<double, 6> parm{};
    };

    BKLSignalDesignerModel() = default;
    explicit BKLSignalDesignerModel(BKLSignalDesignerWindow* window) : winSignalDesign_(window) {}

    void setWindow(BKLSignalDesignerWindow* window) { winSignalDesign_ = window; }
    // The library that save and open use; none means every save and open answers false.
    void setLibrary(const DesignLibrary* library) { library_ = library; }

    // Stores the request, validates it and, when valid, runs the design.
    void designSignalWithParameters(const Dictionary& parameters);
    // Clears the note and runs the validation routine of the stored function index.
    bool checkAllParameters();
    // The validation routines, each on the stored request; the first failing test shows its note.
    bool checkTrigSingle();
    bool checkTrigDouble();
    bool checkTrigSummation();
    bool checkMixer();
    bool checkRectangle();
    bool checkNoise();
    bool checkSinc();
    // The design run on the stored, validated request: samples, measures, publishes.
    void designSignal();
    // Shows "OPTIMAL RATE: f samp ≥ 10 fₐ" when fs / f_max < 10, else clears the note.
    void optimalSamplingRateCheck();

    // Saves the last successful design as name + ".signal" in the library; false when there is
    // no valid design, the name is refused or the write fails (nothing is posted then).
    // A failed write also shows "ERROR - The signal design "name" cannot be saved: " and why.
    bool saveSignalDesignWithFileName(const std::string& name);
    // Why the last save answered false, a phrase for an alert ("the disk is full"); empty after
    // a save that succeeded.
    const std::string& saveFailure() const { return saveFailure_; }
    // Reads name + ".signal" and sends its ten parameters to the window; false when unreadable.
    bool openSignalDesignWithFileName(const std::string& name);

    bool validResultsFlag() const { return validResultsFlag_; }
    // The plot arrays of the last successful design (empty before the first).
    const std::vector<double>& timeDomainArray() const { return timeDomainArray_; }
    const std::vector<double>& freqDomainArray() const { return freqDomainArray_; }
    // The 16384 noisy samples of the last successful design (empty before the first).
    std::span<const double> sampledSignal() const;

    // The fields of the last request, refused or not.
    const Parameters& request() const { return request_; }
    const Object& freqUnits() const { return request_.freqUnits; }
    const Object& voltUnits() const { return request_.voltUnits; }
    const Object& yStepIndex() const { return request_.yStepIndex; }
    double samplingFreq() const { return request_.samplingFreq; }
    double parm1() const { return request_.parm[0]; }
    double parm2() const { return request_.parm[1]; }
    double parm3() const { return request_.parm[2]; }
    double parm4() const { return request_.parm[3]; }
    double parm5() const { return request_.parm[4]; }
    double parm6() const { return request_.parm[5]; }
    // The request of the run that produced the stored samples; a refused request leaves it.
    const Parameters& designedParameters() const { return designed_; }

    // Results of the last successful design.
    double max_amplitude() const { return max_amplitude_; }
    double min_amplitude() const { return min_amplitude_; }
    double max_freq() const { return max_freq_; }

    const Array& signalDatabase() const { return signalDatabase_; }
    const Dictionary& signalRestorationDictionary() const { return signalRestorationDictionary_; }

private:
    // The record of the last successful design, with the request that produced its samples.
    BKLSignal designRecord() const;
    // The test every validation routine begins with: fs > 0 (and finite).
    bool checkSamplingFreq();
    // Shows the note (with its bound) and answers false.
    bool refuse(const char* note);
    bool refuse(const char* note, double bound);
    void showNote(const std::string& text);
    // Writes the headers of the two plot arrays, whose bodies already hold the samples and the
    // spectrum; sends both to the window.
    void publishPlotArrays(double spectrumLargest, double spectrumSmallest);

    std::vector<double> timeDomainArray_;
    std::vector<double> freqDomainArray_;
    bool validResultsFlag_ = false;
    Parameters request_;
    Parameters designed_;
    double max_amplitude_ = 0.0;
    double min_amplitude_ = 0.0;
    double max_freq_ = 0.0;
    Array signalDatabase_;
    Dictionary signalRestorationDictionary_;
    BKLSignalDesignerWindow* winSignalDesign_ = nullptr;
    const DesignLibrary* library_ = nullptr;
    std::string saveFailure_;
};

}  // namespace tavrin
