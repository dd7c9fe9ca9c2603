// The two inspectors' rows, read from a temporary design library.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include "browse/BKLInspectorFiltModel.h"
#include "browse/BKLInspectorSigModel.h"
#include "browse/row_order.h"
#include "filter/BKLFilter.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "platform/KeyedArchive.h"
#include "signal/BKLSignal.h"
#include "signal/signal_keys.h"
#include "support/FilterWindowRecorder.h"
#include "support/TempDir.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

using Cells = std::map<std::string, Object>;

// One signal design as the tests state it. fs is in the unit that freqUnits names, and the meaning
// of each of the six parms depends on function. That index is a double so that a case can also
// store a fractional one such as 2.5.
struct SignalEntry {
    double fs;
    double function;
    int freqUnits, voltUnits;
    std::array<double, 6> parms;
};

// Builds the record through the public setters, so that it is encoded like any other signal
// design.
BKLSignal signalRecord(const SignalEntry& e) {
    BKLSignal s;
    s.setSamplingFreq(Object::real(e.fs));
    s.setYStepIndex(Object::real(e.function));
    s.setFreqUnits(Object::integer(e.freqUnits));
    s.setVoltUnits(Object::integer(e.voltUnits));
    // The order matters: parms[i] goes to the setter of parameter i + 1, and the expected cells of
    // the cases count on it.
    const std::array<void (BKLSignal::*)(Object), 6> setters{
        &BKLSignal::setParm1, &BKLSignal::setParm2, &BKLSignal::setParm3,
        &BKLSignal::setParm4, &BKLSignal::setParm5, &BKLSignal::setParm6};
    for (int i = 0; i < 6; ++i) (s.*setters[i])(Object::real(e.parms[i]));
    // No expectation in these tests looks at the samples, so zeros will do.
    s.setSampledSignalArray(Object::array(Array(16384, Object::real(0.0))));
    return s;
}

// Gives each test a fresh library in a temporary folder of its own. dir must stay declared before
// library, because members are built in that order and library takes its path from dir.
class Library : public ::testing::Test {
protected:
    Library() : library(dir.path() / "Tavrin") { library.create(); }

    // The extension follows from the folder and already holds its dot, so tests pass bare names:
    // "two" in the signal folder becomes two.signal.
    fs::path file(DesignFolder folder, const std::string& name) {
        return library.folder(folder) / (name + DesignLibrary::extension(folder));
    }
    // A failed ASSERT_TRUE leaves only this helper, not the calling test. The test goes on and
    // then fails on its row count as well.
    void writeSignal(const std::string& name, const SignalEntry& e) {
        ASSERT_TRUE(writeDesignFile(signalRecord(e), file(DesignFolder::Signal, name)));
    }
    // The text starts with the signature of a binary property list but has no valid body, so a
    // reader has to fail on the contents and not just on the first bytes.
    void writeGarbage(DesignFolder folder, const std::string& name) {
        std::ofstream(file(folder, name)) << "bplist00 but nothing else";
    }

    test::TempDir dir;
    DesignLibrary library;
};

// Every cell of the row: the expected ones hold their value, all others are empty.
void expectCells(const BKLInspectSig& row, const Cells& expected) {
    // The loop runs over the model's columns and not over expected. This catches a value in a
    // column that should be empty, but it also means that the keys in expected must be spelled as
    // in columnKeys() to be compared.
    for (const std::string& key : BKLInspectSig::columnKeys()) {
        SCOPED_TRACE("column " + key);
        const Object& cell = row.valueForKey(key);
        auto it = expected.find(key);
        if (it == expected.end()) {
            EXPECT_TRUE(cell.isAbsent()) << cellText(cell);
        } else if (it->second.isString()) {
            EXPECT_EQ(cell.stringValue(), it->second.stringValue());
        } else {
            // Ends the check of this row at the first cell that is no number, before its value is
            // read. The trace above names the column.
            ASSERT_TRUE(cell.isNumber());
            // Compares within a few units in the last place, since the cell may come from a
            // division such as 35000 / 1000.
            EXPECT_DOUBLE_EQ(cell.doubleValue(), it->second.doubleValue());
        }
    }
}

