#include "project/BKLProjectModel.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "filter/filter_keys.h"
#include "platform/atomic_write.h"
#include "platform/vector_ops.h"
#include "project/BKLProject.h"
#include "project/ProjectInputs.h"
#include "project/auto_lowpass.h"
#include "project/multirate_chain.h"
#include "project/project_keys.h"
#include "project/system_routines.h"
#include "signal/scratch.h"
#include "signal/signal_keys.h"
#include "signal/spectrum.h"

namespace tavrin {

namespace {

// Two rates match when they differ by less than this, in their common unit.
constexpr double kRateTolerance = 1e-6;
constexpr std::size_t kHalfHeader = 8;
constexpr std::size_t kPlottedBins = BKLProjectModel::kRecordLength / 2;

const char* const kSumAndFilterRateNote = "ERROR - Both x₁[n] and x₂[n] must have same fs as H[n]";
const char* const kMultirateRateNote =
    "ERROR - Both x₁[n] and x₂[n] must have same fs; H[m] requires rate of L*fs";

// The system rate and the signal frequency unit it is expressed in.
struct SystemRate {
    double fs = 0.0;
    int unit = kSignalMHz;
};

// The frequency unit code and the highest signal frequency of the system, in that unit.
struct FrequencyUnit {
    int code = kSignalMHz;
    double maxFreq = 0.0;
};

int codeOf(const Dictionary& parameters, const char* key) {
    auto it = parameters.find(key);
    return it == parameters.end() ? 0 : saturatedInt(it->second.integerValue());
}

std::string nameOf(const Dictionary& parameters, const char* key) {
    auto it = parameters.find(key);
    return it == parameters.end() ? std::string() : it->second.stringValue();
}

FilterInput automaticFilter(std::size_t L, std::size_t M) {
    FilterInput filter;
    filter.taps.resize(kAutoLowpassTaps);
    autoGenLPF(L, M, filter.taps);
    return filter;
}

// A rate given in one signal frequency unit, expressed in another.
double inUnit(double rate, int from, int to) {
    if (from == to) return rate;
    return from == kSignalKHz ? rate / 1000.0 : rate * 1000.0;
}

bool ratesMatch(double a, double b) {
    return std::fabs(a - b) < kRateTolerance;
}

// The rate of the signals in use: that of the only one used, or that of signal one when both are
// used and the two match; none when neither is used or the two differ.
std::optional<double> signalRate(double fs1, double fs2, int sign1, int sign2) {
    const bool used1 = sign1 != kSignUnused;
    const bool used2 = sign2 != kSignUnused;
    if (used1 && !used2) return fs1;
    if (used2 && !used1) return fs2;
    if (used1 && used2 && ratesMatch(fs1, fs2)) return fs1;
    return std::nullopt;
}

// The rate check: the system rate when the signals in use share one rate and, for a filter with
// a unit, that rate is the filter's; none otherwise. Rates in KHz and MHz are compared in the
// filter's unit, or in MHz for a normalised filter; a lone signal keeps its own rate and unit.
std::optional<SystemRate> rateCheck(const SignalInput& one, const SignalInput& two, int sign1,
                                    int sign2, const FilterInput& filter) {
    if (filter.unitsType == kFilterUnitsNorm) {
        if ((sign1 == kSignUnused) != (sign2 == kSignUnused)) {
            const SignalInput& lone = sign1 == kSignUnused ? two : one;
            return SystemRate{lone.samplingFreq, lone.freqUnits};
        }
        const int unit = one.freqUnits == two.freqUnits ? one.freqUnits : kSignalMHz;
        const auto fs = signalRate(inUnit(one.samplingFreq, one.freqUnits, unit),
                                   inUnit(two.samplingFreq, two.freqUnits, unit), sign1, sign2);
        if (!fs) return std::nullopt;
        return SystemRate{*fs, unit};
    }
    if (filter.unitsType != kFilterUnitsKHz && filter.unitsType != kFilterUnitsMHz)
        return std::nullopt;
    const int unit = filter.unitsType == kFilterUnitsKHz ? kSignalKHz : kSignalMHz;
    const auto fs = signalRate(inUnit(one.samplingFreq, one.freqUnits, unit),
                               inUnit(two.samplingFreq, two.freqUnits, unit), sign1, sign2);
    if (!fs || !ratesMatch(*fs, filter.samplingFreq)) return std::nullopt;
    return SystemRate{filter.samplingFreq, unit};
}

// The voltage-unit rule: with both signals in one unit, that unit; otherwise the samples of the
// signal in mV are brought to V (used or not), into a copy of that signal, and the unit is V.
int voltUnits(const SignalInput*& one, const SignalInput*& two, SignalInput& inVolts) {
    if (one->voltUnits == two->voltUnits) return one->voltUnits;
    const SignalInput*& inMillivolts = one->voltUnits == kMilliVolts ? one : two;
    inVolts = *inMillivolts;
    for (double& v : inVolts.samples) v /= 1000.0;
    inMillivolts = &inVolts;
    return kVolts;
}

// The frequency-unit rule: the unit and highest frequency of the only signal used, or of both
// when they share a unit, otherwise MHz and the larger of the two in MHz.
FrequencyUnit freqUnits(const SignalInput& one, const SignalInput& two, int sign1, int sign2) {
    if (sign2 == kSignUnused) return {one.freqUnits, one.maxFreq};
    if (sign1 == kSignUnused) return {two.freqUnits, two.maxFreq};
    if (one.freqUnits == two.freqUnits) return {one.freqUnits, std::max(one.maxFreq, two.maxFreq)};
    return {kSignalMHz, std::max(inUnit(one.maxFreq, one.freqUnits, kSignalMHz),
                                 inUnit(two.maxFreq, two.freqUnits, kSignalMHz))};
}

// The header entries of one half of both arrays, for samples already in the time array, and bins
// 0 .. 8191 of their magnitude spectrum; spectrum is scratch room for bins 0 .. 8192, which hold
// every value of a real record's spectrum, so its extremes too.
void writeHalf(std::span<const double> samples, double rate, const FrequencyUnit& freq, int volts,
               std::span<double> timeHeader, std::span<double> freqHeader, std::span<double> bins,
               std::span<double> spectrum) {
    const double units[4] = {rate, freq.maxFreq, static_cast<double>(volts),
                             static_cast<double>(freq.code)};
    std::copy(std::begin(units), std::end(units), timeHeader.begin());
    std::copy(std::begin(units), std::end(units), freqHeader.begin());
    measureSigAmplitude(samples, timeHeader[4], timeHeader[5]);
    // The measurement's extremes give the spectrum's level, so the samples are not looked at again.
    magSpectrumOfPeak(samples, peakOfExtremes(timeHeader[4], timeHeader[5]), freqHeader[4],
                      freqHeader[5], spectrum);
    std::copy_n(spectrum.begin(), bins.size(), bins.begin());
}

// The parameters of a run that concern the computation.
struct SystemRun {
    bool multirate = false;
    std::size_t L = 1;
    std::size_t M = 1;
    int sign1 = 0;
    int sign2 = 0;
};

// The input and output of a run that passed its rate check, computed in place in the time array,
// and their spectra in the spectrum array.
void computeSystem(const SignalInput& signalOne, const SignalInput& signalTwo,
                   std::span<const double> taps, const SystemRate& rate, const SystemRun& run,
                   std::vector<double>& timeArray, std::vector<double>& freqArray) {
    constexpr std::size_t n = BKLProjectModel::kRecordLength;
    constexpr std::size_t header = BKLProjectModel::kHeaderLength;
    const SignalInput* one = &signalOne;
    const SignalInput* two = &signalTwo;
    SignalInput inVolts;
    const int inputVolts = voltUnits(one, two, inVolts);
    const FrequencyUnit freq = freqUnits(*one, *two, run.sign1, run.sign2);
    // The header names the rate's unit by the frequency unit code, so the rate is given in it.
    const double fs = inUnit(rate.fs, rate.unit, freq.code);

    // Every entry past the headers is written below, so only the headers start from zero.
    timeArray.resize(BKLProjectModel::kTimeArrayLength);
    freqArray.resize(BKLProjectModel::kFreqArrayLength);
    std::fill_n(timeArray.begin(), header, 0.0);
    std::fill_n(freqArray.begin(), header, 0.0);
    const std::span<double> time(timeArray), bins(freqArray);
    const std::span<double> x = time.subspan(header, n), y = time.subspan(header + n, n);
    sumTwoSignals(one->samples, two->samples, run.sign1, run.sign2, x);
    double outputRate = fs;
    if (!run.multirate) {
        convolutionSysOut(x, taps, y);
    } else if (run.L == 1 && run.M == 1) {
        std::copy(x.begin(), x.end(), y.begin());
    } else {
        interpolateFilterDecimate(x, run.L, run.M, taps, y);
        outputRate = static_cast<double>(run.L) * fs / static_cast<double>(run.M);
    }
    int outputVolts = inputVolts;
    rescale(y, inputVolts, outputVolts, y);

    const std::span<double> spectrum = scratchArray<struct ProjectSpectrum, double>(n / 2 + 1);
    writeHalf(x, fs, freq, inputVolts, time.subspan(0, kHalfHeader), bins.subspan(0, kHalfHeader),
              bins.subspan(header, kPlottedBins), spectrum);
    writeHalf(y, outputRate, freq, outputVolts, time.subspan(kHalfHeader, kHalfHeader),
              bins.subspan(kHalfHeader, kHalfHeader),
              bins.subspan(header + kPlottedBins, kPlottedBins), spectrum);
}

// Whether the input (half 0) or output (half 1) entries of both arrays, header and samples, are
// all finite.
bool finiteHalf(std::span<const double> time, std::span<const double> freq, std::size_t half) {
    constexpr std::size_t n = BKLProjectModel::kRecordLength;
    constexpr std::size_t header = BKLProjectModel::kHeaderLength;
    const auto finite = vec::allFinite;
    return finite(time.subspan(half * kHalfHeader, kHalfHeader)) &&
           finite(freq.subspan(half * kHalfHeader, kHalfHeader)) &&
           finite(time.subspan(header + half * n, n)) &&
           finite(freq.subspan(header + half * kPlottedBins, kPlottedBins));
}

}  // namespace

void BKLProjectModel::designProjectWithParameters(const Dictionary& parameters) {
    blockDiagramNumber_ = codeOf(parameters, keys::kModBlockDiagram);
    filterName_ = nameOf(parameters, keys::kModFilterName);
    signalOneName_ = nameOf(parameters, keys::kModSigOneName);
    signalTwoName_ = nameOf(parameters, keys::kModSigTwoName);
    signalOneSign_ = codeOf(parameters, keys::kModSigOneSign);
    signalTwoSign_ = codeOf(parameters, keys::kModSigTwoSign);
    multirateL_ = codeOf(parameters, keys::kModMultirateL);
    multirateM_ = codeOf(parameters, keys::kModMultirateM);
    multirateFilterType_ = codeOf(parameters, keys::kModMultirateFilt);
    if (parameters.size() != 9 || !checkAllParameters()) return;
    designProject();
}

bool BKLProjectModel::checkAllParameters() const {
    auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    return !filterName_.empty() && !signalOneName_.empty() && !signalTwoName_.empty() &&
           within(blockDiagramNumber_, kSumAndFilter, kMultirate) &&
           within(signalOneSign_, kSignPlus, kSignUnused) &&
           within(signalTwoSign_, kSignPlus, kSignUnused) &&
           within(multirateL_, 1, kLargestRateFactor) &&
           within(multirateM_, 1, kLargestRateFactor) &&
           within(multirateFilterType_, kUserFilter, kAutomaticFilter);
}

void BKLProjectModel::designProject() {
    designProjectWithInputs(
        signalInputWithFileName(signalOneName_), signalInputWithFileName(signalTwoName_),
        filterIsAutomatic() ? std::nullopt : filterInput(getFilterRecordWithFileName(filterName_)));
}

std::optional<SignalInput> BKLProjectModel::signalInputWithFileName(const std::string& name) const {
    const auto path = library_ ? library_->designPath(DesignFolder::Signal, name) : std::nullopt;
    if (!path) return std::nullopt;
    return readSignalInput(*path);
}

bool BKLProjectModel::filterIsAutomatic() const {
    return blockDiagramNumber_ == kMultirate && multirateFilterType_ == kAutomaticFilter;
}

std::string BKLProjectModel::overflowNote(bool userFilter) const {
    std::string signals =
        "\"" + (signalOneSign_ == kSignUnused ? signalTwoName_ : signalOneName_) + "\"";
    if (signalOneSign_ != kSignUnused && signalTwoSign_ != kSignUnused &&
        signalOneName_ != signalTwoName_)
        signals += " and \"" + signalTwoName_ + "\"";
    if (userFilter)
        return "ERROR - The output of \"" + filterName_ +
               "\" overflows: its taps or the samples of " + signals + " are too large";
    return "ERROR - The samples of " + signals + " are too large: the run overflows";
}

void BKLProjectModel::designProjectWithRecords(const std::optional<BKLSignal>& signalOne,
                                               const std::optional<BKLSignal>& signalTwo,
                                               const std::optional<BKLFilter>& filterOne) {
    designProjectWithInputs(signalInput(signalOne), signalInput(signalTwo), filterInput(filterOne));
}

void BKLProjectModel::designProjectWithInputs(const std::optional<SignalInput>& one,
                                              const std::optional<SignalInput>& two,
                                              const std::optional<FilterInput>& filterOne) {
    validResultsFlag_ = false;
    if (!checkAllParameters()) return;
    if (!one) return note("ERROR - The signal design \"" + signalOneName_ + "\" cannot be read");
    if (!two) return note("ERROR - The signal design \"" + signalTwoName_ + "\" cannot be read");

    const SystemRun run{blockDiagramNumber_ == kMultirate, static_cast<std::size_t>(multirateL_),
                        static_cast<std::size_t>(multirateM_), signalOneSign_, signalTwoSign_};
    std::optional<FilterInput> filter;
    if (run.multirate && multirateFilterType_ == kAutomaticFilter) {
        filter = automaticFilter(run.L, run.M);
    } else {
        filter = filterOne;
        if (!filter)
            return note("ERROR - The filter design \"" + filterName_ + "\" cannot be read");
        // A filter for the Multirate Model is designed at the interpolated rate L * fs.
        if (run.multirate) filter->samplingFreq /= static_cast<double>(run.L);
    }

    const auto rate = rateCheck(*one, *two, run.sign1, run.sign2, *filter);
    if (!rate) return note(run.multirate ? kMultirateRateNote : kSumAndFilterRateNote);
    std::vector<double>& time = nextTimeArray_;
    std::vector<double>& freq = nextFreqArray_;
    computeSystem(*one, *two, filter->taps, *rate, run, time, freq);
    if (!finiteHalf(time, freq, 0)) return note(overflowNote(false));
    const bool filtered = !run.multirate || run.L != 1 || run.M != 1;
    if (!finiteHalf(time, freq, 1)) return note(overflowNote(filtered && !filterIsAutomatic()));
    validResultsFlag_ = true;
    designedProject_ = projectRecord();
    note("");
    timeDomainArray_.swap(time);
    freqDomainArray_.swap(freq);
    if (winProject_) {
        winProject_->plotTimeWithArray(timeDomainArray_);
        winProject_->plotFreqWithArray(freqDomainArray_);
    }
}

std::optional<BKLSignal> BKLProjectModel::getSignalRecordWithFileName(
    const std::string& name) const {
    const auto path = library_ ? library_->designPath(DesignFolder::Signal, name) : std::nullopt;
    if (!path) return std::nullopt;
    return readDesignFile<BKLSignal>(*path);
}

std::optional<BKLFilter> BKLProjectModel::getFilterRecordWithFileName(
    const std::string& name) const {
    const auto path = library_ ? library_->designPath(DesignFolder::Filter, name) : std::nullopt;
    if (!path) return std::nullopt;
    return readDesignFile<BKLFilter>(*path);
}

bool BKLProjectModel::saveProjectWithFilePath(const std::filesystem::path& path) {
    saveFailure_.clear();
    if (!validResultsFlag_) {
        saveFailure_ = "there is no valid project run yet";
        return false;
    }
    if (path.empty()) {
        saveFailure_ = "the project has no file name";
        return false;
    }
    std::error_code ec;
    if (writeDesignFile(designedProject_, path, ec)) return true;
    saveFailure_ = writeFailureText(ec);
    note("ERROR - The project \"" + path.stem().string() + "\" cannot be saved: " + saveFailure_);
    return false;
}

BKLProject BKLProjectModel::projectRecord() const {
    BKLProject project;
    project.setBlockDiagramNumber(Object::integer(blockDiagramNumber_));
    project.setSignalOneSign(Object::integer(signalOneSign_));
    project.setSignalTwoSign(Object::integer(signalTwoSign_));
    project.setMultirateL(Object::integer(multirateL_));
    project.setMultirateM(Object::integer(multirateM_));
    project.setMultirateFilterType(Object::integer(multirateFilterType_));
    project.setFilterName(Object::string(filterName_));
    project.setSignalOneName(Object::string(signalOneName_));
    project.setSignalTwoName(Object::string(signalTwoName_));
    return project;
}

bool BKLProjectModel::openProjectWithFilePath(const std::filesystem::path& path) {
    if (path.empty()) return false;
    const auto project = readDesignFile<BKLProject>(path);
    if (!project) return false;

    // A value absent from the file, or of the wrong kind (a NaN or infinite code among them),
    // leaves its key out.
    Dictionary& restored = projectRestorationDictionary_;
    restored.clear();
    auto code = [&restored](const char* key, const Object& value) {
        if (holdsFiniteNumber(value)) restored[key] = Object::integer(value.integerValue());
    };
    auto name = [&restored](const char* key, const Object& value) {
        if (value.isString()) restored[key] = value;
    };
    code(keys::kModBlockDiagram, project->blockDiagramNumber());
    name(keys::kModFilterName, project->filterName());
    name(keys::kModSigOneName, project->signalOneName());
    code(keys::kModSigOneSign, project->signalOneSign());
    name(keys::kModSigTwoName, project->signalTwoName());
    code(keys::kModSigTwoSign, project->signalTwoSign());
    code(keys::kModMultirateL, project->multirateL());
    code(keys::kModMultirateM, project->multirateM());
    code(keys::kModMultirateFilt, project->multirateFilterType());

    const bool found = libraryLists(DesignFolder::Filter, project->filterName().stringValue()) &&
                       libraryLists(DesignFolder::Signal, project->signalOneName().stringValue()) &&
                       libraryLists(DesignFolder::Signal, project->signalTwoName().stringValue());
    if (restored.size() != 9 || !found) return false;
    if (winProject_) winProject_->restoreProjectParameters(restored);
    return true;
}

void BKLProjectModel::note(const std::string& text) {
    if (winProject_) winProject_->displayNoteField(text, std::nullopt, false);
}

bool BKLProjectModel::libraryLists(DesignFolder folder, const std::string& name) const {
    return library_ && DesignLibrary::isValidName(name) &&
           library_->entry(folder, name + DesignLibrary::extension(folder));
}

}  // namespace tavrin
