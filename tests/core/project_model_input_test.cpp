/*
 * Tests what a project run does with signal and filter files that are damaged, out of range or
 * large enough to overflow. Most of the work is one table: each case starts from three good
 * designs, spoils some of them, runs the model and compares the note, the valid flag, the window
 * calls and the arrays. Later tests check that an overflow keeps the previous results, that the
 * sample and tap readers keep order and length, and that the direct file reader agrees with the
 * one that decodes the whole record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include "filter/filter_taps.h"
#include "signal/signal_samples.h"
#include "support/ProjectModelFixture.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The table compares notes as whole strings, so these must match the model's wording to the
// letter.
const std::string kSignalOneNote = "ERROR - The signal design \"one\" cannot be read";
const std::string kSignalTwoNote = "ERROR - The signal design \"two\" cannot be read";
const std::string kFilterNote = "ERROR - The filter design \"h\" cannot be read";

// Writes a design whose record has one field replaced.
bool writeSignalWith(const ProjectLibrary& lib, const std::string& name, const char* key,
                     Object value) {
    // All other fields come from a sound record, so a refusal can only be due to the field
    // replaced.
    BKLSignal r = signalRecord(SignalSpec());
    r.setField(key, std::move(value));
    return writeDesignFile(r, lib.path(DesignFolder::Signal, name));
}

bool writeFilterWith(const ProjectLibrary& lib, const char* key, Object value,
                     FilterSpec design = FilterSpec()) {
    // The field is replaced after the record is built, so the stored length and the coefficient
    // list can be made to disagree.
    BKLFilter r = filterRecord(design);
    r.setField(key, std::move(value));
    return writeDesignFile(r, lib.path(DesignFolder::Filter, "h"));
}

Object samplesWith(std::size_t count, std::size_t at, Object odd) {
    Array list(count, Object::real(2.0));
    // An index equal to count places nothing: samplesWith(100, 100, {}) is 100 plain values of
    // 2.0, which tests the count alone.
    if (at < count) list[at] = std::move(odd);
    return Object::array(std::move(list));
}

Object tapsOf(std::initializer_list<double> values) {
    std::vector<double> v(values);
    return numberList(v);
}

// A signal whose every sample is the value given.
SignalSpec bigSignal(double value) {
    SignalSpec s;
    // Keeps the default number of samples, so the signal passes the length check and only its size
    // in volts is at issue.
    s.samples.assign(s.samples.size(), value);
    return s;
}

struct Case {
    const char* what;
    // Replaces some of the good designs "one", "two" and "h" written before it runs.
    std::function<bool(const ProjectLibrary&)> spoil;
    // The note of a refused run; empty for a run that goes ahead.
    std::string note;
    ProjectRequest request = ProjectRequest();
};

// Both kind 2 and filter choice 1 are set, so the filter is generated from the factors instead of
// being read from h.
ProjectRequest automatic() {
    ProjectRequest r;
    r.kind = 2;
    r.M = 2;
    r.filterChoice = 1;
    return r;
}

}  // namespace

TEST(ProjectModelInput, DesignsReadFromFilesAreCheckedBeforeTheRun) {
    using L = const ProjectLibrary&;
    // The expected notes also fix the order of the checks: where both signals are bad, the note
    // names signal one. Sample counts on either side of 16384 are refused, and so are values that
    // are not finite numbers.
    const Case cases[] = {
        {"signal one missing",
         [](L lib) { return std::filesystem::remove(lib.path(DesignFolder::Signal, "one")); },
         kSignalOneNote},
        {"signal two not an archive",
         [](L lib) {
             // Opening the stream empties the good file first, so nothing of the old design
             // remains after this text.
             std::ofstream(lib.path(DesignFolder::Signal, "two")) << "not a design";
             return true;
         },
         kSignalTwoNote},
        {"a filter file in the signal's place",
         [](L lib) {
             return writeDesignFile(filterRecord(FilterSpec()),
                                    lib.path(DesignFolder::Signal, "one"));
         },
         kSignalOneNote},
        {"100 samples",
         [](L lib) {
             return writeSignalWith(lib, "one", "sampledSignalArray", samplesWith(100, 100, {}));
         },
         kSignalOneNote},
        {"16385 samples",
         [](L lib) {
             return writeSignalWith(lib, "two", "sampledSignalArray",
                                    samplesWith(16385, 16385, {}));
         },
         kSignalTwoNote},
        {"no samples",
         [](L lib) { return writeSignalWith(lib, "one", "sampledSignalArray", Object()); },
         kSignalOneNote},
        {"a NaN sample",
         [](L lib) {
             // The bad value sits at the last index, so a check that stopped early would miss it.
             return writeSignalWith(lib, "one", "sampledSignalArray",
                                    samplesWith(16384, 16383, Object::real(kNaN)));
         },
         kSignalOneNote},
        {"a string among the samples",
         [](L lib) {
             return writeSignalWith(lib, "two", "sampledSignalArray",
                                    samplesWith(16384, 7, Object::string("7")));
         },
         kSignalTwoNote},
        {"an infinite rate",
         [](L lib) { return writeSignalWith(lib, "one", "samplingFreq", Object::real(kInf)); },
         kSignalOneNote},
        {"zero rates (they would match each other)",
         [](L lib) {
             // Two zero rates are equal, so comparing the signals' rates would not catch them;
             // each rate must itself be above zero. Both files are bad and the note names the
             // first one read.
             return writeSignalWith(lib, "one", "samplingFreq", Object::real(0.0)) &&
                    writeSignalWith(lib, "two", "samplingFreq", Object::real(0.0));
         },
         kSignalOneNote},
        {"a negative rate",
         [](L lib) { return writeSignalWith(lib, "two", "samplingFreq", Object::real(-300.0)); },
         kSignalTwoNote},
        {"a rate written as text",
         [](L lib) { return writeSignalWith(lib, "one", "samplingFreq", Object::string("300")); },
         kSignalOneNote},
        {"samples whose sum overflows",
         [](L lib) {
             // Each sample is finite, but 1.7e308 + 1.7e308 is beyond the largest double, about
             // 1.797e308, so checking the files alone would not find this.
             return lib.writeSignal("one", bigSignal(1.7e308)) &&
                    lib.writeSignal("two", bigSignal(1.7e308));
         },
         "ERROR - The samples of \"one\" and \"two\" are too large: the run overflows"},
        {"a difference that overflows",
         [](L lib) {
             return lib.writeSignal("one", bigSignal(1e308)) &&
                    lib.writeSignal("two", bigSignal(-1e308));
         },
         "ERROR - The samples of \"one\" and \"two\" are too large: the run overflows",
         [] {
             // Sign code 1 subtracts signal two: 1e308 - (-1e308) = 2e308 overflows, whereas
             // adding the two would give 0.
             ProjectRequest r;
             r.sign2 = 1;
             return r;
         }()},
        {"taps that make the output overflow",
         [](L lib) {
             // The samples pass and their sum stays finite; only the product with a tap, 1e200 *
             // 1e200 = 1e400, overflows. That is why this note names the filter as well as the
             // signals.
             return lib.writeSignal("one", bigSignal(1e200)) &&
                    lib.writeFilter("h", FilterSpec{{1e200, 1e200}});
         },
         "ERROR - The output of \"h\" overflows: its taps or the samples of \"one\" and "
         "\"two\" are too large"},
        {"a rescale to mV that overflows, with no filter",
         [](L lib) { return lib.writeSignal("one", bigSignal(-1e306)); },
         "ERROR - The samples of \"one\" are too large: the run overflows",
         [] {
             // Signal two is left out, so the note names only one. The step from V to mV
             // multiplies by 1000, and -1e306 * 1000 = -1e309 is out of range although the sample
             // itself is not.
             ProjectRequest r;
             r.kind = 2;
             r.sign2 = 2;
             return r;
         }()},
        {"large amplitudes that stay finite",
         [](L lib) { return lib.writeSignal("one", bigSignal(1e300)); }, ""},
        {"a NaN highest frequency",
         [](L lib) { return writeSignalWith(lib, "two", "maxFreq", Object::real(kNaN)); },
         kSignalTwoNote},
        {"frequency unit 2",
         [](L lib) { return writeSignalWith(lib, "one", "freqUnits", Object::integer(2)); },
         kSignalOneNote},
        {"voltage unit -1",
         [](L lib) { return writeSignalWith(lib, "two", "voltUnits", Object::integer(-1)); },
         kSignalTwoNote},
        {"an unused signal is still read (its voltage unit counts)",
         [](L lib) { return std::filesystem::remove(lib.path(DesignFolder::Signal, "two")); },
         kSignalTwoNote,
         [] {
             // Code 2 leaves signal two out of the sum, yet its file must still be readable
             // because the run uses its voltage unit.
             ProjectRequest r;
             r.sign2 = 2;
             return r;
         }()},
        {"filter missing",
         [](L lib) { return std::filesystem::remove(lib.path(DesignFolder::Filter, "h")); },
         kFilterNote},
        {"filter length 0",
         [](L lib) { return writeFilterWith(lib, "dfFilterLengthN", Object::real(0)); },
         kFilterNote},
        {"filter length 256",
         [](L lib) { return writeFilterWith(lib, "dfFilterLengthN", Object::real(256)); },
         kFilterNote},
        {"filter length 2.5",
         [](L lib) { return writeFilterWith(lib, "dfFilterLengthN", Object::real(2.5)); },
         kFilterNote},
        {"filter length NaN",
         [](L lib) { return writeFilterWith(lib, "dfFilterLengthN", Object::real(kNaN)); },
         kFilterNote},
        {"filter length missing",
         [](L lib) { return writeFilterWith(lib, "dfFilterLengthN", Object()); }, kFilterNote},
        {"fewer coefficients than the length",
         [](L lib) {
             // The length says 3 but there are only two coefficients. The opposite mismatch, a
             // list longer than the length, is accepted further down.
             return writeFilterWith(lib, "dfFilterLengthN", Object::real(3), {{1.0, 2.0}});
         },
         kFilterNote},
        {"an infinite tap",
         [](L lib) {
             // The record keeps the length 2 of its design, so the infinite second tap lies within
             // the part that is used.
             return writeFilterWith(lib, "filterPrecisionCoefficients", tapsOf({1.0, kInf}),
                                    {{1.0, 2.0}});
         },
         kFilterNote},
        {"a KHz filter without a finite rate",
         [](L lib) {
             FilterSpec f;
             // With this unit the filter's own rate matters to the run, so NaN is refused. The
             // next case stores the same NaN in a filter with the default unit and expects it to
             // be ignored.
             f.unitsType = 1;
             return writeFilterWith(lib, "dfThetaSamplingFreq", Object::real(kNaN), f);
         },
         kFilterNote},
        {"a normalised filter's rate plays no part",
         [](L lib) { return writeFilterWith(lib, "dfThetaSamplingFreq", Object::real(kNaN)); }, ""},
        {"an integer length, and a list longer than it",
         [](L lib) {
             // Only the first two taps count; 7.0 lies past the length and is left unused. The
             // length may be stored as an integer as well as a real number.
             return writeFilterWith(lib, "dfFilterLengthN", Object::integer(2), {{0.5, 0.5, 7.0}});
         },
         ""},
        {"255 taps",
         [](L lib) {
             FilterSpec f;
             // 255 is the longest filter accepted, as the length 256 above is refused.
             f.taps.assign(255, 0.01);
             return lib.writeFilter("h", f);
         },
         ""},
        {"the automatic filter does not read the user filter",
         [](L lib) { return std::filesystem::remove(lib.path(DesignFolder::Filter, "h")); }, "",
         automatic()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectLibrary lib;
        ASSERT_TRUE(lib.writeSignal("one", SignalSpec()));
        ASSERT_TRUE(lib.writeSignal("two", SignalSpec()));
        ASSERT_TRUE(lib.writeFilter("h", FilterSpec()));
        // The good designs have to be written first: a case may delete or overwrite them, and the
        // ones it leaves alone must still be there for the run.
        ASSERT_TRUE(c.spoil(lib));
        lib.model.designProjectWithParameters(c.request.parameters());
        EXPECT_EQ(lib.window.lastNote(), c.note);
        EXPECT_EQ(lib.model.validResultsFlag(), c.note.empty());
        // A run that goes ahead reports to the window exactly once; a refused one must not report
        // at all.
        EXPECT_EQ(lib.window.times.size(), c.note.empty() ? 1u : 0u);
        // This holds for refused runs too: an overflow that is detected must not leave infinities
        // or NaNs in the arrays.
        for (const auto* array : {&lib.model.timeDomainArray(), &lib.model.freqDomainArray()}) {
            EXPECT_TRUE(std::all_of(array->begin(), array->end(),
                                    [](double v) { return std::isfinite(v); }));
        }
    }
}

TEST(ProjectModelInput, AnOverflowingRunKeepsThePreviousResults) {
    ProjectLibrary lib;
    ASSERT_TRUE(lib.writeSignal("one", SignalSpec()));
    ASSERT_TRUE(lib.writeSignal("two", SignalSpec()));
    ASSERT_TRUE(lib.writeFilter("h", FilterSpec()));
    lib.model.designProjectWithParameters(ProjectRequest().parameters());
    ASSERT_TRUE(lib.model.validResultsFlag());
    // This has to be a copy. A reference would follow the model's array, and the later comparison
    // would hold whatever the second run did.
    const std::vector<double> time = lib.model.timeDomainArray();
    // The names stay the same and only the files change, so the second run gets an identical
    // request and must read the designs again to overflow.
    ASSERT_TRUE(lib.writeSignal("one", bigSignal(1.7e308)));
    ASSERT_TRUE(lib.writeSignal("two", bigSignal(1.7e308)));
    lib.model.designProjectWithParameters(ProjectRequest().parameters());
    EXPECT_FALSE(lib.model.validResultsFlag());
    EXPECT_EQ(lib.model.timeDomainArray(), time);
    // The single report is the one from the first run; the refused run adds none.
    EXPECT_EQ(lib.window.times.size(), 1u);
}

TEST(ProjectModelInput, SampleAndTapReadersAnswerTheValuesInOrder) {
    SignalSpec s;
    // Every sample is different and exactly representable, so a reader that reorders, drops or
    // rounds values fails the comparison.
    for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = static_cast<double>(i) - 3.5;
    const auto samples = signalSamples(signalRecord(s));
    ASSERT_TRUE(samples.has_value());
    EXPECT_EQ(*samples, s.samples);

    BKLFilter f = filterRecord({{0.25, -0.5, 0.125, 9.0}});
    // The record holds four coefficients; cutting the length to 3 must drop the 9.0 from the taps.
    f.setDfFilterLengthN(Object::real(3.0));
    EXPECT_EQ(filterLength(f), 3u);
    EXPECT_EQ(filterTaps(f), (std::vector<double>{0.25, -0.5, 0.125}));
}

TEST(ProjectModelInput, ASignalFileReadForARunGivesWhatItsRecordGives) {
    // The run's reader takes the samples straight from the file: for sound files and spoilt ones
    // alike it answers what the record read whole answers.
    struct Case {
        const char* what;
        const char* key;
        Object value;
    };
    // Covers both outcomes: the first two cases are sound, one with an unrelated field replaced
    // and one with an integer among the reals, and the others each break a rule that both readers
    // must enforce.
    const Case cases[] = {
        {"a sound file", "parm1", Object::real(0.5)},
        {"whole numbers among the samples", "sampledSignalArray",
         samplesWith(16384, 9, Object::integer(-3))},
        {"a string among the samples", "sampledSignalArray",
         samplesWith(16384, 7, Object::string("7"))},
        {"an infinite sample", "sampledSignalArray", samplesWith(16384, 0, Object::real(kInf))},
        {"16383 samples", "sampledSignalArray", samplesWith(16383, 16383, {})},
        {"no samples", "sampledSignalArray", Object()},
        {"samples in a number's place", "sampledSignalArray", Object::real(1.0)},
        {"a voltage unit off its list", "voltUnits", Object::integer(2)},
    };
    // One library serves all the cases, as each writes the whole file again and leaves nothing
    // from the case before.
    ProjectLibrary lib;
    const auto path = lib.path(DesignFolder::Signal, "one");
    for (const Case& c : cases) {
        ASSERT_TRUE(writeSignalWith(lib, "one", c.key, c.value)) << c.what;
        const auto lean = readSignalInput(path);
        const auto whole = signalInput(readDesignFile<BKLSignal>(path));
        // Agreement on refusal comes first: if only one reader accepted the file, there would be
        // no second value to compare.
        ASSERT_EQ(lean.has_value(), whole.has_value()) << c.what;
        // Both readers refused the file, so nothing is left to compare.
        if (!lean) continue;
        EXPECT_EQ(lean->samples, whole->samples) << c.what;
        // Compares the remaining fields exactly; both readers take them from the same stored
        // values, so no tolerance is needed.
        EXPECT_EQ(std::tie(lean->samplingFreq, lean->maxFreq, lean->freqUnits, lean->voltUnits),
                  std::tie(whole->samplingFreq, whole->maxFreq, whole->freqUnits, whole->voltUnits))
            << c.what;
    }
    // A file that does not exist gives an empty result, just as a spoilt one does.
    EXPECT_FALSE(readSignalInput(lib.path(DesignFolder::Signal, "missing")));
}