Object n(double v) {
    return Object::real(v);
}
Object s(const char* t) {
    return Object::string(t);
}

// Writes all cases into one folder and reads them back through one model. The function index
// decides which columns are filled and which stored parameter goes into each of them.
TEST_F(Library, SignalRowsFillTheColumnsOfTheirFunctionInMegahertzAndVolts) {
    struct Case {
        const char* name;
        SignalEntry entry;
        Cells cells;
    };
    // In kHz cases fs and the signal frequencies are divided by 1000: cosKHz stores 300000 and
    // 35000 and shows 300 and 35. In millivolt cases amplitudes and μ are divided by 1000, but σ
    // is not: twoTonesMilliVolts stores 500, 0.3 and 10 and shows 0.5, 0.3 and 0.01. Phase, m, β
    // and τ stay as stored, even τ in rectangleKHz. Parameters the function has no use for, such
    // as the 9 in cosKHz, must show up nowhere. An index that is unknown (11) or not whole (2.5)
    // gives an empty function text and fills only fs.
    const Case cases[] = {
        {"cosKHz",
         {300000, kCosineFunction, kSignalKHz, kVolts, {1.5, 35000, 0.25, 0.1, 0.2, 9}},
         {{"function", s("Acos(fₐ,Φ)+AGN(σ,μ)")},
          {"fs", n(300)},
          {"a1", n(1.5)},
          {"fa1", n(35)},
          {"phi", n(0.25)},
          {"sigma", n(0.1)},
          {"mu", n(0.2)}}},
        {"twoTonesMilliVolts",
         {300, kTwoCosinesFunction, kSignalMHz, kMilliVolts, {500, 10, 250, 20, 0.3, 10}},
         {{"function", s("A₁cos(fₐ₁)+A₂cos(fₐ₂)+AGN(σ,μ)")},
          {"fs", n(300)},
          {"a1", n(0.5)},
          {"fa1", n(10)},
          {"a2", n(0.25)},
          {"fa2", n(20)},
          {"sigma", n(0.3)},
          {"mu", n(0.01)}}},
        {"sineSum",
         {100, kSineSumFunction, kSignalMHz, kVolts, {1, 5, 0.5, 7, 0, 0}},
         {{"function", s("A∑sin(n,fₐ,Φ)+AGN(σ,μ)")},
          {"fs", n(100)},
          {"a1", n(1)},
          {"fa1", n(5)},
          {"phi", n(0.5)},
          {"m", n(7)},
          {"sigma", n(0)},
          {"mu", n(0)}}},
        {"rectangleKHz",
         {2000, kRectangleFunction, kSignalKHz, kMilliVolts, {800, 5, 0.1, 30, 0, 0}},
         {{"function", s("Arect(τ)+AGN(σ,μ)")},
          {"fs", n(2)},
          {"a1", n(0.8)},
          {"tau", n(5)},
          {"sigma", n(0.1)},
          {"mu", n(0.03)}}},
        {"noiseOnly",
         {50, kNoiseOnlyFunction, kSignalMHz, kMilliVolts, {0.4, 200, 3, 4, 5, 6}},
         {{"function", s("μ+Rayleigh(σ)cos()")}, {"fs", n(50)}, {"sigma", n(0.4)}, {"mu", n(0.2)}}},
        {"sincSquared",
         {64, kSincSquaredFunction, kSignalMHz, kVolts, {2.5, 0.1, 0.3, 4, 5, 6}},
         {{"function", s("sinc²(β)+AGN(σ,μ)")},
          {"fs", n(64)},
          {"beta", n(2.5)},
          {"sigma", n(0.1)},
          {"mu", n(0.3)}}},
        {"unknownFunction",
         {64, 11, kSignalMHz, kVolts, {1, 2, 3, 4, 5, 6}},
         {{"function", s("")}, {"fs", n(64)}}},
        {"fractionalFunction",
         {64, 2.5, kSignalMHz, kVolts, {1, 2, 3, 4, 5, 6}},
         {{"function", s("")}, {"fs", n(64)}}},
    };
    for (const Case& c : cases) writeSignal(c.name, c.entry);

    BKLInspectorSigModel model(library);
    const auto& rows = model.getSigInspectorArray();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Looks the row up by its name, so the test does not depend on the order in which the
        // model lists files.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const BKLInspectSig& r) {
            return r.valueForKey("filename").stringValue() == c.name;
        });
        // Must come before row is dereferenced below, because a missing file leaves it at the end.
        ASSERT_NE(row, rows.end());
        Cells cells = c.cells;
        // Each row also carries its file name without the extension. It is added to a copy here,
        // as expectCells would otherwise demand an empty cell.
        cells["filename"] = Object::string(c.name);
        expectCells(*row, cells);
    }
}

