/*
 * Checks how filter, signal and project records pass through encoding and files. A record is
 * encoded into a class name and a full set of keyed fields, and decoding succeeds only for the
 * class that was written. A file holds a list of such records, of which readers use the last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "filter/BKLFilter.h"
#include "platform/KeyedArchive.h"
#include "project/BKLProject.h"
#include "signal/BKLSignal.h"
#include "support/TempDir.h"

using namespace tavrin;

namespace {

Array reals(std::initializer_list<double> values) {
    Array out;
    for (double v : values) out.push_back(Object::real(v));
    return out;
}

// The values are picked to expose lost precision: 0.1 + 0.2 and the neighbour of 0.36 differ from
// the short decimals only in their last bits. Some fields stay unset on purpose.
BKLFilter sampleFilter() {
    BKLFilter f;
    f.setFilterType(Object::integer(2));
    f.setWindowType(Object::integer(9));
    f.setFilterWidth(Object::integer(5));
    f.setUnitsType(Object::integer(1));
    f.setDfThetaSamplingFreq(Object::real(48.0));
    f.setDfFilterLengthN(Object::real(25.0));
    f.setDfBetaUpsilon(Object::real(0.1 + 0.2));
    f.setDfThetaCutoffFreqNormalized(Object::real(0.7));
    f.setDfGimeldbHigh(Object::real(-1.0));
    f.setIntegerCoefficients(Object::array({Object::integer(-449), Object::integer(127)}));
    f.setFilterCoefficients(Object::array(reals({std::nextafter(0.36, 1.0), -1e-300})));
    return f;
}

}  // namespace

TEST(DesignRecord, FilterRoundTripsThroughAFileBitForBit) {
    test::TempDir dir;
    BKLFilter written = sampleFilter();
    ASSERT_TRUE(writeDesignFile(written, dir.path() / "hp.filt"));
    auto read = readDesignFile<BKLFilter>(dir.path() / "hp.filt");
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->filterName().isAbsent());
    EXPECT_TRUE(read->dfThetaCenterFreqNormalized().isAbsent());
    // Integers and reals must keep their kinds, even where a real such as 25.0 is whole.
    EXPECT_TRUE(read->filterType().isInteger());
    EXPECT_TRUE(read->dfFilterLengthN().isReal());
    // Goes over all keys, so unset fields are compared too.
    for (const std::string& key : written.keys()) {
        EXPECT_TRUE(read->field(key) == written.field(key)) << key;
    }
}

TEST(DesignRecord, EveryFieldIsEncodedUnderItsKeyAbsentOnesAsNil) {
    Record coder = sampleFilter().encodeWithCoder();
    EXPECT_EQ(coder.className, "BKLFilter");
    // The count includes unset fields, so a new key changes it.
    EXPECT_EQ(coder.fields.size(), 19u);
    EXPECT_TRUE(coder.fields.count("filterName"));
    EXPECT_TRUE(coder.field("filterName").isAbsent());
    EXPECT_EQ(BKLSignal().encodeWithCoder().fields.size(), 14u);
    EXPECT_EQ(BKLProject().encodeWithCoder().fields.size(), 9u);
}

TEST(DesignRecord, ReadersTakeTheLastRecordAndRefuseOtherClasses) {
    test::TempDir dir;
    BKLProject first, last;
    first.setFilterName(Object::string("first"));
    last.setFilterName(Object::string("last"));
    ASSERT_TRUE(archiveRootObject({first.encodeWithCoder(), last.encodeWithCoder()},
                                  dir.path() / "two.tavrin"));
    auto read = readDesignFile<BKLProject>(dir.path() / "two.tavrin");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->filterName().stringValue(), "last");
    // The wrong class and a missing file both give an empty result.
    EXPECT_FALSE(readDesignFile<BKLFilter>(dir.path() / "two.tavrin").has_value());
    EXPECT_FALSE(readDesignFile<BKLSignal>(dir.path() / "missing.signal").has_value());
}

TEST(DesignRecord, DecodingAnotherClassAnswersNothing) {
    Record coder = BKLSignal().encodeWithCoder();
    EXPECT_FALSE(BKLFilter::initWithCoder(coder).has_value());
    EXPECT_TRUE(BKLSignal::initWithCoder(coder).has_value());
}
