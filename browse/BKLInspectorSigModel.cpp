/*
 * Turns stored signal designs into rows whose numbers are in MHz and V. valuesOfFile reduces a
 * file to the few values a row needs, and rowOfValues picks the function's column list and scales
 * each parameter into its cell. A refresh goes through the members, keeping one file's values in
 * values_ before appending its row, while rowOfFile runs the same two steps on locals. Cells the
 * function does not use are never set and so stay absent.
 */
#include "browse/BKLInspectorSigModel.h"

#include <cmath>

#include "signal/BKLSignal.h"
#include "signal/signal_keys.h"

namespace tavrin {

namespace {

// How a record parameter is brought to the row's units.
enum class Scale { None, Frequency, Voltage };

// Ties one column to the record parameter that fills it. key must be one of BKLInspectSig's column
// keys, or the cell is silently dropped.
struct Cell {
    const char* key;
    int parm;  // 1 to 6
    Scale scale;
};

// The columns each function fills, by function index.
const std::vector<Cell>& cellsOfFunction(int function) {
    using S = Scale;
    // A parameter's meaning depends on the function: parm4 is sigma for a tone, fa2 for two tones
    // and m for a harmonic sum. Sigma is never scaled, whereas mu follows the voltage unit.
    static const std::vector<Cell> tone{{"a1", 1, S::Voltage},
                                        {"fa1", 2, S::Frequency},
                                        {"phi", 3, S::None},
                                        {"sigma", 4, S::None},
                                        {"mu", 5, S::Voltage}};
    static const std::vector<Cell> twoTones{{"a1", 1, S::Voltage}, {"fa1", 2, S::Frequency},
                                            {"a2", 3, S::Voltage}, {"fa2", 4, S::Frequency},
                                            {"sigma", 5, S::None}, {"mu", 6, S::Voltage}};
    static const std::vector<Cell> harmonics{{"a1", 1, S::Voltage}, {"fa1", 2, S::Frequency},
                                             {"phi", 3, S::None},   {"m", 4, S::None},
                                             {"sigma", 5, S::None}, {"mu", 6, S::Voltage}};
    static const std::vector<Cell> noise{{"sigma", 1, S::None}, {"mu", 2, S::Voltage}};
    static const std::vector<Cell> rectangle{
        {"a1", 1, S::Voltage}, {"tau", 2, S::None}, {"sigma", 3, S::None}, {"mu", 4, S::Voltage}};
    static const std::vector<Cell> sinc{
        {"beta", 1, S::None}, {"sigma", 2, S::None}, {"mu", 3, S::Voltage}};
    static const std::vector<Cell> none;
    // Functions that share a parameter layout share a list; a new function index needs a case
    // here, or its parameter columns stay empty.
    switch (function) {
        case kCosineFunction:
        case kSineFunction:
            return tone;
        case kTwoCosinesFunction:
        case kTwoSinesFunction:
        case kMixerFunction:
            return twoTones;
        case kCosineSumFunction:
        case kSineSumFunction:
            return harmonics;
        case kNoiseOnlyFunction:
            return noise;
        case kRectangleFunction:
            return rectangle;
        case kSincFunction:
        case kSincSquaredFunction:
            return sinc;
        // Also reached with -1, the mark for an unknown function, so such a row gets no parameter
        // cells.
        default:
            return none;
    }
}

// A stored number divided by 1000 when its design was saved in the smaller unit; no value for
// a missing or non-finite number.
Object scaled(const Object& value, bool inThousandths) {
    // The absent object returned here makes setValueForKey leave the cell empty, so a missing
    // number is not shown as zero.
    if (!holdsFiniteNumber(value)) return {};
    const double x = value.doubleValue();
    // For example, 1500 kHz becomes 1.5 MHz and 250 mV becomes 0.25 V.
    return Object::real(inThousandths ? x / 1000.0 : x);
}

}  // namespace

// The library is held by reference and must outlive the model.
BKLInspectorSigModel::BKLInspectorSigModel(const DesignLibrary& library) : library_(library) {}

const std::array<const char*, 11>& BKLInspectorSigModel::abbrFuncStrings() {
    // The order is that of the function indices. rowOfValues subscripts this array unchecked up to
    // kFunctionCount - 1, so each index needs an entry.
    static const std::array<const char*, 11> formulas{"Acos(fₐ,Φ)+AGN(σ,μ)",
                                                      "A₁cos(fₐ₁)+A₂cos(fₐ₂)+AGN(σ,μ)",
                                                      "A∑cos(n,fₐ,Φ)+AGN(σ,μ)",
                                                      "Asin(fₐ,Φ)+AGN(σ,μ)",
                                                      "A₁sin(fₐ₁)+A₂sin(fₐ₂)+AGN(σ,μ)",
                                                      "A∑sin(n,fₐ,Φ)+AGN(σ,μ)",
                                                      "μ+Rayleigh(σ)cos()",
                                                      "A₁sin(fₐ₁)*A₂sin(fₐ₂)+AGN(σ,μ)",
                                                      "Arect(τ)+AGN(σ,μ)",
                                                      "sinc(β)+AGN(σ,μ)",
                                                      "sinc²(β)+AGN(σ,μ)"};
    return formulas;
}

void BKLInspectorSigModel::getValidSignalNames() {
    validSignalFileNames_.clear();
    for (const auto& entry : library_.list(DesignFolder::Signal))
        validSignalFileNames_.push_back(entry.fileName);
}

// Each call rebuilds the member list, so references to earlier rows do not survive it.
const std::vector<BKLInspectSig>& BKLInspectorSigModel::getSigInspectorArray() {
    inspectorSig_.clear();
    getValidSignalNames();
    const std::string extension = DesignLibrary::extension(DesignFolder::Signal);
    for (const std::string& fileName : validSignalFileNames_) {
        // A failed open leaves the previous file's values in values_; without the skip they would
        // be listed under this file's name.
        if (!openSignalDesignWithFilePath(library_.folder(DesignFolder::Signal) / fileName))
            continue;
        convertToInspectSigWithFileName(fileName.substr(0, fileName.size() - extension.size()));
    }
    return inspectorSig_;
}

bool BKLInspectorSigModel::openSignalDesignWithFilePath(const std::filesystem::path& path) {
    if (path.empty()) return false;
    // Loaded into a local so that a failure keeps the earlier values.
    auto values = valuesOfFile(path);
    if (!values) return false;
    values_ = std::move(*values);
    return true;
}

void BKLInspectorSigModel::convertToInspectSigWithFileName(const std::string& name) {
    // Needs a successful open first, as the row is built from the kept values.
    inspectorSig_.push_back(rowOfValues(values_, name));
}

std::optional<BKLInspectSig> BKLInspectorSigModel::rowOfFile(const std::filesystem::path& path,
                                                             const std::string& fileName) {
    const auto values = valuesOfFile(path);
    if (!values) return std::nullopt;
    // Only the length of the extension is used, so fileName must end with it.
    const std::size_t extension =
        std::string(DesignLibrary::extension(DesignFolder::Signal)).size();
    return rowOfValues(*values, fileName.substr(0, fileName.size() - extension));
}

std::optional<BKLInspectorSigModel::Values> BKLInspectorSigModel::valuesOfFile(
    const std::filesystem::path& path) {
    // The row shows parameters only: the 16384 samples are left undecoded.
    const auto signal = readDesignFile<BKLSignal>(path, {"sampledSignalArray"});
    if (!signal) return std::nullopt;
    // The initialisers follow the declaration order of Values. The first four are all Object, so
    // swapping two would compile and mix up the columns.
    return Values{signal->samplingFreq(),
                  signal->yStepIndex(),
                  signal->freqUnits(),
                  signal->voltUnits(),
                  {signal->parm1(), signal->parm2(), signal->parm3(), signal->parm4(),
                   signal->parm5(), signal->parm6()}};
}

BKLInspectSig BKLInspectorSigModel::rowOfValues(const Values& values, const std::string& name) {
    // holdsIndex guards the read; a missing or unknown unit counts as not kHz, and the numbers are
    // then shown undivided.
    const bool kiloHertz =
        holdsIndex(values.freqUnits, kSignalKHz) && values.freqUnits.integerValue() == kSignalKHz;
    const bool milliVolts =
        holdsIndex(values.voltUnits, kMilliVolts) && values.voltUnits.integerValue() == kMilliVolts;
    BKLInspectSig row;
    row.setValueForKey("filename", Object::string(name));
    row.setValueForKey("fs", scaled(values.samplingFreq, kiloHertz));
    // Anything but a valid function index becomes -1, which yields an empty formula and an empty
    // cell list.
    const int function = holdsIndex(values.yStepIndex, kFunctionCount - 1)
                             ? static_cast<int>(values.yStepIndex.integerValue())
                             : -1;
    row.setValueForKey("function", Object::string(function < 0 ? "" : abbrFuncStrings()[function]));
    for (const Cell& cell : cellsOfFunction(function)) {
        // Parameters are numbered from 1 and the array from 0, so parm 2 reads parms[1].
        const Object& value = values.parms[cell.parm - 1];
        // The unit applies by column: for a tone saved in kHz and mV, parm2 = 455 gives fa1 =
        // 0.455, while phi from parm3 stays as stored.
        const bool divide = (cell.scale == Scale::Frequency && kiloHertz) ||
                            (cell.scale == Scale::Voltage && milliVolts);
        row.setValueForKey(cell.key, scaled(value, divide));
    }
    return row;
}

}  // namespace tavrin