TEST_F(Library, InspectorsLeaveOutWhatTheyCannotReadAndShowNoNonFiniteNumber) {
    // The sampling frequency is infinite and the first parameter, the amplitude, is NaN, while the
    // rest of the record is ordinary. The row must survive with just those two cells empty.
    SignalEntry odd{std::numeric_limits<double>::infinity(),
                    kCosineFunction,
                    kSignalMHz,
                    kVolts,
                    {NAN, 2, 3, 4, 5, 6}};
    writeSignal("odd", odd);
    writeGarbage(DesignFolder::Signal, "garbage");
    // A filter file in the signal folder is no signal design.
    ASSERT_TRUE(writeDesignFile(BKLFilter(), library.folder(DesignFolder::Signal) / "f.signal"));
    std::ofstream(library.folder(DesignFolder::Signal) / "notes.txt") << "not a design";

    BKLInspectorSigModel model(library);
    const auto& rows = model.getSigInspectorArray();
    // The names are chosen by extension alone: odd, garbage and f count, notes.txt does not. Only
    // reading the contents drops garbage and f, which leaves one row.
    EXPECT_EQ(model.validSignalFileNames().size(), 3u);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].valueForKey("fs").isAbsent());
    EXPECT_TRUE(rows[0].valueForKey("a1").isAbsent());
    // The second parameter is a finite 2, so the bad values beside it do not empty this cell.
    EXPECT_TRUE(rows[0].valueForKey("fa1").isNumber());

    writeGarbage(DesignFolder::Filter, "garbage");
    BKLInspectorFiltModel filters(library);
    EXPECT_TRUE(filters.getFiltInspectorArray().empty());
}

