/*
 * Checks which requests the model accepts, and the rates, unit codes and highest frequencies it
 * writes to the array headers. Refusals come in two kinds: rates that don't fit together give an
 * error note, while a malformed parameter dictionary gives no note at all. The small builders fill
 * specs for table rows, and the table tests run each row in a library of its own, so no note or
 * array carries over from the row before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "signal/signal_keys.h"
#include "support/ProjectModelFixture.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The note depends on the kind of project alone. It also appears when both signals are multiplied
// by 0, although their rates agree.
const std::string kSumNote = "ERROR - Both x₁[n] and x₂[n] must have same fs as H[n]";
const std::string kMultirateNote =
    "ERROR - Both x₁[n] and x₂[n] must have same fs; H[m] requires rate of L*fs";


SignalSpec signalAt(double fs, int freqUnits, double maxFreq = 10.0) {
    SignalSpec s;
    s.samplingFreq = fs;
    s.freqUnits = freqUnits;
    s.maxFreq = maxFreq;
    return s;
}

// Unit codes as the rows below use them: 0 is a normalised filter whose rate isn't compared, 1 is
// KHz, 2 is MHz, and 3 is refused.
FilterSpec filterAt(int unitsType, double fs) {
    FilterSpec f;
    f.unitsType = unitsType;
    f.samplingFreq = fs;
    return f;
}

// The arguments after the signs are L, M and the filter choice, so request(2, 0, 0, 2, 3, 1) is a
// rate change by 2/3 with the automatic filter.
ProjectRequest request(int kind, int sign1, int sign2, int L = 1, int M = 1, int choice = 0) {
    ProjectRequest r;
    r.kind = kind;
    r.sign1 = sign1;
    r.sign2 = sign2;
    r.L = L;
    r.M = M;
    r.filterChoice = choice;
    return r;
}

// Refused rows end at passes; the header fields then keep their defaults and are not read.
struct RateCase {
    const char* what;
    ProjectRequest request;
    SignalSpec one, two;
    FilterSpec filter;
    bool passes;
    // Header entries of a passing run: input rate, frequency unit code, output rate.
    double fs = 0.0;
    int code = 0;
    double outputRate = 0.0;
};

}  // namespace

TEST(ProjectModelRates, RateCheckTable) {
    // Rates are compared in one unit but reported in that of the signals: a filter at 300 MHz fits
    // signals at 300000 KHz, and the header says 300000. A signal multiplied by 0 takes no part,
    // so its rate of 100 does no harm. The output rate is fs * L / M, as in 300 * 2 / 3 = 200 and
    // 300000 * 3 / 2 = 450000. A user filter must match L * fs, so 900 fits L = 3 and fails for L
    // = 2, while the automatic choice ignores the stored 12345.
    const RateCase cases[] = {
        {"rates within 1e-6 match", request(1, 0, 0), signalAt(300, kSignalMHz),
         signalAt(300.0000005, kSignalMHz), filterAt(0, 1), true, 300, kSignalMHz, 300},
        {"rates 1e-5 apart differ", request(1, 0, 0), signalAt(300, kSignalMHz),
         signalAt(300.00001, kSignalMHz), filterAt(0, 1), false},
        {"both multipliers 0", request(1, 2, 2), signalAt(300, kSignalMHz), signalAt(300, kSignalMHz),
         filterAt(0, 1), false},
        {"both multipliers 0, multirate", request(2, 2, 2, 1, 1, 1), signalAt(300, kSignalMHz),
         signalAt(300, kSignalMHz), filterAt(0, 1), false},
        {"x1 times 0 leaves the rate of x2", request(1, 2, 0), signalAt(100, kSignalMHz),
         signalAt(300, kSignalMHz), filterAt(0, 1), true, 300, kSignalMHz, 300},
        {"normalised filter, MHz and KHz signals compared in MHz", request(1, 0, 0),
         signalAt(300, kSignalMHz), signalAt(300000, kSignalKHz), filterAt(0, 1), true, 300, kSignalMHz, 300},
        {"normalised filter, lone KHz signal keeps its unit", request(1, 0, 2),
         signalAt(300000, kSignalKHz), signalAt(300, kSignalMHz), filterAt(0, 1), true, 300000, kSignalKHz, 300000},
        {"MHz filter, KHz signals: rate given in KHz like the code", request(1, 0, 0),
         signalAt(300000, kSignalKHz), signalAt(300000, kSignalKHz), filterAt(2, 300), true, 300000, kSignalKHz,
         300000},
        {"KHz filter, MHz signals: rate given in MHz like the code", request(1, 0, 0),
         signalAt(300, kSignalMHz), signalAt(300, kSignalMHz), filterAt(1, 300000), true, 300, kSignalMHz, 300},
        {"filter rate differs from the signals'", request(1, 0, 0), signalAt(301, kSignalMHz),
         signalAt(301, kSignalMHz), filterAt(2, 300), false},
        {"filter units index 3", request(1, 0, 0), signalAt(300, kSignalMHz), signalAt(300, kSignalMHz),
         filterAt(3, 300), false},
        {"multirate user filter at 900, L = 3", request(2, 0, 0, 3, 1), signalAt(300, kSignalMHz),
         signalAt(300, kSignalMHz), filterAt(2, 900), true, 300, kSignalMHz, 900},
        {"multirate user filter at 900, L = 2", request(2, 0, 0, 2, 1), signalAt(300, kSignalMHz),
         signalAt(300, kSignalMHz), filterAt(2, 900), false},
        {"multirate automatic filter, L = 2, M = 3", request(2, 0, 0, 2, 3, 1), signalAt(300, kSignalMHz),
         signalAt(300, kSignalMHz), filterAt(2, 12345), true, 300, kSignalMHz, 200},
        {"multirate, lone KHz signal, automatic filter", request(2, 2, 0, 3, 2, 1),
         signalAt(300, kSignalMHz), signalAt(300000, kSignalKHz), filterAt(0, 1), true, 300000, kSignalKHz, 450000},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectLibrary lib;
        ASSERT_TRUE(lib.writeSignal("one", c.one));
        ASSERT_TRUE(lib.writeSignal("two", c.two));
        ASSERT_TRUE(lib.writeFilter("h", c.filter));
        lib.model.designProjectWithParameters(c.request.parameters());
        EXPECT_EQ(lib.model.validResultsFlag(), c.passes);
        // A refused run must leave nothing behind: no array reaches the window and the model's own
        // stays empty, as this library has had no earlier run.
        if (!c.passes) {
            EXPECT_EQ(lib.window.lastNote(), c.request.kind == 1 ? kSumNote : kMultirateNote);
            EXPECT_TRUE(lib.window.times.empty());
            EXPECT_TRUE(lib.model.timeDomainArray().empty());
            continue;
        }
        EXPECT_EQ(lib.window.lastNote(), "");
        ASSERT_EQ(lib.window.times.size(), 1u);
        const std::vector<double>& time = lib.window.times[0];
        const std::vector<double>& freq = lib.window.freqs.at(0);
        // Both arrays carry the same rates and codes. The rates are compared within a few units in
        // the last place, since unit conversion and L / M may round.
        for (const auto* a : {&time, &freq}) {
            EXPECT_DOUBLE_EQ((*a)[0], c.fs);
            EXPECT_EQ((*a)[3], c.code);
            EXPECT_DOUBLE_EQ((*a)[8], c.outputRate);
            EXPECT_EQ((*a)[11], c.code);
        }
    }
}

// After a refusal the old arrays are still there, so only validResultsFlag tells whether they
// belong to the latest request.
TEST(ProjectModelRates, FailedRunKeepsThePreviousArraysAndClearsTheFlag) {
    ProjectLibrary lib;
    ASSERT_TRUE(lib.writeSignal("one", signalAt(300, kSignalMHz)));
    ASSERT_TRUE(lib.writeSignal("two", signalAt(300, kSignalMHz)));
    ASSERT_TRUE(lib.writeFilter("h", filterAt(0, 1)));
    lib.model.designProjectWithParameters(request(1, 0, 0).parameters());
    ASSERT_TRUE(lib.model.validResultsFlag());
    const std::vector<double> before = lib.model.timeDomainArray();

    lib.model.designProjectWithParameters(request(1, 2, 2).parameters());
    EXPECT_FALSE(lib.model.validResultsFlag());
    EXPECT_EQ(lib.window.lastNote(), kSumNote);
    // The count is still the one from the first run: the refused request sent nothing to the
    // window.
    EXPECT_EQ(lib.window.times.size(), 1u);
    EXPECT_EQ(lib.model.timeDomainArray(), before);
    // The sign is taken over from the request even though its run failed, so the model's
    // parameters and its arrays may come from different requests.
    EXPECT_EQ(lib.model.signalOneSign(), 2);
}

// The highest frequency is the larger one among the signals in use, compared after conversion to a
// common unit. 90000 KHz counts as 90 MHz and beats 70, while 20000 KHz counts as 20 and loses,
// although the raw number is larger. An unused signal is passed over even when its value is
// higher.
TEST(ProjectModelRates, FrequencyUnitRuleGivesTheHighestFrequency) {
    struct Case {
        const char* what;
        int sign1, sign2;
        SignalSpec one, two;
        int code;
        double maxFreq;
    };
    const Case cases[] = {
        {"only x1", 0, 2, signalAt(300, kSignalMHz, 40), signalAt(300, kSignalMHz, 70), kSignalMHz, 40},
        {"only x2", 2, 1, signalAt(300, kSignalMHz, 40), signalAt(300000, kSignalKHz, 7000), kSignalKHz, 7000},
        {"both, one unit", 0, 0, signalAt(300, kSignalKHz, 40), signalAt(300, kSignalKHz, 70), kSignalKHz, 70},
        {"both, KHz one brought to MHz", 0, 0, signalAt(300000, kSignalKHz, 90000),
         signalAt(300, kSignalMHz, 70), kSignalMHz, 90},
        {"both, MHz one larger", 0, 0, signalAt(300, kSignalMHz, 70), signalAt(300000, kSignalKHz, 20000), kSignalMHz,
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectLibrary lib;
        ASSERT_TRUE(lib.writeSignal("one", c.one));
        ASSERT_TRUE(lib.writeSignal("two", c.two));
        ASSERT_TRUE(lib.writeFilter("h", filterAt(0, 1)));
        lib.model.designProjectWithParameters(request(1, c.sign1, c.sign2).parameters());
        ASSERT_TRUE(lib.model.validResultsFlag());
        for (const auto& a : {lib.model.timeDomainArray(), lib.model.freqDomainArray()}) {
            EXPECT_EQ(a[3], c.code);
            EXPECT_EQ(a[11], c.code);
            // The output half repeats the input's highest frequency; filtering does not lower it.
            EXPECT_DOUBLE_EQ(a[1], c.maxFreq);
            EXPECT_DOUBLE_EQ(a[9], c.maxFreq);
        }
    }
}

// A dictionary must hold exactly the nine expected keys with values of the right type and range.
// The signals and filter are valid here, so the dictionary alone causes each refusal.
TEST(ProjectModelRates, RefusedDictionariesRunNothingAndSayNothing) {
    struct Case {
        const char* what;
        Dictionary parameters;
    };
    // Starts from an accepted dictionary and replaces one value, so a row fails for that key and
    // no other.
    auto with = [](const char* key, Object value) {
        Dictionary d = ProjectRequest().parameters();
        d[key] = std::move(value);
        return d;
    };
    Dictionary missing = ProjectRequest().parameters();
    missing.erase(keys::kModMultirateFilt);
    Dictionary extra = ProjectRequest().parameters();
    extra["KEYMOD_EXTRA"] = Object::integer(0);
    // The 2^32 row guards against narrowing before the range check: cut to 32 bits it becomes 0, a
    // valid sign. L = 13 and M = 0 lie just outside the range 1 to 12.
    const Case cases[] = {
        {"a key missing", missing},
        {"a tenth key", extra},
        {"L = 13", with(keys::kModMultirateL, Object::integer(13))},
        {"M = 0", with(keys::kModMultirateM, Object::integer(0))},
        {"sign -1", with(keys::kModSigOneSign, Object::integer(-1))},
        {"sign 3", with(keys::kModSigTwoSign, Object::integer(3))},
        {"sign 2^32 does not wrap to 0", with(keys::kModSigTwoSign, Object::integer(1LL << 32))},
        {"kind 3", with(keys::kModBlockDiagram, Object::integer(3))},
        {"filter choice 2", with(keys::kModMultirateFilt, Object::integer(2))},
        {"empty filter name", with(keys::kModFilterName, Object::string(""))},
        {"signal name not a string", with(keys::kModSigTwoName, Object::integer(5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectLibrary lib;
        ASSERT_TRUE(lib.writeSignal("one", signalAt(300, kSignalMHz)));
        ASSERT_TRUE(lib.writeSignal("two", signalAt(300, kSignalMHz)));
        ASSERT_TRUE(lib.writeFilter("h", filterAt(0, 1)));
        lib.model.designProjectWithParameters(c.parameters);
        EXPECT_FALSE(lib.model.validResultsFlag());
        // No note at all separates this refusal from a rate mismatch, which does produce one.
        EXPECT_TRUE(lib.window.notes.empty());
        EXPECT_TRUE(lib.window.times.empty());
    }
    // The same library runs the unchanged dictionary, and L = 12 is still accepted.
    ProjectLibrary lib;
    ASSERT_TRUE(lib.writeSignal("one", signalAt(300, kSignalMHz)));
    ASSERT_TRUE(lib.writeSignal("two", signalAt(300, kSignalMHz)));
    ASSERT_TRUE(lib.writeFilter("h", filterAt(0, 1)));
    // Both factors at their upper limit, which shows that the rows above fail for their values and
    // not for the setup.
    lib.model.designProjectWithParameters(request(2, 0, 0, 12, 12, 1).parameters());
    EXPECT_TRUE(lib.model.validResultsFlag());
}
