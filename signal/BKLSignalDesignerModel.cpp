/*
 * Turns a parameter dictionary into a sampled and measured signal, and saves or reopens such
 * designs. A request is stored first, then tested by the routine its function index selects, and
 * only a request that passes is designed. Refused requests still replace request_, while
 * designed_, the plot arrays and the measurements change only in a design run, so a save writes
 * values that belong together. Opening a file hands its parameters to the window and designs
 * nothing. Without a window, notes and plots are skipped and the answers stay the same.
 */
#include "signal/BKLSignalDesignerModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/NotificationCenter.h"
#include "signal/BKLSignal.h"
#include "signal/signal_generators.h"
#include "signal/signal_keys.h"
#include "signal/spectrum.h"

namespace tavrin {

namespace {

constexpr const char* kNoteSamplingFreq = "VALID RANGE: f samp > 0";
constexpr const char* kNoteAmplitude = "VALID RANGE: |A| > 0";
constexpr const char* kNoteFreqPositive = "VALID RANGE: fₐ > 0";
// This note and the next three end in an open comparison; the bound goes to the window as a
// separate number.
constexpr const char* kNoteFreqBelow = "VALID RANGE: fₐ < ";
constexpr const char* kNoteHarmonicsBelow = "VALID RANGE: M * fₐ < ";
constexpr const char* kNoteMixerBelow = "VALID RANGE: fₐ₁ + fₐ₂ < ";
constexpr const char* kNoteTau = "VALID RANGE: 0 < τ ≤ ";
constexpr const char* kNoteSigmaNonNegative = "VALID RANGE: σ ≥ 0";
constexpr const char* kNoteSigmaPositive = "VALID RANGE: σ > 0";
constexpr const char* kNoteBeta = "VALID RANGE: |β| > 0";
// Phase and mean take any finite value; these refuse the non-finite ones.
constexpr const char* kNotePhase = "VALID RANGE: |ϕ| < ∞";
constexpr const char* kNoteMean = "VALID RANGE: |μ| < ∞";
constexpr const char* kNoteOptimalRate = "OPTIMAL RATE: f samp ≥ 10 fₐ";

// The sampling rate, two unit indices, the function index and six function parameters: 1 + 2 + 1 +
// 6 = 10.
constexpr std::size_t kParameterCount = 10;

// The function index as a whole number (a fraction cut off); kFunctionCount when it lies outside
// the function list or is not a number.
unsigned functionIndexOf(const Object& index) {
    const double value = index.doubleValue();
    // Written as a negated range so that NaN, which fails both comparisons, is turned away before
    // the cast, where it would be undefined behaviour. The cast cuts toward zero: 2.7 gives 2, and
    // -0.5 gives 0, which is why the lower limit is -1.
    if (!(value > -1.0 && value < double{kFunctionCount})) return kFunctionCount;
    return static_cast<unsigned>(value);
}

bool isFinite(double x) {
    return std::isfinite(x);
}

bool isNonZero(double x) {
    // NaN compares unequal to 0, so the finiteness test is what refuses it.
    return x != 0.0 && std::isfinite(x);
}

bool isNonNegative(double x) {
    return x >= 0.0 && std::isfinite(x);
}

Object entry(const Dictionary& parameters, const char* key) {
    const auto found = parameters.find(key);
    return found == parameters.end() ? Object() : found->second;
}

Array realList(std::span<const double> values) {
    Array list;
    list.reserve(values.size());
    for (double v : values) list.push_back(Object::real(v));
    return list;
}

}  // namespace

// The whole request is stored before any test, so request() shows a refused one too. The two early
// returns leave the window's note as it was, because only checkAllParameters clears it.
void BKLSignalDesignerModel::designSignalWithParameters(const Dictionary& parameters) {
    request_.freqUnits = entry(parameters, keys::kSpFreqUnits);
    request_.voltUnits = entry(parameters, keys::kSpVoltUnits);
    request_.yStepIndex = entry(parameters, keys::kSpYStep);
    request_.samplingFreq = entry(parameters, keys::kSpFreqSamp).doubleValue();
    for (std::size_t i = 0; i < request_.parm.size(); ++i) {
        request_.parm[i] = entry(parameters, keys::kSpParms[i]).doubleValue();
    }
    if (parameters.size() != kParameterCount) return;
    // A unit index goes into the plot arrays as it stands: one that is not finite is malformed.
    if (!isFinite(request_.freqUnits.doubleValue()) ||
        !isFinite(request_.voltUnits.doubleValue())) {
        return;
    }
    if (!checkAllParameters()) return;
    designSignal();
}

// An index outside the function list reaches the default case and is refused with the note left
// blank.
bool BKLSignalDesignerModel::checkAllParameters() {
    showNote("");
    switch (functionIndexOf(request_.yStepIndex)) {
        case kCosineFunction:
        case kSineFunction:
            return checkTrigSingle();
        case kTwoCosinesFunction:
        case kTwoSinesFunction:
            return checkTrigDouble();
        case kCosineSumFunction:
        case kSineSumFunction:
            return checkTrigSummation();
        case kNoiseOnlyFunction:
            return checkNoise();
        case kMixerFunction:
            return checkMixer();
        case kRectangleFunction:
            return checkRectangle();
        case kSincFunction:
        case kSincSquaredFunction:
            return checkSinc();
        default:
            return false;
    }
}

bool BKLSignalDesignerModel::checkSamplingFreq() {
    const double fs = request_.samplingFreq;
    // The validation routines negate the wanted condition instead of testing for the unwanted one:
    // a NaN fails every ordered comparison and so ends in the refusal.
    if (!(fs > 0.0 && std::isfinite(fs))) return refuse(kNoteSamplingFreq);
    return true;
}

bool BKLSignalDesignerModel::checkTrigSingle() {
    // The bindings name the six parameter slots for this function only. The same slot changes
    // meaning between routines: the third is a phase here and the second amplitude in
    // checkTrigDouble.
    const auto& [a, fa, phi, sigma, mu, unused] = request_.parm;
    const double half = request_.samplingFreq * 0.5;
    if (!checkSamplingFreq()) return false;
    if (!isNonZero(a)) return refuse(kNoteAmplitude);
    if (!(fa > 0.0)) return refuse(kNoteFreqPositive);
    // Also refuses an infinite frequency, since half is finite once the sampling rate has passed
    // its test.
    if (!(fa < half)) return refuse(kNoteFreqBelow, half);
    if (!isFinite(phi)) return refuse(kNotePhase);
    if (!isNonNegative(sigma)) return refuse(kNoteSigmaNonNegative);
    if (!isFinite(mu)) return refuse(kNoteMean);
    return true;
}

bool BKLSignalDesignerModel::checkTrigDouble() {
    const auto& [a1, fa1, a2, fa2, sigma, mu] = request_.parm;
    const double half = request_.samplingFreq * 0.5;
    if (!checkSamplingFreq()) return false;
    // The sum is tested, not each amplitude: 1 and 0 pass, 1 and -1 are refused.
    if (!(isFinite(a1) && isFinite(a2) && a1 + a2 != 0.0)) return refuse(kNoteAmplitude);
    if (!(fa1 > 0.0 && fa2 > 0.0)) return refuse(kNoteFreqPositive);
    if (!(fa1 < half && fa2 < half)) return refuse(kNoteFreqBelow, half);
    if (!isNonNegative(sigma)) return refuse(kNoteSigmaNonNegative);
    if (!isFinite(mu)) return refuse(kNoteMean);
    return true;
}

bool BKLSignalDesignerModel::checkTrigSummation() {
    const auto& [a, fa, phi, m, sigma, mu] = request_.parm;
    const double half = request_.samplingFreq * 0.5;
    if (!checkSamplingFreq()) return false;
    if (!isNonZero(a)) return refuse(kNoteAmplitude);
    if (!(fa > 0.0)) return refuse(kNoteFreqPositive);
    if (!(fa < half)) return refuse(kNoteFreqBelow, half);
    if (!isFinite(phi)) return refuse(kNotePhase);
    // The highest harmonic must stay below half the sampling rate. With fs = 1000 and fa = 100, m
    // = 4 gives 400 < 500 and passes; m = 5 gives 500 and is refused.
    if (!(isFinite(m) && m * fa < half)) return refuse(kNoteHarmonicsBelow, half);
    if (!isNonNegative(sigma)) return refuse(kNoteSigmaNonNegative);
    if (!isFinite(mu)) return refuse(kNoteMean);
    return true;
}

bool BKLSignalDesignerModel::checkMixer() {
    const auto& [a1, fa1, a2, fa2, sigma, mu] = request_.parm;
    const double half = request_.samplingFreq * 0.5;
    if (!checkSamplingFreq()) return false;
    if (!(isNonZero(a1) && isNonZero(a2))) return refuse(kNoteAmplitude);
    if (!(fa1 > 0.0 && fa2 > 0.0)) return refuse(kNoteFreqPositive);
    // Limits the sum of the two frequencies. As both are positive, each is then below the bound as
    // well. With fs = 1000, 300 + 150 passes and 300 + 200 is refused.
    if (!(fa1 + fa2 < half)) return refuse(kNoteMixerBelow, half);
    if (!isNonNegative(sigma)) return refuse(kNoteSigmaNonNegative);
    if (!isFinite(mu)) return refuse(kNoteMean);
    return true;
}

bool BKLSignalDesignerModel::checkRectangle() {
    const auto& [a, tau, sigma, mu, unused5, unused6] = request_.parm;
    // The time 16384 samples last: fs = 8192 gives 2. It is computed before fs is tested but used
    // only after, so a zero rate never reaches the comparison.
    const double recordLength = static_cast<double>(kRecordLength) / request_.samplingFreq;
    if (!checkSamplingFreq()) return false;
    if (!isNonZero(a)) return refuse(kNoteAmplitude);
    // A width equal to the whole record is allowed. The finiteness test matters when fs is so
    // small that recordLength overflows to infinity, which an infinite tau would then equal.
    if (!(tau > 0.0 && tau <= recordLength && isFinite(tau))) return refuse(kNoteTau, recordLength);
    if (!isNonNegative(sigma)) return refuse(kNoteSigmaNonNegative);
    if (!isFinite(mu)) return refuse(kNoteMean);
    return true;
}

bool BKLSignalDesignerModel::checkNoise() {
    const auto& [sigma, mu, unused3, unused4, unused5, unused6] = request_.parm;
    if (!checkSamplingFreq()) return false;
    // Stricter than in the other routines, where sigma may be 0: here the noise is the whole
    // signal.
    if (!(sigma > 0.0 && isFinite(sigma))) return refuse(kNoteSigmaPositive);
    if (!isFinite(mu)) return refuse(kNoteMean);
    return true;
}

bool BKLSignalDesignerModel::checkSinc() {
    const auto& [beta, sigma, mu, unused4, unused5, unused6] = request_.parm;
    if (!checkSamplingFreq()) return false;
    if (!isNonZero(beta)) return refuse(kNoteBeta);
    if (!isNonNegative(sigma)) return refuse(kNoteSigmaNonNegative);
    if (!isFinite(mu)) return refuse(kNoteMean);
    return true;
}

// Relies on a request that has passed checkAllParameters; it tests nothing itself. The order
// matters: sampling also yields max_freq_, which the rate check needs, and the measured extremes
// give the peak passed to the spectrum. The headers are written last because they hold all of
// these.
void BKLSignalDesignerModel::designSignal() {
    const auto& p = request_.parm;
    // The samples are made in the body of the time plot array itself; its header comes last.
    timeDomainArray_.resize(kHeaderLength + kRecordLength);
    const std::span<double> samples = std::span(timeDomainArray_).subspan(kHeaderLength);
    signalTimeDomain(functionIndexOf(request_.yStepIndex), request_.samplingFreq, p[0], p[1], p[2],
                     p[3], p[4], p[5], max_freq_, samples);
    measureSignal(samples, max_amplitude_, min_amplitude_);
    // The spectrum is made in the body of the spectrum plot array, bins 0 .. L/2: by the
    // spectrum's symmetry they hold its extremes over all L. The plot shows the bins below fs / 2.
    freqDomainArray_.resize(kHeaderLength + kRecordLength / 2 + 1);
    // Covers 16384 / 2 + 1 = 8193 bins. The array must not be resized to a larger length while
    // this view is in use.
    const std::span<double> spectrum = std::span(freqDomainArray_).subspan(kHeaderLength);
    double spectrumLargest = 0.0;
    double spectrumSmallest = 0.0;
    magSpectrumOfPeak(samples, peakOfExtremes(max_amplitude_, min_amplitude_), spectrumLargest,
                      spectrumSmallest, spectrum);
    // Drops the bin at fs / 2 once the extremes have been taken over it, leaving 8 + 8192 = 8200
    // entries. The view above is one element too long from here on.
    freqDomainArray_.pop_back();
    optimalSamplingRateCheck();
    validResultsFlag_ = true;
    // Kept apart from request_ so that a later refused request cannot be saved with these samples.
    designed_ = request_;
    publishPlotArrays(spectrumLargest, spectrumSmallest);
}

void BKLSignalDesignerModel::optimalSamplingRateCheck() {
    // With fs = 1000, a highest frequency of 200 gives 5 and shows the note; 100 gives exactly 10
    // and clears it. A highest frequency of 0 gives infinity, which also clears it.
    const double ratio = request_.samplingFreq / max_freq_;
    showNote(ratio < 10.0 ? kNoteOptimalRate : "");
}

// A view into the time plot array past its header, not a copy: the next design run overwrites the
// samples it shows.
std::span<const double> BKLSignalDesignerModel::sampledSignal() const {
    if (timeDomainArray_.size() != kHeaderLength + kRecordLength) return {};
    return std::span<const double>(timeDomainArray_).subspan(kHeaderLength);
}

bool BKLSignalDesignerModel::refuse(const char* note) {
    showNote(note);
    return false;
}

// Sends the limit as a number beside the text, with the flag set, where showNote sends no number
// and a cleared flag.
bool BKLSignalDesignerModel::refuse(const char* note, double bound) {
    if (winSignalDesign_) winSignalDesign_->displayNoteField(note, bound, true);
    return false;
}

void BKLSignalDesignerModel::showNote(const std::string& text) {
    if (winSignalDesign_) winSignalDesign_->displayNoteField(text, std::nullopt, false);
}

void BKLSignalDesignerModel::publishPlotArrays(double spectrumLargest, double spectrumSmallest) {
    const double fs = request_.samplingFreq;
    const double volt = request_.voltUnits.doubleValue();
    const double freq = request_.freqUnits.doubleValue();
    // Both headers share one layout: rate, highest frequency, volt unit, frequency unit, largest,
    // smallest and two zeros. Only the extremes differ, taken from the samples here and from the
    // spectrum below.
    const double timeHeader[kHeaderLength] = {
        fs, max_freq_, volt, freq, max_amplitude_, min_amplitude_, 0.0, 0.0};
    std::copy(std::begin(timeHeader), std::end(timeHeader), timeDomainArray_.begin());
    if (winSignalDesign_) winSignalDesign_->plotTimeWithArray(timeDomainArray_);
    const double freqHeader[kHeaderLength] = {
        fs, max_freq_, volt, freq, spectrumLargest, spectrumSmallest, 0.0, 0.0};
    std::copy(std::begin(freqHeader), std::end(freqHeader), freqDomainArray_.begin());
    if (winSignalDesign_) winSignalDesign_->plotFreqWithArray(freqDomainArray_);
}

BKLSignal BKLSignalDesignerModel::designRecord() const {
    // Reads designed_, not request_, because the latter may already hold a refused request that
    // did not produce these samples.
    BKLSignal record;
    record.setSamplingFreq(Object::real(designed_.samplingFreq));
    record.setYStepIndex(Object::real(designed_.yStepIndex.doubleValue()));
    record.setFreqUnits(designed_.freqUnits);
    record.setVoltUnits(designed_.voltUnits);
    record.setParm1(Object::real(designed_.parm[0]));
    record.setParm2(Object::real(designed_.parm[1]));
    record.setParm3(Object::real(designed_.parm[2]));
    record.setParm4(Object::real(designed_.parm[3]));
    record.setParm5(Object::real(designed_.parm[4]));
    record.setParm6(Object::real(designed_.parm[5]));
    record.setMaxAmplitude(Object::real(max_amplitude_));
    record.setMinAmplitude(Object::real(min_amplitude_));
    record.setMaxFreq(Object::real(max_freq_));
    record.setSampledSignalArray(Object::array(realList(sampledSignal())));
    return record;
}

// The reason is cleared first, so an old one cannot outlive a successful save. The first two
// refusals only set the reason; a failed write also shows it in the window.
bool BKLSignalDesignerModel::saveSignalDesignWithFileName(const std::string& name) {
    saveFailure_.clear();
    if (!validResultsFlag_) {
        saveFailure_ = "there is no valid signal design yet";
        return false;
    }
    if (!library_) {
        saveFailure_ = "there is no design library";
        return false;
    }
    if (!library_->writeDesign(DesignFolder::Signal, name, designRecord(), saveFailure_)) {
        const std::string text =
            "ERROR - The signal design \"" + name + "\" cannot be saved: " + saveFailure_;
        showNote(text);
        return false;
    }
    // Posted only after the write has succeeded, with the file name including its extension, so
    // that an observer is not told of a file that was not written.
    NotificationCenter::defaultCenter().post(kNotifyNewSigFile,
                                             name + DesignLibrary::extension(DesignFolder::Signal));
    return true;
}

// Leaves request_, the samples and validResultsFlag_ alone: a save right after an open still
// writes the last design that was run. The values are gathered in a local dictionary, so a failure
// on the way keeps the previous restoration dictionary.
bool BKLSignalDesignerModel::openSignalDesignWithFileName(const std::string& name) {
    if (!library_) return false;
    const auto path = library_->designPath(DesignFolder::Signal, name);
    if (!path) return false;
    const auto record = readDesignFile<BKLSignal>(*path);
    if (!record) return false;
    Dictionary restored = {
        {keys::kSpFreqSamp, record->samplingFreq()}, {keys::kSpYStep, record->yStepIndex()},
        {keys::kSpFreqUnits, record->freqUnits()},   {keys::kSpVoltUnits, record->voltUnits()},
        {keys::kSpParm1, record->parm1()},           {keys::kSpParm2, record->parm2()},
        {keys::kSpParm3, record->parm3()},           {keys::kSpParm4, record->parm4()},
        {keys::kSpParm5, record->parm5()},           {keys::kSpParm6, record->parm6()},
    };
    // Every parameter must be a finite number and every choice one the window offers: anything
    // else is not a design it can show.
    for (const auto& [key, value] : restored) {
        if (!holdsFiniteNumber(value)) return false;
    }
    // The finite test above would let an index such as 500 through; these limits name the last
    // function and the last unit of each kind.
    if (!holdsIndex(record->yStepIndex(), kFunctionCount - 1) ||
        !holdsIndex(record->freqUnits(), kSignalKHz) ||
        !holdsIndex(record->voltUnits(), kMilliVolts)) {
        return false;
    }
    signalRestorationDictionary_ = std::move(restored);
    if (winSignalDesign_) winSignalDesign_->restoreSignalParameters(signalRestorationDictionary_);
    return true;
}

}  // namespace tavrin