// Keeps the same two models while the folders change beneath them, to show that each request for
// the rows looks at the disk again.
TEST_F(Library, EmptyOrMissingFoldersGiveNoRowsAndARefreshFindsANewFile) {
    BKLInspectorSigModel signals(library);
    BKLInspectorFiltModel filters(library);
    EXPECT_TRUE(signals.getSigInspectorArray().empty());
    EXPECT_TRUE(filters.getFiltInspectorArray().empty());
    // An empty path is refused with a plain false, not with an exception.
    EXPECT_FALSE(signals.openSignalDesignWithFilePath(""));
    EXPECT_FALSE(filters.openFilterDesignWithFilePath(""));

    writeSignal("late", {10, kCosineFunction, kSignalMHz, kVolts, {1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(signals.getSigInspectorArray().size(), 1u);

    // With the whole library gone the models must answer with no rows, and the signal model must
    // also drop the one it has just shown.
    fs::remove_all(library.root());
    EXPECT_TRUE(signals.getSigInspectorArray().empty());
    EXPECT_TRUE(filters.getFiltInspectorArray().empty());
}

TEST_F(Library, ReadersTakeTheLastRecordOfTheRootList) {
    const auto first = signalRecord({10, kCosineFunction, kSignalMHz, kVolts, {1, 2, 3, 4, 5, 6}});
    const auto last = signalRecord({20, kSineFunction, kSignalMHz, kVolts, {1, 2, 3, 4, 5, 6}});
    // Archives the list directly, because writeDesignFile takes a single record. The two differ in
    // fs, 10 and 20, which tells below which one was read.
    ASSERT_TRUE(archiveRootObject({first.encodeWithCoder(), last.encodeWithCoder()},
                                  file(DesignFolder::Signal, "two")));
    BKLInspectorSigModel model(library);
    ASSERT_EQ(model.getSigInspectorArray().size(), 1u);
    EXPECT_EQ(model.inspectorSig()[0].valueForKey("fs").doubleValue(), 20);
}

// A filter record as the designer stores it, with the measurements given.
struct FilterEntry {
    // These four are indices that the inspector turns into texts. An index without a text gives an
    // empty cell.
    int type, window, width, units;
    // The cutoff, centre, low, high and band values are fractions of half the sampling frequency.
    // For a high pass the cutoff is stored mirrored, as 1 minus the fraction. A high of -1 stands
    // for no upper 3 dB point.
    double fs, length, beta, cutoff, centre, low, high, band, ripple;
    double stopband = NAN;  // not stored when NaN, as in files saved before it was measured
};

BKLFilter filterRecord(const FilterEntry& e) {
    BKLFilter f;
    f.setFilterType(Object::integer(e.type));
    f.setWindowType(Object::integer(e.window));
    f.setFilterWidth(Object::integer(e.width));
    f.setUnitsType(Object::integer(e.units));
    f.setDfThetaSamplingFreq(Object::real(e.fs));
    f.setDfFilterLengthN(Object::real(e.length));
    f.setDfBetaUpsilon(Object::real(e.beta));
    f.setDfThetaCutoffFreqNormalized(Object::real(e.cutoff));
    f.setDfThetaCenterFreqNormalized(Object::real(e.centre));
    f.setDfGimeldbLow(Object::real(e.low));
    f.setDfGimeldbHigh(Object::real(e.high));
    f.setDfGimeldbBandwidth(Object::real(e.band));
    f.setDfPassbandRipple(Object::real(e.ripple));
    // Leaves the field absent instead of storing a NaN, so the case takes the path of a record
    // without this measurement.
    if (!std::isnan(e.stopband)) f.setDfStopbandAttenuation(Object::real(e.stopband));
    return f;
}

// Turns records straight into rows, with no file or library between them.
TEST(FilterRows, TextsFollowTypeUnitsAndWindow) {
    using Texts = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        FilterEntry entry;
        Texts texts;
    };
    // In kHz and MHz, fractions are multiplied by half of fs. The band pass at 50 MHz shows 0.12 *
    // 25 = 3 as its cutoff and 0.6 * 25 = 15 as its centre. The high pass at 100 kHz is mirrored
    // first: (1 - 0.6) * 50 = 20, while its low point is simply 0.38 * 50 = 19. Norm shows the
    // fractions themselves and no fs. The centre appears just for the band pass, and the window
    // parameter for Kaiser and Chebyshev but not for Hamming. With an unknown units index the
    // cutoff stays unscaled and fs is empty.
    const Case cases[] = {
        {"normLowPass",
         {kLowPass, kHammingWindow, 5, kFilterUnitsNorm, 48, 25, 3, 0.3, 0.5, 0.31, -1, 0.31, 0.02},
         {{"filter", "Low Pass"},
          {"fs", ""},
          {"window", "Hamming"},
          {"parm", ""},
          {"width", "16-bit"},
          {"length", "25"},
          {"fcutoff", "0.30000"},
          {"fcenter", ""},
          {"db3band", "0.31000"},
          {"db3low", "0.31000"},
          {"db3high", ""},
          {"ripple", "0.02000"},
          {"stopband", ""},
          {"units", "Norm"}}},
        {"kiloHertzHighPass",
         {kHighPass, kKaiserWindow, 0, kFilterUnitsKHz, 100, 51, 4.5, 0.6, 0, 0.38, -1, 0.62, 0.1,
          61.25},
         {{"filter", "High Pass"},
          {"fs", "100.00000"},
          {"window", "Kaiser"},
          {"parm", "4.50000"},
          {"width", "Double"},
          {"length", "51"},
          {"fcutoff", "20.00000"},
          {"fcenter", ""},
          {"db3band", "31.00000"},
          {"db3low", "19.00000"},
          {"db3high", ""},
          {"ripple", "0.10000"},
          {"stopband", "61.25000"},
          {"units", "KHz"}}},
        {"megahertzBandPass",
         {kBandPass, kChebyshevWindow, 13, kFilterUnitsMHz, 50, 101, 3.5, 0.12, 0.6, 0.5, 0.7, 0.2,
          1.25},
         {{"filter", "Band Pass"},
          {"fs", "50.00000"},
          {"window", "Chebyshev"},
          {"parm", "3.50000"},
          {"width", "8-bit"},
          {"length", "101"},
          {"fcutoff", "3.00000"},
          {"fcenter", "15.00000"},
          {"db3band", "5.00000"},
          {"db3low", "12.50000"},
          {"db3high", "17.50000"},
          {"ripple", "1.25000"},
          {"units", "MHz"}}},
        {"indicesOutOfRange",
         {3, 11, 14, 3, 10, 25, 1, 0.25, 0, 0.2, -1, 0.2, NAN},
         {{"filter", ""},
          {"window", ""},
          {"parm", ""},
          {"width", ""},
          {"units", ""},
          {"fs", ""},
          {"fcutoff", "0.25000"},
          {"ripple", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BKLInspectFilt row =
            BKLInspectorFiltModel::inspectFiltOfFilter(filterRecord(c.entry), c.name);
        EXPECT_EQ(row.text("filename"), c.name);
        // Compares only the cells a case lists, unlike expectCells, so a column left out of texts
        // is not checked.
        for (const auto& [key, text] : c.texts) EXPECT_EQ(row.text(key), text) << key;
    }
}

// A record with no field set still gives a row. Absent numbers are formatted as zero, but an
// absent type stays without a text and is not taken for a type.
TEST(FilterRows, MissingNumbersReadAsZero) {
    const BKLInspectFilt row = BKLInspectorFiltModel::inspectFiltOfFilter(BKLFilter(), "bare");
    EXPECT_EQ(row.text("fcutoff"), "0.00000");
    EXPECT_EQ(row.text("length"), "0");
    EXPECT_EQ(row.text("filter"), "");
}

// Checks that designer and inspector agree on the mirrored high-pass cutoff. The inspector shows
// 20 at 100 kHz only if the designer stored 1 - 20 / 50 = 0.6.
TEST_F(Library, ADesignSavedByTheFilterDesignerShowsTheCutoffAsEntered) {
    // The designer gets pointers to this recorder and to the fixture's library, so both have to
    // outlive it.
    test::FilterWindowRecorder window;
    BKLFilterDesignerModel designer(&window);
    designer.setLibrary(&library);
    // The design has to come before the save, which takes just a name and stores the current
    // result.
    designer.designFilterWithParameters(
        {{keys::kFpUnits, Object::integer(kFilterUnitsKHz)},
         {keys::kFpFilterType, Object::integer(kHighPass)},
         {keys::kFpFilterWidth, Object::integer(widthIndexOfBits(16))},
         {keys::kFpWindowType, Object::integer(kHammingWindow)},
         {keys::kFpSamplingFreq, Object::real(100)},
         {keys::kFpCutoffFreq, Object::real(20)},
         {keys::kFpCenterFreq, Object::real(0)},
         {keys::kFpFilterLength, Object::real(25)},
         {keys::kFpBetaUpsilon, Object::real(0)}});
    ASSERT_TRUE(designer.saveFilterDesignWithFileName("hp"));

    BKLInspectorFiltModel model(library);
    const auto& rows = model.getFiltInspectorArray();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("filename"), "hp");
    EXPECT_EQ(rows[0].text("fcutoff"), "20.00000");
    EXPECT_EQ(rows[0].text("fs"), "100.00000");
    EXPECT_EQ(rows[0].text("length"), "25");
    // The 3 dB point is measured from the designed filter, so the test asks only that there is one
    // and fixes no number.
    EXPECT_FALSE(rows[0].text("db3low").empty());
}

TEST(RowOrder, NumbersByValueTextsByLettersEmptyCellsLast) {
    std::vector<BKLInspectSig> rows(5);
    // Compared as texts, 100 would come before 9.5. The default Object is the empty cell.
    const Object values[] = {n(10), n(9.5), Object(), n(-2), n(100)};
    for (int i = 0; i < 5; ++i) {
        rows[i].setValueForKey("fs", values[i]);
        rows[i].setValueForKey("filename", s(std::array{"b", "A", "c", "", "a"}[i]));
    }
    // Holds rows by reference, so each call shows the order left by the latest sort.
    auto column = [&](const char* key) {
        std::vector<std::string> texts;
        for (const auto& r : rows) texts.push_back(cellText(r.valueForKey(key)));
        return texts;
    };
    sortRowsByKey(rows, "fs", true);
    EXPECT_EQ(column("fs"), (std::vector<std::string>{"-2", "9.5", "10", "100", ""}));
    sortRowsByKey(rows, "fs", false);
    // Descending is not the ascending list reversed: the empty cell stays at the end.
    EXPECT_EQ(column("fs"), (std::vector<std::string>{"100", "10", "9.5", "-2", ""}));
    sortRowsByKey(rows, "filename", true);
    // The sort before this one left "a" ahead of "A". Their swap here shows that letters that
    // differ only in case are ordered by the case and not left as they were.
    EXPECT_EQ(column("filename"), (std::vector<std::string>{"A", "a", "b", "c", ""}));

    // Texts of numbers, as the filter inspector holds them, sort by value too.
    std::vector<BKLInspectFilt> filters(3);
    // As plain texts "100.00000" would come before "20.00000", since 1 is less than 2.
    const char* cutoffs[] = {"100.00000", "", "20.00000"};
    for (int i = 0; i < 3; ++i) filters[i].setText("fcutoff", cutoffs[i]);
    sortRowsByKey(filters, "fcutoff", true);
    EXPECT_EQ(filters[0].text("fcutoff"), "20.00000");
    EXPECT_EQ(filters[1].text("fcutoff"), "100.00000");
    EXPECT_EQ(filters[2].text("fcutoff"), "");
}

// The sort by keys made once gives the order the cell-by-cell comparison gives, ties kept.
TEST(RowOrder, TheKeyedSortKeepsTheOrderOfTheDirectComparison) {
    // Mixes the cells on which two comparisons could part ways: equal values in several forms (3
    // twice and "3.0"), letters in both cases, texts that can be read as numbers ("1e3", " 2",
    // "inf", "nan"), a letter outside ASCII and both kinds of empty cell.
    const Object cells[] = {n(3),          s("3.0"), s("b"),   s("B"),   s("ab"),  s("Ab"),
                            s("a"),        Object(), s(""),    n(-1e9),  s("1e3"), s("x1"),
                            s("\xC3\xA9"), n(3),     s("inf"), s("nan"), n(0),     s(" 2")};
    std::vector<BKLInspectSig> rows;
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        BKLInspectSig row;
        row.setValueForKey("fs", cells[i]);
        // Holds the original position, which tells equal cells such as the two threes apart after
        // sorting.
        row.setValueForKey("filename", Object::string(std::to_string(i)));
        rows.push_back(row);
    }
    for (const bool ascending : {true, false}) {
        std::vector<BKLInspectSig> direct = rows, keyed = rows;
        // This is the reference order. A stable sort keeps equal rows in their first order in both
        // directions, so sortRowsByKey has to do the same when descending.
        std::stable_sort(direct.begin(), direct.end(), [&](const auto& x, const auto& y) {
            return rowComesBefore(x, y, "fs", ascending);
        });
        sortRowsByKey(keyed, "fs", ascending);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(keyed[i].valueForKey("filename").stringValue(),
                      direct[i].valueForKey("filename").stringValue())
                << "row " << i << (ascending ? " ascending" : " descending");
    }
}

TEST(CellText, EnoughDigitsAndNeverNonFinite) {
    EXPECT_EQ(cellText(n(0.01)), "0.01");
    EXPECT_EQ(cellText(n(300)), "300");
    // Twelve significant digits are shown. Shorter numbers get no trailing zeros, so 300 has no
    // decimal point.
    EXPECT_EQ(cellText(n(1.0 / 3.0)), "0.333333333333");
    EXPECT_EQ(cellText(n(35.0001)), "35.0001");
    EXPECT_EQ(cellText(n(NAN)), "");
    EXPECT_EQ(cellText(n(-std::numeric_limits<double>::infinity())), "");
    EXPECT_EQ(cellText(Object()), "");
    EXPECT_EQ(cellText(s("x")), "x");
}

}  // namespace
