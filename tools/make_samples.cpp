// Designs the thirteen sample designs with the application's own models, saves them through the
// models' save operations into a design library, checks that both sample projects open and run
// there, and copies the files flat into a samples folder:
//   make_samples LIBRARY_DIR [SAMPLES_DIR]
// (SAMPLES_DIR is resources/samples of the source tree when the samples are to be renewed).

#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "platform/DesignLibrary.h"
#include "project/BKLProjectModel.h"
#include "project/project_keys.h"
#include "signal/BKLSignalDesignerModel.h"
#include "signal/signal_keys.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

// One signal design as the signal designer takes it: function index, fs in the frequency unit,
// the two unit codes and parm1 .. parm6 (cosine: A, fa, phase, sigma, mu; cosine sum: A, fa,
// phase, M, sigma, mu; mixer: A1, fa1, A2, fa2, sigma, mu).
struct SignalSample {
    const char* name;
    int function;
    double fs;
    int freqUnits;
    int voltUnits;
    std::array<double, 6> parm;
};

const SignalSample kSignals[] = {
    {"Cos10M3Fs300", kCosineSumFunction, 300.0, kSignalMHz, kVolts, {1.0, 10.0, 0.0, 3.0, 0.0, 0.0}},
    {"Cos1MHz", kCosineFunction, 20.0, kSignalMHz, kVolts, {1.0, 1.0, 0.0, 0.0, 0.0, 0.0}},
    {"NoisyCosine3MHz", kCosineFunction, 50.0, kSignalMHz, kVolts, {1.0, 3.0, 0.0, 0.25, 0.0, 0.0}},
    {"Mixer25MHz5MHz", kMixerFunction, 300.0, kSignalMHz, kVolts, {1.0, 25.0, 1.0, 5.0, 0.0, 0.0}},
    {"Cos35Fs300", kCosineFunction, 300.0, kSignalMHz, kVolts, {1.0, 35.0, 0.0, 0.0, 0.0, 0.0}},
};

// One filter design as the filter designer takes it: frequencies in the unit (normalised to
// 1.0 = fs/2 for Norm, where fs is not used), N taps, bit width index, window and its parameter.
struct FilterSample {
    const char* name;
    int units;
    int type;
    double fs;
    double cutoff;
    double centre;
    double taps;
    int width;
    int window;
    double parameter;
};

const FilterSample kFilters[] = {
    {"bpNormFcp5Fcutp025", kFilterUnitsNorm, kBandPass, 1.0, 0.025, 0.5, 201, kWidthDouble, kHammingWindow, 0.0},
    {"lp20fc2cheby4", kFilterUnitsMHz, kLowPass, 20.0, 2.0, 0.0, 51, kWidthDouble, kChebyshevWindow, 4.0},
    {"hp20fc5cheby3p5", kFilterUnitsMHz, kHighPass, 20.0, 5.0, 0.0, 51, kWidthDouble, kChebyshevWindow, 3.5},
    {"bp50fc3fcntr15", kFilterUnitsMHz, kBandPass, 50.0, 3.0, 15.0, 101, kWidthDouble, kHammingWindow, 0.0},
    {"lp300fc25", kFilterUnitsMHz, kLowPass, 300.0, 25.0, 0.0, 101, widthIndexOfBits(16), kHammingWindow, 0.0},
    {"lpNormfcp333", kFilterUnitsNorm, kLowPass, 1.0, 0.333, 0.0, 101, kWidthDouble, kHammingWindow, 0.0},
};

// One project: kind, filter, the two signals with their sign codes, L, M and the multirate
// filter choice. The Multirate sample takes 300 MHz to 450 MHz
// (L / M = 3 / 2) through lpNormfcp333: a normalised filter passes the rate check, and its cutoff
// 0.333 of the interpolated Nyquist rate 450 MHz is the input's Nyquist rate, 150 MHz.
struct ProjectSample {
    const char* name;
    int kind;
    const char* filter;
    const char* signalOne;
    int signOne;
    const char* signalTwo;
    int signTwo;
    int L;
    int M;
    int filterChoice;
};

const ProjectSample kProjects[] = {
    {"Cos10M3andCos35", kSumAndFilter, "lp300fc25", "Cos10M3Fs300", kSignPlus,
     "Cos35Fs300", kSignPlus, 1, 1, kUserFilter},
    {"multirateUser300to450", kMultirate, "lpNormfcp333", "Cos10M3Fs300", kSignPlus,
     "Cos35Fs300", kSignPlus, 3, 2, kUserFilter},
};

Dictionary signalParameters(const SignalSample& s) {
    Dictionary p = {{keys::kSpFreqUnits, Object::integer(s.freqUnits)},
                    {keys::kSpVoltUnits, Object::integer(s.voltUnits)},
                    {keys::kSpFreqSamp, Object::real(s.fs)},
                    {keys::kSpYStep, Object::real(s.function)}};
    for (std::size_t i = 0; i < s.parm.size(); ++i) p[keys::kSpParms[i]] = Object::real(s.parm[i]);
    return p;
}

