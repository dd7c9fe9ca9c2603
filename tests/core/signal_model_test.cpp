/*
 * Feeds parameter dictionaries to the signal designer model and checks what comes back through its
 * window: the notes, the plot arrays and the order of the messages. A request is built by a
 * helper, passed in by a fixture that first empties the message log, and recorded by a window
 * double that copies whatever it is handed. Tables of cases cover refusals, accepted limits and
 * the rate advice. The remaining tests look at the array layout, the state kept after a refusal,
 * fresh noise, malformed dictionaries and extreme but valid numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/note_format.h"
#include "signal/BKLSignalDesignerModel.h"
#include "signal/signal_keys.h"
#include "signal/spectrum.h"

using namespace tavrin;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Finite, so it passes a finiteness test, yet adding it to itself or scaling it up overflows to
// infinity.
constexpr double kLargest = std::numeric_limits<double>::max();

// Stands in for the designer window: the note line as it would read, the plot arrays it was
// handed, and every message in order.
class Recorder : public BKLSignalDesignerWindow {
public:
    // The note is kept as formatted text, so the tests compare the words and the printed value
    // together. Clearing the field arrives here too and leaves the bare entry "note:" in the log.
    void displayNoteField(const std::string& text, std::optional<double> value,
                          bool flag) override {
        note = formatNote(text, value, flag);
        log.push_back("note:" + note);
    }
    // The values are copied, so the record stays comparable whatever the model later does with its
    // own arrays.
    void plotTimeWithArray(std::span<const double> array) override {
        time.assign(array.begin(), array.end());
        log.push_back("time");
    }
    void plotFreqWithArray(std::span<const double> array) override {
        freq.assign(array.begin(), array.end());
        log.push_back("freq");
    }
    void restoreSignalParameters(const Dictionary&) override { log.push_back("restore"); }

    std::string note;
    std::vector<double> time, freq;
    std::vector<std::string> log;
};

using Parms = std::array<double, 6>;

// Builds a request of exactly ten entries: four named settings and six parameters. The model
// refuses nine or eleven, so a new key here would turn every request in these tests into a
// malformed one. The function index travels under the y step key.
Dictionary request(double function, double fs, Parms parm, int freqUnits = 0, int voltUnits = 0) {
    Dictionary d = {{keys::kSpFreqUnits, Object::integer(freqUnits)},
                    {keys::kSpVoltUnits, Object::integer(voltUnits)},
                    {keys::kSpFreqSamp, Object::real(fs)},
                    {keys::kSpYStep, Object::real(function)}};
    // Position i in the array is parameter i + 1 of the model: p[1] is read back as parm2().
    for (std::size_t i = 0; i < parm.size(); ++i) d[keys::kSpParms[i]] = Object::real(parm[i]);
    return d;
}

struct Fixture {
    // Declared before the model, which takes its address: members are built in this order and
    // destroyed in reverse, so the window outlives the model that points to it.
    Recorder window;
    BKLSignalDesignerModel model{&window};
    // Only the log is emptied. The note and the plot arrays stay from the previous design until
    // the model sends new ones.
    void design(const Dictionary& parameters) {
        window.log.clear();
        model.designSignalWithParameters(parameters);
    }
};

// NaN is unequal to itself, so a plain comparison would fail on the rows that pass NaN in and
// expect it back.
bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// True for an empty array as well, so a caller must first know that a plot was delivered.
bool allFinite(const std::vector<double>& x) {
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

// Each row names the note of the first test it must fail, which pins the order of the tests as
// well as their limits. The number in a note is derived from the rate: fs = 100 gives the
// frequency bound 100 / 2 = 50.000, and fs = 1 gives the longest rectangle 16384 / 1 = 16384.000.
TEST(SignalDesignerModel, RefusesEachValueOutsideItsRangeWithItsNote) {
    struct Case {
        double function;
        double fs;
        Parms p;
        const char* note;
    };
    const Case cases[] = {
        // The first test of every routine, for each function.
        {0, 0, {1, 1, 0, 0, 0, 0}, "VALID RANGE: f samp > 0"},
        {1, -1, {1, 1, 1, 1, 0, 0}, "VALID RANGE: f samp > 0"},
        {2, kNaN, {1, 1, 0, 1, 0, 0}, "VALID RANGE: f samp > 0"},
        {5, kInf, {1, 1, 0, 1, 0, 0}, "VALID RANGE: f samp > 0"},
        {6, 0, {1, 0, 0, 0, 0, 0}, "VALID RANGE: f samp > 0"},
        {7, -0.5, {1, 1, 1, 1, 0, 0}, "VALID RANGE: f samp > 0"},
        {8, 0, {1, 1, 0, 0, 0, 0}, "VALID RANGE: f samp > 0"},
        {10, -kInf, {1, 0, 0, 0, 0, 0}, "VALID RANGE: f samp > 0"},
        // Single tones: A, then fa, then the bound fs / 2 (two blanks before it), then sigma.
        {0, 100, {0, 10, 0, 0, 0, 0}, "VALID RANGE: |A| > 0"},
        {3, 100, {1, 0, 0, 0, 0, 0}, "VALID RANGE: fₐ > 0"},
        {0, 100, {1, 50, 0, 0, 0, 0}, "VALID RANGE: fₐ <  50.000"},
        {0, 100, {1, 60, 0, 0, 0, 0}, "VALID RANGE: fₐ <  50.000"},
        {3, 100, {1, 10, 0, -0.1, 0, 0}, "VALID RANGE: σ ≥ 0"},
        // Two tones: the sum of the amplitudes, then either frequency.
        {4, 100, {1, 10, -1, 20, 0, 0}, "VALID RANGE: |A| > 0"},
        {1, 100, {1, 10, 1, 0, 0, 0}, "VALID RANGE: fₐ > 0"},
        {4, 100, {1, 60, 1, 20, 0, 0}, "VALID RANGE: fₐ <  50.000"},
        {1, 100, {1, 10, 1, 20, -1, 0}, "VALID RANGE: σ ≥ 0"},
        // Sums: M * fa against fs / 2 with M as entered.
        {2, 100, {1, 10, 0, 5, 0, 0}, "VALID RANGE: M * fₐ <  50.000"},
        {5, 100, {1, 50, 0, 0.5, 0, 0}, "VALID RANGE: fₐ <  50.000"},
        {5, 100, {1, 10, 0, 2, -2, 0}, "VALID RANGE: σ ≥ 0"},
        // Mixer: either amplitude, then the sum of the frequencies.
        {7, 100, {1, 30, 0, 20, 0, 0}, "VALID RANGE: |A| > 0"},
        {7, 100, {1, 30, 1, 20, 0, 0}, "VALID RANGE: fₐ₁ + fₐ₂ <  50.000"},
        {7, 100, {1, 30, 1, -1, 0, 0}, "VALID RANGE: fₐ > 0"},
        // Rectangle: 0 < tau <= 16384 / fs.
        {8, 1, {1, 16384.5, 0, 0, 0, 0}, "VALID RANGE: 0 < τ ≤  16384.000"},
        {8, 1, {1, 0, 0, 0, 0, 0}, "VALID RANGE: 0 < τ ≤  16384.000"},
        {8, 1, {1, -1, 0, 0, 0, 0}, "VALID RANGE: 0 < τ ≤  16384.000"},
        {8, 4, {0, 1, 0, 0, 0, 0}, "VALID RANGE: |A| > 0"},
        {8, 4, {1, 1, -1, 0, 0, 0}, "VALID RANGE: σ ≥ 0"},
        // Noise alone needs sigma > 0; the sincs need beta != 0.
        {6, 100, {0, 2, 0, 0, 0, 0}, "VALID RANGE: σ > 0"},
        {9, 100, {0, 0, 0, 0, 0, 0}, "VALID RANGE: |β| > 0"},
        {10, 100, {1, -0.5, 0, 0, 0, 0}, "VALID RANGE: σ ≥ 0"},
        // A number that is not finite is refused by the test of its own field.
        {0, 100, {kNaN, 10, 0, 0, 0, 0}, "VALID RANGE: |A| > 0"},
        {0, 100, {1, kNaN, 0, 0, 0, 0}, "VALID RANGE: fₐ > 0"},
        {0, 100, {1, kInf, 0, 0, 0, 0}, "VALID RANGE: fₐ <  50.000"},
        {0, 100, {1, 10, kInf, 0, 0, 0}, "VALID RANGE: |ϕ| < ∞"},
        {0, 100, {1, 10, 0, kInf, 0, 0}, "VALID RANGE: σ ≥ 0"},
        {3, 100, {1, 10, 0, 0, kNaN, 0}, "VALID RANGE: |μ| < ∞"},
        {1, 100, {kInf, 10, -kInf, 20, 0, 0}, "VALID RANGE: |A| > 0"},
        {4, 100, {1, 10, kNaN, 20, 0, 0}, "VALID RANGE: |A| > 0"},
        {4, 100, {1, 10, 1, kNaN, 0, 0}, "VALID RANGE: fₐ > 0"},
        {1, 100, {1, 10, 1, 20, 0, -kInf}, "VALID RANGE: |μ| < ∞"},
        {2, 100, {1, 10, kNaN, 2, 0, 0}, "VALID RANGE: |ϕ| < ∞"},
        {2, 100, {1, 10, 0, kNaN, 0, 0}, "VALID RANGE: M * fₐ <  50.000"},
        {5, 100, {1, 10, 0, -kInf, 0, 0}, "VALID RANGE: M * fₐ <  50.000"},
        {5, 100, {1, 10, 0, 2, kNaN, 0}, "VALID RANGE: σ ≥ 0"},
        {2, 100, {1, 10, 0, 2, 0, kInf}, "VALID RANGE: |μ| < ∞"},
        {7, 100, {1, kInf, 1, 10, 0, 0}, "VALID RANGE: fₐ₁ + fₐ₂ <  50.000"},
        {7, 100, {1, 10, 1, 10, 0, kNaN}, "VALID RANGE: |μ| < ∞"},
        {8, 1, {1, kNaN, 0, 0, 0, 0}, "VALID RANGE: 0 < τ ≤  16384.000"},
        {8, 1, {1, 1, 0, kInf, 0, 0}, "VALID RANGE: |μ| < ∞"},
        {6, 100, {kInf, 2, 0, 0, 0, 0}, "VALID RANGE: σ > 0"},
        {6, 100, {1, kNaN, 0, 0, 0, 0}, "VALID RANGE: |μ| < ∞"},
        {9, 100, {-kInf, 0, 0, 0, 0, 0}, "VALID RANGE: |β| > 0"},
        {10, 100, {1, 0, kInf, 0, 0, 0}, "VALID RANGE: |μ| < ∞"},
    };
    for (const Case& c : cases) {
        // A new model for each row, so the cleared flag and the empty arrays below cannot be
        // hidden by an earlier successful design.
        Fixture f;
        f.design(request(c.function, c.fs, c.p));
        const std::string context = "function " + std::to_string(c.function) + ", " + c.note;
        EXPECT_EQ(f.window.note, c.note) << context;
        EXPECT_EQ(f.window.log.size(), 2u) << context;  // cleared, then the refusal
        EXPECT_FALSE(f.model.validResultsFlag()) << context;
        EXPECT_TRUE(f.model.timeDomainArray().empty()) << context;
        EXPECT_TRUE(f.window.time.empty()) << context;
        // The request fields keep the refused values all the same.
        EXPECT_TRUE(sameNumber(f.model.parm2(), c.p[1])) << context;
        EXPECT_TRUE(sameNumber(f.model.samplingFreq(), c.fs)) << context;
    }
}

// The last column is the highest frequency the model should report. For two tones it is the larger
// one, for a sum M * fa (4.9 * 10 = 49, and -7 * 10 = -70 with a negative M), for the mixer fa1 +
// fa2 (29.9 + 20 = 49.9), for the rectangle 1 / tau, and 1 for functions 6, 9 and 10.
TEST(SignalDesignerModel, AcceptsTheEdgesOfEachRange) {
    struct Case {
        double function;
        double fs;
        Parms p;
        double fMax;
    };
    const Case cases[] = {
        {0, 100, {1, 49.9, 0, 0, 0, 0}, 49.9},
        {0, 100, {-2, 10, 1e300, 0, -1e300, 0}, 10},  // phase and mean are not bounded
        {4, 100, {0, 10, 1, 20, 0, 0}, 20},           // one amplitude of zero
        {1, 100, {1, 49, -0.5, 0.1, 0, 0}, 49},
        {2, 100, {1, 10, 0, 4.9, 0, 0}, 49},
        {5, 100, {1, 10, 0, 0.5, 0, 0}, 5},
        {5, 100, {1, 10, 0, -7, 0, 0}, -70},  // M is not bounded below
        {7, 100, {1, 29.9, -1, 20, 0, 0}, 49.9},
        {8, 1, {1, 16384, 0, 0, 0, 0}, 1.0 / 16384},
        {6, 100, {1e-9, 0, 0, 0, 0, 0}, 1},
        {9, 100, {-1, 0, 0, 0, 0, 0}, 1},
        {10, 100, {1e6, 0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.design(request(c.function, c.fs, c.p));
        EXPECT_TRUE(f.model.validResultsFlag()) << c.function << ": " << f.window.note;
        EXPECT_DOUBLE_EQ(f.model.max_freq(), c.fMax) << c.function;
        // Both arrays start with 8 header numbers: 8 + 16384 samples make 16392, and 8 + 8192 bins
        // make 8200.
        EXPECT_EQ(f.window.time.size(), 16392u) << c.function;
        EXPECT_EQ(f.window.freq.size(), 8200u) << c.function;
    }
    // The rectangle as long as the record fills it.
    Fixture f;
    // At fs = 1 a tau of 16384 spans all 16384 samples. Sigma and mu are 0, so each sample must
    // equal the amplitude exactly, the last one included.
    f.design(request(8, 1, {0.25, 16384, 0, 0, 0, 0}));
    for (double v : f.model.sampledSignal()) ASSERT_EQ(v, 0.25);
}

TEST(SignalDesignerModel, AdvisesARateOfTenTimesTheHighestFrequency) {
    struct Case {
        double function;
        Parms p;
        const char* note;
    };
    const Case cases[] = {
        {0, {1, 20, 0, 0, 0, 0}, "OPTIMAL RATE: f samp ≥ 10 fₐ"},
        {0, {1, 10, 0, 0, 0, 0}, ""},  // fs / f_max exactly 10
        {2, {1, 4, 0, 2.6, 0, 0}, "OPTIMAL RATE: f samp ≥ 10 fₐ"},
        {2, {1, 4, 0, 2.4, 0, 0}, ""},
        {8, {1, 0.005, 0, 0, 0, 0}, "OPTIMAL RATE: f samp ≥ 10 fₐ"},  // tau = 0.5 / fs
        {8, {1, 1, 0, 0, 0, 0}, ""},
        {6, {1, 0, 0, 0, 0, 0}, ""},
        {5, {1, 4, 0, 0, 0, 0}, ""},  // no harmonic: f_max = 0
    };
    for (const Case& c : cases) {
        Fixture f;
        f.design(request(c.function, 100, c.p));
        EXPECT_TRUE(f.model.validResultsFlag()) << c.function;
        EXPECT_EQ(f.window.note, c.note) << c.function << " " << c.p[1];
        // Cleared first; the advisory comes after the design, before the plots.
        const std::vector<std::string> expected = {"note:", std::string("note:") + c.note, "time",
                                                   "freq"};
        // Without advice an empty note is still sent, so the log has four entries in both cases.
        EXPECT_EQ(f.window.log, expected) << c.function;
    }
}

TEST(SignalDesignerModel, PlotArraysCarryTheirHeadersAndTheRecord) {
    Fixture f;
    // Noise is switched on here, so the samples cannot be predicted from the request. The expected
    // extremes and spectrum below are therefore worked out from the samples the model stored.
    f.design(request(0, 100, {1.5, 20, 0.3, 0.1, 0.2, 0}, 1, 1));
    const BKLSignalDesignerModel& m = f.model;
    ASSERT_EQ(m.timeDomainArray().size(), 16392u);
    ASSERT_EQ(m.freqDomainArray().size(), 8200u);
    EXPECT_EQ(f.window.time, m.timeDomainArray());
    EXPECT_EQ(f.window.freq, m.freqDomainArray());

    const std::span<const double> samples = m.sampledSignal();
    ASSERT_EQ(samples.size(), 16384u);
    const double largest = *std::max_element(samples.begin(), samples.end());
    const double smallest = *std::min_element(samples.begin(), samples.end());
    // Header order: the rate, the highest frequency, the two unit indices, the largest and the
    // smallest sample, then two zeros. The record itself starts at index 8.
    const std::vector<double> timeHeader = {100, 20, 1, 1, largest, smallest, 0, 0};
    EXPECT_EQ(std::vector<double>(m.timeDomainArray().begin(), m.timeDomainArray().begin() + 8),
              timeHeader);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), m.timeDomainArray().begin() + 8));
    EXPECT_EQ(m.max_amplitude(), largest);
    EXPECT_EQ(m.min_amplitude(), smallest);
    EXPECT_EQ(m.max_freq(), 20.0);

    // The spectrum of the stored samples: bins 0 .. 8191 in the body, the extremes of all 16384
    // bins in the header.
    std::vector<double> spectrum(16384);
    double high = 0.0, low = 0.0;
    // The same routine on the same samples must give the same bits, which is why the comparisons
    // below are exact.
    magSpectrum(samples, high, low, spectrum);
    const std::vector<double> freqHeader = {100, 20, 1, 1, high, low, 0, 0};
    EXPECT_EQ(std::vector<double>(m.freqDomainArray().begin(), m.freqDomainArray().begin() + 8),
              freqHeader);
    EXPECT_TRUE(
        std::equal(spectrum.begin(), spectrum.begin() + 8192, m.freqDomainArray().begin() + 8));
    // 20 / 100 * 16384 = 3276.8 lies between two bins, so the nearest bin, 3277, shows about 0.935
    // * 0.75 = 0.70 and not the full 0.75.
    EXPECT_GT(high, 0.7);  // the tone's half amplitude, near bin 20 / 100 * 16384
}

TEST(SignalDesignerModel, RefusedRequestKeepsTheEarlierDesign) {
    Fixture f;
    const Dictionary good = request(3, 100, {1, 5, 0, 0.1, 0, 0}, 1, 0);
    f.design(good);
    // Copies, not references: they must keep the first design while the model handles the second
    // request.
    const std::vector<double> time = f.model.timeDomainArray();
    const std::vector<double> freq = f.model.freqDomainArray();
    const double maxFreq = f.model.max_freq();

    // 70 is above the bound of 50. The units are also swapped against the good request, so the
    // request fields and the designed ones differ in each value checked below.
    f.design(request(3, 100, {1, 70, 0, 0.1, 0, 0}, 0, 1));
    EXPECT_EQ(f.window.note, "VALID RANGE: fₐ <  50.000");
    // The cleared note and the refusal only: the window is not sent the old plots again.
    EXPECT_EQ(f.window.log.size(), 2u);
    EXPECT_TRUE(f.model.validResultsFlag());
    EXPECT_EQ(f.model.timeDomainArray(), time);
    EXPECT_EQ(f.model.freqDomainArray(), freq);
    EXPECT_EQ(f.model.max_freq(), maxFreq);
    // The request fields hold the refused request; the designed ones the run behind the samples.
    EXPECT_EQ(f.model.parm2(), 70.0);
    EXPECT_EQ(f.model.freqUnits(), Object::integer(0));
    EXPECT_EQ(f.model.voltUnits(), Object::integer(1));
    EXPECT_EQ(f.model.designedParameters().parm[1], 5.0);
    EXPECT_EQ(f.model.designedParameters().freqUnits, Object::integer(1));
    EXPECT_EQ(f.model.designedParameters().yStepIndex, Object::real(3));
}

TEST(SignalDesignerModel, EveryDesignDrawsFreshNoise) {
    Fixture f;
    const Dictionary parameters = request(0, 100, {1, 5, 0, 0.1, 0, 0});
    f.design(parameters);
    // The first record is copied out before the second design takes its place in the model.
    const std::vector<double> first(f.model.sampledSignal().begin(), f.model.sampledSignal().end());
    f.design(parameters);
    const std::span<const double> second = f.model.sampledSignal();
    std::size_t same = 0;
    // The tone is identical in both runs, so two samples agree only where the noise happens to
    // agree. A few chance matches are tolerated.
    for (std::size_t n = 0; n < first.size(); ++n) same += first[n] == second[n];
    EXPECT_LT(same, 10u);
}

// Two degrees of silence are told apart. A wrong number of entries or a unit that is not finite
// leaves the log empty, so it is caught before the note is cleared. An unknown function index is
// caught later, after the clearing but without a refusal note.
TEST(SignalDesignerModel, MalformedRequestsAreRefusedSilently) {
    Fixture f;
    Dictionary nine = request(0, 100, {1, 5, 0, 0, 0, 0});
    nine.erase(keys::kSpParm6);
    f.design(nine);
    EXPECT_TRUE(f.window.log.empty());
    EXPECT_EQ(f.model.parm1(), 1.0);  // stored before the count is looked at

    Dictionary eleven = request(0, 100, {1, 5, 0, 0, 0, 0});
    eleven["EXTRA"] = Object::integer(1);
    f.design(eleven);
    EXPECT_TRUE(f.window.log.empty());

    // 11 and -1 lie just outside the indices 0 to 10. NaN and 1e300 have no int value, and
    // converting them would be undefined, so the range has to be settled on the double.
    for (double function : {11.0, -1.0, kNaN, 1e300}) {
        f.design(request(function, 100, {1, 5, 0, 0, 0, 0}));
        EXPECT_EQ(f.window.log, std::vector<std::string>{"note:"}) << function;
    }
    // Unit indices go into the plot arrays: one that is not finite makes the request malformed.
    Dictionary units = request(0, 100, {1, 5, 0, 0, 0, 0});
    units[keys::kSpFreqUnits] = Object::real(kNaN);
    f.design(units);
    EXPECT_TRUE(f.window.log.empty());
    // None of the requests so far has produced a design in this model, so the flag must still be
    // down.
    EXPECT_FALSE(f.model.validResultsFlag());

    // The index is read as a whole number: 2.7 is the cosine sum, an integer object serves too.
    f.design(request(2.7, 100, {1, 4, 0, 3, 0, 0}));
    // 3 * 4 = 12 can only come from the sum. Rounding 2.7 up to function 3, a single tone, would
    // give 4.
    EXPECT_DOUBLE_EQ(f.model.max_freq(), 12.0);
    Dictionary integer = request(0, 100, {1, 5, 0, 0, 0, 0});
    integer[keys::kSpYStep] = Object::integer(6);
    f.design(integer);
    // Function 6 reports 1, while the tone of function 0 would report its fa of 5.
    EXPECT_DOUBLE_EQ(f.model.max_freq(), 1.0);
}

TEST(SignalDesignerModel, ExtremeValidRequestsGiveFinitePlots) {
    // M * fa < fs / 2 bounds M only with fa; the sincs' beta has no upper bound at all.
    struct Case {
        double function;
        double fs;
        Parms p;
    };
    const Case cases[] = {
        {2, 100, {1, 1e-9, 0.5, 4.9e10, 0.1, 0}},
        {5, 1, {kLargest, 1e-300, 0, 4.9e299, 0, 0}},
        {2, 1e-310, {1e300, 1e-312, 1, 49, kLargest, kLargest}},
        {1, 1e300, {kLargest, 1e299, kLargest, 4e299, 1e300, kLargest}},
        {7, 1, {kLargest, 0.2, kLargest, 0.2, kLargest, -kLargest}},
        {8, 1e-310, {kLargest, 1e-320, kLargest, kLargest, 0, 0}},
        {9, 1, {kLargest, 0, 0, 0, 0, 0}},
        {10, 1e-300, {-1e10, 1e300, 0, 0, 0, 0}},
        {6, kLargest, {kLargest, -kLargest, 0, 0, 0, 0}},
    };
    // The rows aim at intermediate results. An M of 4.9e10 is far too many harmonics to add one by
    // one, 1 / fs overflows for fs = 1e-310, and two amplitudes of the largest double add up to
    // infinity, from which a later subtraction could make NaN.
    for (const Case& c : cases) {
        Fixture f;
        f.design(request(c.function, c.fs, c.p));
        // Stops here on a refusal, because the plot arrays would then be empty and the finiteness
        // checks would pass without testing anything.
        ASSERT_TRUE(f.model.validResultsFlag()) << c.function << ": " << f.window.note;
        EXPECT_TRUE(allFinite(f.window.time)) << c.function << " fs=" << c.fs;
        EXPECT_TRUE(allFinite(f.window.freq)) << c.function << " fs=" << c.fs;
    }
}
