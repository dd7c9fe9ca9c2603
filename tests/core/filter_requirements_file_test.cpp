/*
 * Saves filter designs into a temporary library, reads the files back and checks which
 * requirements they yield. The path runs from designFilterToRequirements through
 * saveFilterDesignWithFileName to readDesignFile, and storedRequirements then rebuilds the set
 * from the record. A set comes back whole or not at all: one key that is missing, of the wrong
 * kind or out of range leaves the design without requirements. The tests also count the encoded
 * fields, so a new key in the file format changes the numbers here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "filter/BKLFilter.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/FilterRequirements.h"
#include "filter/filter_keys.h"
#include "platform/DesignLibrary.h"
#include "support/FilterWindowRecorder.h"
#include "support/TempDir.h"

using namespace tavrin;

namespace {

// The edges are fractions of half the sampling frequency even though the units are kHz: with 48
// kHz, the pass edge 0.25 stands for 6 kHz.
FilterRequirements bandPassKHz() {
    FilterRequirements r;
    r.filterType = kBandPass;
    r.stopEdge = {0.2, 0.6};
    r.passEdge = {0.25, 0.5};
    r.passbandRipple = 0.1;
    r.stopbandAttenuation = 60.0;
    r.widthIndex = widthIndexOfBits(16);
    r.units = kFilterUnitsKHz;
    r.samplingFreq = 48.0;
    return r;
}

class RequirementsFile : public ::testing::Test {
protected:
    RequirementsFile() : library(dir.path() / "Tavrin"), model(&window) {
        library.create();
        model.setLibrary(&library);
    }
    std::filesystem::path file(const std::string& name) const {
        return *library.designPath(DesignFolder::Filter, name);
    }
    // The order of these members matters: library is built from dir.path() and model takes the
    // address of window, so dir and window have to be declared before their users.
    test::TempDir dir;
    DesignLibrary library;
    test::FilterWindowRecorder window;
    BKLFilterDesignerModel model;
};

}  // namespace

TEST_F(RequirementsFile, ADesignSavedWithRequirementsReadsBackEqual) {
    for (FilterRequirements r : {bandPassKHz(), [] {
                                     FilterRequirements low;
                                     low.passEdge = {0.3, 0.0};
                                     low.stopEdge = {0.36, 0.0};
                                     low.window = kBlackmanWindow;
                                     return low;
                                 }()}) {
        ASSERT_TRUE(model.designFilterToRequirements(r)) << window.lastNote();
        ASSERT_TRUE(model.saveFilterDesignWithFileName("req"));
        const auto record = readDesignFile<BKLFilter>(file("req"));
        ASSERT_TRUE(record);
        EXPECT_EQ(storedRequirements(*record), r);
        // The kind of each stored number is part of the format: the method is an integer, while
        // edges and attenuation are reals.
        EXPECT_TRUE(record->reqMethod().isInteger());
        EXPECT_TRUE(record->reqPassEdge().isReal());
        // The upper edge is written for a band pass alone, so a low pass leaves the key out
        // instead of storing its 0.0.
        EXPECT_EQ(record->reqPassEdgeHigh().isAbsent(), r.filterType != kBandPass);
        EXPECT_TRUE(record->dfStopbandAttenuation().isReal());
        EXPECT_GE(record->dfStopbandAttenuation().doubleValue(), 55.0);

        // A second model has no memory of the design, so its requirements must come from the file.
        BKLFilterDesignerModel opener(&window);
        opener.setLibrary(&library);
        ASSERT_TRUE(opener.openFilterDesignWithFileName("req"));
        EXPECT_EQ(opener.openedRequirements(), r);
        EXPECT_EQ(window.restored.back().size(), 9u);
    }
}

TEST_F(RequirementsFile, AFileWithoutThemOpensAsADesignWithoutRequirements) {
    // A design without requirements writes only the attenuation beyond the nineteen keys.
    model.designFilterWithParameters(designToRequirements(bandPassKHz()).parameters);
    ASSERT_TRUE(model.saveFilterDesignWithFileName("plain"));
    const auto plain = readDesignFile<BKLFilter>(file("plain"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->encodeWithCoder().fields.size(), 20u);
    EXPECT_FALSE(storedRequirements(*plain));
    // The same model saved and reopens the file, so this also shows that opening brings no
    // requirements back from the earlier design.
    ASSERT_TRUE(model.openFilterDesignWithFileName("plain"));
    EXPECT_FALSE(model.openedRequirements());

    // The sample designs hold the nineteen keys alone.
    const auto sample = readDesignFile<BKLFilter>(std::filesystem::path(TAVRIN_SOURCE_ROOT) /
                                                  "resources/samples/bp50fc3fcntr15.filt");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->encodeWithCoder().fields.size(), 19u);
    EXPECT_FALSE(storedRequirements(*sample));
    EXPECT_TRUE(sample->dfStopbandAttenuation().isAbsent());
}

// A set that is incomplete, of the wrong kind or invalid is no requirements at all.
TEST_F(RequirementsFile, AnIncompleteOrInvalidSetIsNoRequirements) {
    ASSERT_TRUE(model.designFilterToRequirements(bandPassKHz()));
    ASSERT_TRUE(model.saveFilterDesignWithFileName("req"));
    const BKLFilter whole = *readDesignFile<BKLFilter>(file("req"));
    ASSERT_TRUE(storedRequirements(whole));
    // Each change works on a fresh copy of the complete record, so the cases do not add up.
    auto without = [&](auto change) {
        BKLFilter f = whole;
        change(f);
        return storedRequirements(f);
    };
    EXPECT_FALSE(without([](BKLFilter& f) { f.setReqMethod(Object()); }));
    EXPECT_FALSE(without([](BKLFilter& f) { f.setReqStopEdgeHigh(Object()); }));
    EXPECT_FALSE(without([](BKLFilter& f) { f.setReqMethod(Object::integer(kChebyshevWindow)); }));
    EXPECT_FALSE(without([](BKLFilter& f) { f.setReqPassEdge(Object::string("0.25")); }));
    // 0.05 dB is a proper real but lies below the 0.1 dB passband ripple, which breaks the rule As
    // > Ap.
    EXPECT_FALSE(without([](BKLFilter& f) { f.setReqStopbandAttenuation(Object::real(0.05)); }));
    // The integer is accepted as a number, but an edge of 0 lies outside the open range 0 to 1.
    EXPECT_FALSE(without([](BKLFilter& f) { f.setReqPassEdge(Object::integer(0)); }));
    // Either kind of number is read where a number is expected.
    EXPECT_TRUE(without([](BKLFilter& f) { f.setReqStopbandAttenuation(Object::integer(60)); }));
}