Dictionary filterParameters(const FilterSample& f) {
    return {{keys::kFpUnits, Object::integer(f.units)},
            {keys::kFpFilterType, Object::integer(f.type)},
            {keys::kFpFilterWidth, Object::integer(f.width)},
            {keys::kFpWindowType, Object::integer(f.window)},
            {keys::kFpSamplingFreq, Object::real(f.fs)},
            {keys::kFpCutoffFreq, Object::real(f.cutoff)},
            {keys::kFpCenterFreq, Object::real(f.centre)},
            {keys::kFpFilterLength, Object::real(f.taps)},
            {keys::kFpBetaUpsilon, Object::real(f.parameter)}};
}

Dictionary projectParameters(const ProjectSample& p) {
    return {{keys::kModBlockDiagram, Object::integer(p.kind)},
            {keys::kModFilterName, Object::string(p.filter)},
            {keys::kModSigOneName, Object::string(p.signalOne)},
            {keys::kModSigTwoName, Object::string(p.signalTwo)},
            {keys::kModSigOneSign, Object::integer(p.signOne)},
            {keys::kModSigTwoSign, Object::integer(p.signTwo)},
            {keys::kModMultirateL, Object::integer(p.L)},
            {keys::kModMultirateM, Object::integer(p.M)},
            {keys::kModMultirateFilt, Object::integer(p.filterChoice)}};
}

DesignFolder projectFolder(const ProjectSample& p) {
    return p.kind == kMultirate ? DesignFolder::ProjectTwo
                                                 : DesignFolder::ProjectOne;
}

bool fail(const std::string& what) {
    std::cerr << "make_samples: " << what << "\n";
    return false;
}

bool makeSignals(const DesignLibrary& library) {
    for (const SignalSample& s : kSignals) {
        BKLSignalDesignerModel model;
        model.setLibrary(&library);
        model.designSignalWithParameters(signalParameters(s));
        if (!model.validResultsFlag()) return fail(std::string("signal refused: ") + s.name);
        if (!model.saveSignalDesignWithFileName(s.name))
            return fail(std::string("signal not saved: ") + s.name);
    }
    return true;
}

bool makeFilters(const DesignLibrary& library) {
    for (const FilterSample& f : kFilters) {
        BKLFilterDesignerModel model;
        model.setLibrary(&library);
        model.designFilterWithParameters(filterParameters(f));
        if (!model.validResultsFlag()) return fail(std::string("filter refused: ") + f.name);
        if (!model.saveFilterDesignWithFileName(f.name))
            return fail(std::string("filter not saved: ") + f.name);
    }
    return true;
}

// Stands in for the project window: keeps the parameters of an opened project.
class Restored : public BKLProjectWindow {
public:
    void displayNoteField(const std::string&, std::optional<double>, bool) override {}
    void plotTimeWithArray(std::span<const double>) override {}
    void plotFreqWithArray(std::span<const double>) override {}
    void restoreProjectParameters(const Dictionary& p) override { parameters = p; }
    Dictionary parameters;
};

// Saves each project after a run on the sample designs, then opens and runs it again.
bool makeProjects(const DesignLibrary& library) {
    for (const ProjectSample& p : kProjects) {
        BKLProjectModel model;
        model.setLibrary(&library);
        model.designProjectWithParameters(projectParameters(p));
        const auto path = library.designPath(projectFolder(p), p.name);
        if (!model.validResultsFlag() || !model.saveProjectWithFilePath(*path))
            return fail(std::string("project not saved: ") + p.name);

        Restored window;
        BKLProjectModel reopened(&window);
        reopened.setLibrary(&library);
        if (!reopened.openProjectWithFilePath(*path))
            return fail(std::string("project does not open: ") + p.name);
        reopened.designProjectWithParameters(window.parameters);
        if (!reopened.validResultsFlag())
            return fail(std::string("project does not run: ") + p.name);
    }
    return true;
}

// The path of every sample in the library, in the order of the tables.
std::vector<fs::path> sampleFiles(const DesignLibrary& library) {
    std::vector<fs::path> files;
    for (const SignalSample& s : kSignals)
        files.push_back(*library.designPath(DesignFolder::Signal, s.name));
    for (const FilterSample& f : kFilters)
        files.push_back(*library.designPath(DesignFolder::Filter, f.name));
    for (const ProjectSample& p : kProjects)
        files.push_back(*library.designPath(projectFolder(p), p.name));
    return files;
}

bool copyFlat(const DesignLibrary& library, const fs::path& samples) {
    std::error_code ec;
    fs::create_directories(samples, ec);
    for (const fs::path& file : sampleFiles(library)) {
        fs::copy_file(file, samples / file.filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) return fail("cannot copy " + file.string() + ": " + ec.message());
        std::cout << (samples / file.filename()).string() << "\n";
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_samples LIBRARY_DIR [SAMPLES_DIR]\n";
        return 2;
    }
    const DesignLibrary library{fs::path(argv[1])};
    library.create();
    if (!makeSignals(library) || !makeFilters(library) || !makeProjects(library)) return 1;
    if (argc == 3 && !copyFlat(library, argv[2])) return 1;
    return 0;
}
