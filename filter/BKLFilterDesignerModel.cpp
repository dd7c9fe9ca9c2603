/*
 * Takes a filter request from dictionary entries to a finished FIR design, and to and from design
 * files. A request is checked for shape, copied into members, normalised so that 1 is half the
 * sampling frequency, range-checked, and then run by firFilter, which relies on those checks. A
 * run writes its figures straight into members, but the coefficients, the plot and the copy of the
 * request in designed_ are replaced once the 3 dB points prove valid. Saving writes that copy with
 * the figures. Opening goes the other way: it rebuilds the entries a user would have typed and
 * hands them to the window without running a design.
 */
#include "filter/BKLFilterDesignerModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>

#include "filter/design_ranges.h"
#include "filter/filter_keys.h"
#include "filter/ideal_response.h"
#include "filter/quantisation.h"
#include "filter/response.h"
#include "filter/windows.h"
#include "platform/NotificationCenter.h"

namespace tavrin {

namespace {

// Both ends are themselves valid lengths, being odd.
constexpr double kLowestLength = 25.0;
constexpr double kHighestLength = 255.0;

// The nine entries of a request, each looked up once; nullptr where one is missing.
struct RequestEntries {
    const Object* units;
    const Object* type;
    const Object* width;
    const Object* window;
    const Object* samplingFreq;
    const Object* cutoff;
    const Object* centre;
    const Object* length;
    const Object* parameter;
};

// The pointer refers into the caller's dictionary, so it holds only while that dictionary lives
// and keeps the entry.
const Object* entryOf(const Dictionary& parameters, const char* key) {
    auto it = parameters.find(key);
    return it != parameters.end() ? &it->second : nullptr;
}

// The values are matched to the struct's fields by position, and all share one pointer type, so a
// swapped pair would still compile.
RequestEntries requestEntries(const Dictionary& parameters) {
    return {entryOf(parameters, keys::kFpUnits),        entryOf(parameters, keys::kFpFilterType),
            entryOf(parameters, keys::kFpFilterWidth),  entryOf(parameters, keys::kFpWindowType),
            entryOf(parameters, keys::kFpSamplingFreq), entryOf(parameters, keys::kFpCutoffFreq),
            entryOf(parameters, keys::kFpCenterFreq),   entryOf(parameters, keys::kFpFilterLength),
            entryOf(parameters, keys::kFpBetaUpsilon)};
}

// The entry is a whole number from 0 to last, of either kind of number.
bool isIndex(const Object* entry, int last) {
    return entry && holdsIndex(*entry, last);
}

bool isNumber(const Object* entry) {
    return entry && entry->isNumber();
}

// Each entry a number, the four choices within their lists.
bool isWellFormed(const RequestEntries& e) {
    // Checks kinds and list positions, not values: a NaN or a length of 26 passes here and is
    // refused later with a note.
    return isIndex(e.units, kFilterUnitsMHz) && isIndex(e.type, kHighPass) &&
           isIndex(e.width, kWidthLast) && isIndex(e.window, kWindowCount - 1) &&
           isNumber(e.samplingFreq) && isNumber(e.cutoff) && isNumber(e.centre) &&
           isNumber(e.length) && isNumber(e.parameter);
}

// Integral element types become integer objects and the rest real ones. Both branches are compiled
// for either type, hence the explicit casts.
template <class T>
Object numberList(const std::vector<T>& values) {
    Array list;
    list.reserve(values.size());
    for (T v : values) {
        list.push_back(std::is_integral_v<T> ? Object::integer(static_cast<std::int64_t>(v))
                                             : Object::real(static_cast<double>(v)));
    }
    return Object::array(std::move(list));
}

// The nine parameters of a filter file are of the kinds and ranges the designer can show.
bool isOddLengthInRange(double n) {
    // 25, 27 and 255 pass; 26 fails the remainder test, 25.5 the floor test, and a NaN the first
    // comparison.
    return n >= kLowestLength && n <= kHighestLength && n == std::floor(n) &&
           std::fmod(n, 2.0) == 1.0;
}

}  // namespace

void BKLFilterDesignerModel::designFilterWithParameters(const Dictionary& parameters) {
    // Passing no requirements also drops those an earlier request may have left in requested_.
    designWithRequirements(parameters, std::nullopt);
}

bool BKLFilterDesignerModel::designFilterToRequirements(const FilterRequirements& requirements) {
    // Kept in a member, since the parameters are handed on by reference below and the outcome
    // stays readable afterwards.
    requirementsOutcome_ = designToRequirements(requirements);
    if (!requirementsOutcome_.met) {
        note(requirementsOutcome_.note, std::nullopt, false);
        return false;
    }
    // The window shows the design found in its entries before it is run, as after an open.
    if (winFilterDesign_)
        winFilterDesign_->restoreFilterParameters(requirementsOutcome_.parameters);
    designWithRequirements(requirementsOutcome_.parameters, requirements);
    return validResultsFlag_ && designed_.requirements.has_value();
}

void BKLFilterDesignerModel::designWithRequirements(
    const Dictionary& parameters, const std::optional<FilterRequirements>& requirements) {
    const RequestEntries entries = requestEntries(parameters);
    // A malformed request ends silently: no member has been touched yet and the note line keeps
    // its text.
    if (!isWellFormed(entries)) return;
    // Held until firFilter has measured against it; both ways out of firFilter clear it again.
    requested_ = requirements;
    unitsType_ = *entries.units;
    filterType_ = *entries.type;
    filterWidth_ = *entries.width;
    windowType_ = *entries.window;
    thetaSamplingFreq_ = entries.samplingFreq->doubleValue();
    filterLengthN_ = entries.length->doubleValue();
    betaUpsilon_ = entries.parameter->doubleValue();
    // Cutoff and centre travel as arguments because the members hold their normalised forms, which
    // depend on the units and the filter type.
    const double cutoff = entries.cutoff->doubleValue();
    const double centre = entries.centre->doubleValue();
    if (checkParametersWithCutoffFreq(cutoff, centre)) firFilter();
}

// The normalised members are written before the range tests, so a refused request can leave its
// values in them. The last successful design is therefore read from designed_, not from here.
bool BKLFilterDesignerModel::checkParametersWithCutoffFreq(double cutoff, double centre) {
    const auto units = unitsType_.integerValue();
    const auto type = filterType_.integerValue();
    const auto window = windowType_.integerValue();
    const double fs = thetaSamplingFreq_;

    // Every test below is written as the condition a valid request meets, so that a NaN fails it.
    double low = kLowestCutoff;
    double high = kHighestCutoff;
    bool normalised = true;
    if (units == kFilterUnitsNorm) {
        thetaCutoffFreqNormalized_ = cutoff;
        if (type == kBandPass) thetaCenterFreqNormalized_ = centre;
    } else {
        // With fs at 24 above and below zero, that is fs = 48, a cutoff of 6 becomes 6 / 24 =
        // 0.25, and the limits named in the notes are scaled by the same 24. Without a positive fs
        // there is no division, and the fs test refuses the request before the cutoff is looked
        // at.
        low = 0.0;
        high = 0.0;
        normalised = fs > 0.0;
        if (normalised) {
            const double half = fs * 0.5;
            thetaCutoffFreqNormalized_ = cutoff / half;
            if (type == kBandPass) thetaCenterFreqNormalized_ = centre / half;
            low = half * kLowestCutoff;
            high = half * kHighestCutoff;
        }
    }
    // The cutoff as the user entered it, normalised: the range tests below all use it.
    const double userCutoff = thetaCutoffFreqNormalized_;
    // High pass is stored as the cutoff of its low-pass prototype: 0.7 becomes 0.3. The guard
    // matters because without a positive fs the member still holds an earlier request's value,
    // which must not be mirrored.
    if (type == kHighPass && normalised) thetaCutoffFreqNormalized_ = 1.0 - userCutoff;

    // Blanks the note of the previous request, so that an old refusal does not linger over a valid
    // one.
    note("", std::nullopt, false);
    // Normalised units accept fs = 0, which designToRequirements sends for them, but not a NaN or
    // an infinity.
    if (!std::isfinite(fs) || (units != kFilterUnitsNorm && !(fs > 0.0)))
        return refuse("VALID RANGE: fsampling > 0");
    // The limit is passed in the user's own units, while the comparison is made on normalised
    // values.
    if (!(userCutoff >= kLowestCutoff)) return refuse(kCutoffAtLeastNote, low);
    if (!(userCutoff <= kHighestCutoff)) return refuse(kCutoffAtMostNote, high);
    if (window == kKaiserWindow) {
        if (!(betaUpsilon_ > 0.0)) return refuse("VALID RANGE: β > 0");
        if (!(betaUpsilon_ <= kKaiserBetaLimit))
            return refuse("VALID RANGE: β ≤ ", kKaiserBetaLimit);
    } else if (window == kChebyshevWindow) {
        // Zero, negative and NaN values stop at this first test; the next one catches positive
        // values that are still too small.
        if (!(betaUpsilon_ > 0.0)) return refuse("VALID RANGE: ϒ > 0");
        if (!(betaUpsilon_ >= kChebyshevUpsilonLowest))
            return refuse("VALID RANGE: ϒ ≥ ", kChebyshevUpsilonLowest);
        if (!(betaUpsilon_ <= kChebyshevUpsilonLimit))
            return refuse("VALID RANGE: ϒ ≤ ", kChebyshevUpsilonLimit);
    } else if (!std::isfinite(betaUpsilon_)) {
        return refuse("VALID RANGE: β > 0");
    }
    if (type == kBandPass) {
        const double userCentre = thetaCenterFreqNormalized_;
        // For band pass the cutoff is half the band's width: centre 0.5 with cutoff 0.2 gives
        // edges at 0.3 and 0.7, and each edge must lie in the cutoff range.
        if (!(userCentre - userCutoff >= kLowestCutoff)) return refuse(kBandLowAtLeastNote, low);
        if (!(userCentre + userCutoff <= kHighestCutoff)) return refuse(kBandHighAtMostNote, high);
    } else if (!std::isfinite(centre)) {
        return refuse(kBandLowAtLeastNote, low);
    }
    // This test makes the later conversion of the length to an integer exact.
    if (!isOddLengthInRange(filterLengthN_)) return refuse(kLengthRangeNote);
    return true;
}

// Must follow a successful checkParametersWithCutoffFreq, which leaves the prototype's cutoff, the
// centre and a whole odd length in the members.
void BKLFilterDesignerModel::firFilter() {
    const auto n = static_cast<std::size_t>(filterLengthN_);
    const int type = static_cast<int>(filterType_.integerValue());
    const int width = static_cast<int>(filterWidth_.integerValue());
    designCoefficients(type, width, static_cast<int>(windowType_.integerValue()), betaUpsilon_,
                       thetaCutoffFreqNormalized_, thetaCenterFreqNormalized_, n, coefficients_);
    const std::vector<double>& c = coefficients_.c;
    const std::vector<double>& precision = coefficients_.precision;
    const std::vector<std::int32_t>& integers = coefficients_.integers;
    // From here to the stopband measure the figures are overwritten even if the run then fails.
    // validResultsFlag_ tells whether they belong to a valid design, and saving depends on it.
    dynamicRange_ = coefficients_.dynamicRange;
    dynamicRangeError_ = coefficients_.dynamicRangeError;
    // The symmetry result is information for the user and does not stop the run; the warning for a
    // missing 3 dB point replaces it.
    displayNoticeWithSymmetry(verifySymmetry(width, c, integers));

    // The plot array: a header of 8 values, the magnitudes of the chart and the unwrapped phase.
    constexpr std::size_t kHeader = 8;
    // Sized before the spans below are taken, since a reallocation would leave them dangling. The
    // 4104 values the window expects are 8 + 2 * 2048, so the phase starts at index 2056.
    nextPlotArray_.resize(kHeader + 2 * kResponseBins);
    const std::span<double> magnitude(nextPlotArray_.data() + kHeader, kResponseBins);
    const std::span<double> unwrapped(nextPlotArray_.data() + kHeader + kResponseBins,
                                      kResponseBins);
    wrappedPhase_.resize(kResponseBins);
    // The chart and the measurement show the quantised filter, the phase the double one; without
    // quantisation both are the same coefficients and one transform serves.
    std::span<const double> doubleMagnitude = magnitude;
    if (width == 0) {
        fftFilter(c, magnitude, wrappedPhase_);
    } else {
        doubleMagnitude_.resize(kResponseBins);
        // No phase is asked for here, because the plotted phase comes from the double coefficients
        // in the next call.
        fftFilter(precision, magnitude, {});
        fftFilter(c, doubleMagnitude_, wrappedPhase_);
        doubleMagnitude = doubleMagnitude_;
    }
    // The magnitudes passed along must come from the same coefficients as the wrapped phase, so
    // they are the double filter's and not those of the chart.
    const PhaseExtremes phaseRange = unwrapPhase(wrappedPhase_, doubleMagnitude, unwrapped);
    const ThreeDbPoints points = calcFilt3dB(type, magnitude, thetaCenterFreqNormalized_);
    gimeldbLow_ = points.lower;
    gimeldbHigh_ = points.upper;
    gimeldbBandwidth_ = points.bandwidth;
    passbandRipple_ = points.ripple;
    validResultsFlag_ = points.valid;
    stopband_ = measureStopband(type, magnitude, thetaCenterFreqNormalized_);
    // Measured on the quantised coefficients, the same ones designToRequirements judged.
    if (requested_) requirementsMeasure_ = measureRequirements(*requested_, precision);

    // A failed run leaves the previous plot, coefficients and designed_ in place; just the results
    // panel is cleared.
    if (!validResultsFlag_) {
        requested_.reset();
        if (winFilterDesign_) winFilterDesign_->clearFilterDesignResults();
        note("WARNING: Increase Filter Length (3dB Point Not Found)", std::nullopt, false);
        return;
    }
    // Has to come before requested_ is cleared, as it reads the requirements to work out the
    // margins.
    displayFilterDesignResults();
    const bool norm = unitsType_.integerValue() == kFilterUnitsNorm;
    // The fourth value is the frequency at the right end of the chart in the user's units: 1 when
    // normalised, 24 for fs = 48.
    const double header[kHeader] = {static_cast<double>(kResponseBins),
                                    points.largest,
                                    points.smallest,
                                    norm ? 1.0 : thetaSamplingFreq_ * 0.5,
                                    phaseRange.largest,
                                    phaseRange.smallest,
                                    0.0,
                                    0.0};
    std::copy(std::begin(header), std::end(header), nextPlotArray_.begin());
    // Swapping avoids a copy and leaves the old plot's storage as scratch for the next run.
    dBmagAndPhaseArray_.swap(nextPlotArray_);
    filterCoefficients_ = c;
    filterPrecisionCoefficients_ = precision;
    integerCoefficients_ = integers;
    // Filled by position, so this list must keep the field order of DesignedRequest; neighbouring
    // doubles would swap without a compile error. For high pass the cutoff kept is the
    // prototype's.
    designed_ = {unitsType_,
                 filterType_,
                 filterWidth_,
                 windowType_,
                 thetaSamplingFreq_,
                 filterLengthN_,
                 betaUpsilon_,
                 thetaCutoffFreqNormalized_,
                 thetaCenterFreqNormalized_,
                 stopband_.attenuation,
                 requested_};
    requested_.reset();
    // Told last, so that the window finds the whole design (its coefficients too) in place.
    if (winFilterDesign_) winFilterDesign_->plotMagnitudeAndPhaseWithArray(dBmagAndPhaseArray_);
}

void BKLFilterDesignerModel::displayFilterDesignResults() {
    // Turns normalised frequencies back into the user's units: 0.25 with fs = 48 gives 0.25 * 24 =
    // 6. Ripple, attenuation and dynamic range are not frequencies and stay unscaled.
    const double scale =
        unitsType_.integerValue() == kFilterUnitsNorm ? 1.0 : thetaSamplingFreq_ * 0.5;
    using Entry = std::pair<const char*, double>;
    const Entry six[] = {{keys::kFdr3dBLow, gimeldbLow_ * scale},
                         {keys::kFdr3dBHigh, gimeldbHigh_ * scale},
                         {keys::kFdr3dBBandwidth, gimeldbBandwidth_ * scale},
                         {keys::kFdrPassbandRipple, passbandRipple_},
                         {keys::kFdrDynamicRange, dynamicRange_},
                         {keys::kFdrDynamicRangeError, dynamicRangeError_}};
    const Entry measured[] = {{keys::kFdrStopbandAttenuation, stopband_.attenuation},
                              {keys::kFdrTransitionWidth, stopband_.transition * scale},
                              {keys::kFdrTransitionWidthHigh, stopband_.transitionHigh * scale}};
    const char* const requirementKeys[] = {keys::kFdrPassbandDeviation, keys::kFdrStopbandLevel,
                                           keys::kFdrPassbandMargin, keys::kFdrStopbandMargin};
    // Written over the last design's entries, so that a run makes no new ones once they exist.
    Dictionary& results = filterResultsDictionary_;
    for (const auto& [key, value] : six) results[key] = Object::real(value);
    for (const auto& [key, value] : measured) results[key] = Object::real(value);
    if (requested_) {
        const RequirementsMeasure& m = requirementsMeasure_;
        // In the same order as requirementKeys, with which the loop pairs them by index.
        const double values[] = {m.passbandDeviation, m.stopbandLevel,
                                 m.passbandMargin(*requested_), m.stopbandMargin(*requested_)};
        for (std::size_t i = 0; i < std::size(values); ++i)
            results[requirementKeys[i]] = Object::real(values[i]);
    } else {
        // Otherwise the margins of an earlier design made to requirements would remain beside the
        // new results.
        for (const char* key : requirementKeys) results.erase(key);
    }
    // The dictionary is complete by now, so filterResultsDictionary() answers without a window
    // too.
    if (!winFilterDesign_) return;
    // The results panel takes the six alone; the whole dictionary goes with its own message.
    Dictionary panel;
    for (const auto& [key, value] : six) panel[key] = Object::real(value);
    winFilterDesign_->displayFilterDesignResults(panel);
    winFilterDesign_->displayFilterMeasurements(results);
}

void BKLFilterDesignerModel::displayNoticeWithSymmetry(int symmetry) {
    switch (symmetry) {
        case 1:
            note("Filter Coefficients: Negative Symmetry", std::nullopt, false);
            break;
        case 2:
            note("Filter Coefficients: Positive Symmetry", std::nullopt, false);
            break;
        default:
            note("ERROR: Filter Coefficients are not Symmetric", std::nullopt, false);
            break;
    }
}

// The request comes from designed_, because a later refused request may have changed the working
// members; the figures come from members that change when a design is run.
BKLFilter BKLFilterDesignerModel::designRecord() const {
    BKLFilter f;
    f.setFilterType(designed_.filterType);
    f.setWindowType(designed_.windowType);
    f.setFilterWidth(designed_.filterWidth);
    f.setUnitsType(designed_.unitsType);
    f.setDfThetaSamplingFreq(Object::real(designed_.samplingFreq));
    f.setDfFilterLengthN(Object::real(designed_.lengthN));
    f.setDfBetaUpsilon(Object::real(designed_.betaUpsilon));
    f.setDfThetaCutoffFreqNormalized(Object::real(designed_.cutoffNormalized));
    f.setDfThetaCenterFreqNormalized(Object::real(designed_.centerNormalized));
    f.setDfGimeldbLow(Object::real(gimeldbLow_));
    f.setDfGimeldbHigh(Object::real(gimeldbHigh_));
    f.setDfGimeldbBandwidth(Object::real(gimeldbBandwidth_));
    f.setDfPassbandRipple(Object::real(passbandRipple_));
    f.setDfDynamicRange(Object::real(dynamicRange_));
    f.setDfDynamicRangeError(Object::real(dynamicRangeError_));
    f.setIntegerCoefficients(numberList(integerCoefficients_));
    f.setFilterCoefficients(numberList(filterCoefficients_));
    f.setFilterPrecisionCoefficients(numberList(filterPrecisionCoefficients_));
    f.setDfStopbandAttenuation(Object::real(designed_.stopbandAttenuation));
    if (designed_.requirements) storeRequirements(*designed_.requirements, f);
    return f;
}

bool BKLFilterDesignerModel::saveFilterDesignWithFileName(const std::string& name) {
    // Cleared first, so that the text is empty after a successful save. The two early refusals
    // below set it without showing a note; a failed write does both.
    saveFailure_.clear();
    if (!validResultsFlag_) {
        saveFailure_ = "there is no valid filter design yet";
        return false;
    }
    if (!library_) {
        saveFailure_ = "there is no design library";
        return false;
    }
    if (!library_->writeDesign(DesignFolder::Filter, name, designRecord(), saveFailure_)) {
        const std::string text =
            "ERROR - The filter design \"" + name + "\" cannot be saved: " + saveFailure_;
        note(text, std::nullopt, false);
        return false;
    }
    // Posted after the write has succeeded, so that an observer finds the file in place.
    NotificationCenter::defaultCenter().post(kNotifyNewFiltFile,
                                             name + DesignLibrary::extension(DesignFolder::Filter));
    return true;
}

// Leaves the current design, its results and validResultsFlag_ alone, and changes the restoration
// members once the record has passed its checks.
bool BKLFilterDesignerModel::openFilterDesignWithFileName(const std::string& name) {
    if (!library_) return false;
    const auto path = library_->designPath(DesignFolder::Filter, name);
    if (!path) return false;
    // The request and the requirements only: the design is run again from them, so a result
    // or a coefficient list that cannot be decoded does not keep the design from opening.
    const auto record = readDesignFile<BKLFilter>(
        *path,
        {"filterName", "dfGimeldbLow", "dfGimeldbHigh", "dfGimeldbBandwidth", "dfPassbandRipple",
         "dfDynamicRange", "dfDynamicRangeError", "dfStopbandAttenuation", "integerCoefficients",
         "filterCoefficients", "filterPrecisionCoefficients"});
    // Must come before the values are read below, which is done without further checks.
    if (!record || !hasRestorableParameters(*record)) return false;
    openedRequirements_ = storedRequirements(*record);

    const bool norm = record->unitsType().integerValue() == kFilterUnitsNorm;
    const double half = record->dfThetaSamplingFreq().doubleValue() * 0.5;
    double cutoff = record->dfThetaCutoffFreqNormalized().doubleValue();
    // Undoes the mirroring done for high pass, and before scaling, since it holds for normalised
    // values: 0.3 becomes 0.7, then 0.7 * 24 = 16.8 for fs = 48.
    if (record->filterType().integerValue() == kHighPass) cutoff = 1.0 - cutoff;
    double centre = record->dfThetaCenterFreqNormalized().doubleValue();
    if (!norm) {
        cutoff *= half;
        centre *= half;
    }
    // Uses the nine keys requestEntries looks up, so the dictionary can be given back to
    // designFilterWithParameters as a request.
    filterRestorationDictionary_ = {
        {keys::kFpUnits, record->unitsType()},
        {keys::kFpFilterType, record->filterType()},
        {keys::kFpFilterWidth, record->filterWidth()},
        {keys::kFpWindowType, record->windowType()},
        {keys::kFpSamplingFreq, record->dfThetaSamplingFreq()},
        {keys::kFpFilterLength, record->dfFilterLengthN()},
        {keys::kFpBetaUpsilon, record->dfBetaUpsilon()},
        {keys::kFpCutoffFreq, Object::real(cutoff)},
        {keys::kFpCenterFreq, Object::real(centre)},
    };
    if (winFilterDesign_) winFilterDesign_->restoreFilterParameters(filterRestorationDictionary_);
    return true;
}

void BKLFilterDesignerModel::note(const std::string& text, std::optional<double> value, bool flag) {
    if (winFilterDesign_) winFilterDesign_->displayNoteField(text, value, flag);
}

// Answers false so that a failing test can show its note and leave the check in one return
// statement.
bool BKLFilterDesignerModel::refuse(const std::string& text) {
    note(text, std::nullopt, false);
    return false;
}

bool BKLFilterDesignerModel::refuse(const std::string& text, double limit) {
    // The flag makes the window append the limit to the text.
    note(text, limit, true);
    return false;
}

}  // namespace tavrin
