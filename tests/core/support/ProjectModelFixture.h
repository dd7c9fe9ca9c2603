#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "filter/BKLFilter.h"
#include "platform/DesignLibrary.h"
#include "platform/note_format.h"
#include "project/BKLProjectModel.h"
#include "project/BKLProjectWindow.h"
#include "project/project_keys.h"
#include "signal/BKLSignal.h"
#include "support/TempDir.h"

namespace tavrin::test {

// Stands in for the project window: keeps every message the model sends.
class ProjectWindowRecorder : public BKLProjectWindow {
public:
    void displayNoteField(const std::string& text, std::optional<double> value,
                          bool flag) override {
        notes.push_back(formatNote(text, value, flag));
    }
    void plotTimeWithArray(std::span<const double> a) override {
        times.emplace_back(a.begin(), a.end());
    }
    void plotFreqWithArray(std::span<const double> a) override {
        freqs.emplace_back(a.begin(), a.end());
    }
    void restoreProjectParameters(const Dictionary& p) override { restored.push_back(p); }

    std::string lastNote() const { return notes.empty() ? std::string("(none)") : notes.back(); }

    std::vector<std::string> notes;
    std::vector<std::vector<double>> times;
    std::vector<std::vector<double>> freqs;
    std::vector<Dictionary> restored;
};

inline Object numberList(std::span<const double> values) {
    Array list;
    for (double v : values) list.push_back(Object::real(v));
    return Object::array(std::move(list));
}

// A signal design as the project model reads it.
struct SignalSpec {
    std::vector<double> samples = std::vector<double>(16384, 2.0);
    double samplingFreq = 300.0;
    int freqUnits = 0;  // 0 MHz, 1 KHz
    int voltUnits = 0;  // 0 V, 1 mV
    double maxFreq = 10.0;
};

// A filter design as the project model reads it.
struct FilterSpec {
    std::vector<double> taps = {1.0};
    int unitsType = 0;  // 0 Norm, 1 KHz, 2 MHz
    double samplingFreq = 300.0;
};

inline BKLSignal signalRecord(const SignalSpec& s) {
    BKLSignal r;
    r.setSamplingFreq(Object::real(s.samplingFreq));
    r.setYStepIndex(Object::real(0.0));
    r.setFreqUnits(Object::integer(s.freqUnits));
    r.setVoltUnits(Object::integer(s.voltUnits));
    r.setMaxFreq(Object::real(s.maxFreq));
    r.setSampledSignalArray(numberList(s.samples));
    return r;
}

inline BKLFilter filterRecord(const FilterSpec& f) {
    BKLFilter r;
    r.setUnitsType(Object::integer(f.unitsType));
    r.setDfThetaSamplingFreq(Object::real(f.samplingFreq));
    r.setDfFilterLengthN(Object::real(static_cast<double>(f.taps.size())));
    r.setFilterPrecisionCoefficients(numberList(f.taps));
    return r;
}

// The bytes of the numbers, as a key that tells designs apart.
inline std::string bytesOf(std::span<const double> values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size_bytes());
}
inline std::string keyOf(const SignalSpec& s) {
    const double fields[] = {s.samplingFreq, double(s.freqUnits), double(s.voltUnits), s.maxFreq};
    return "signal" + bytesOf(fields) + bytesOf(s.samples);
}
inline std::string keyOf(const FilterSpec& f) {
    const double fields[] = {double(f.unitsType), f.samplingFreq};
    return "filter" + bytesOf(fields) + bytesOf(f.taps);
}

// Writes each distinct design once per test program and copies that file for every later
// request: writing a 16384-sample archive is the slow part of these tests.
inline bool writeCached(const std::string& key, const DesignRecord& record,
                        const std::filesystem::path& path) {
    static TempDir cache;
    static std::map<std::string, std::filesystem::path> written;
    auto it = written.find(key);
    if (it == written.end()) {
        const auto file = cache.path() / (std::to_string(written.size()) + ".archive");
        if (!writeDesignFile(record, file)) return false;
        it = written.emplace(key, file).first;
    }
    std::error_code ec;
    std::filesystem::copy_file(it->second, path, std::filesystem::copy_options::overwrite_existing,
                               ec);
    return !ec;
}

// A fresh design library in a temporary folder, with a model and a recorder wired to it.
class ProjectLibrary {
public:
    ProjectLibrary() : library(dir.path() / "Tavrin"), model(&window) {
        library.create();
        model.setLibrary(&library);
    }

    std::filesystem::path path(DesignFolder folder, const std::string& name) const {
        return *library.designPath(folder, name);
    }
    bool writeSignal(const std::string& name, const SignalSpec& s) const {
        return writeCached(keyOf(s), signalRecord(s), path(DesignFolder::Signal, name));
    }
    bool writeFilter(const std::string& name, const FilterSpec& f) const {
        return writeCached(keyOf(f), filterRecord(f), path(DesignFolder::Filter, name));
    }

    TempDir dir;
    DesignLibrary library;
    ProjectWindowRecorder window;
    BKLProjectModel model;
};

// The nine project parameters; names "one", "two" and "h" unless given.
struct ProjectRequest {
    int kind = 1;
    int sign1 = 0;
    int sign2 = 0;
    int L = 1;
    int M = 1;
    int filterChoice = 0;
    std::string filter = "h";
    std::string one = "one";
    std::string two = "two";

    Dictionary parameters() const {
        return {{keys::kModBlockDiagram, Object::integer(kind)},
                {keys::kModFilterName, Object::string(filter)},
                {keys::kModSigOneName, Object::string(one)},
                {keys::kModSigTwoName, Object::string(two)},
                {keys::kModSigOneSign, Object::integer(sign1)},
                {keys::kModSigTwoSign, Object::integer(sign2)},
                {keys::kModMultirateL, Object::integer(L)},
                {keys::kModMultirateM, Object::integer(M)},
                {keys::kModMultirateFilt, Object::integer(filterChoice)}};
    }
};

}  // namespace tavrin::test
