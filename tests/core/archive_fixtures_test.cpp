// Archives laid out by an independent writer (tools/make_archive_fixtures.py, Python's plistlib):
// every form the platform may write reads back as stored, every bad file answers nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "filter/BKLFilter.h"
#include "platform/KeyedArchive.h"
#include "platform/KeyedCoder.h"
#include "project/BKLProject.h"
#include "signal/BKLSignal.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(TAVRIN_TEST_FIXTURES) / "archive";

// Reads a file of the good folder whole; nullopt means that the reader refused it, which is not
// the same as an empty list.
std::optional<std::vector<Record>> readFixture(const std::string& name) {
    return unarchiveObjectWithFile(kFixtures / "good" / name, kDesignRecordClasses);
}

Object ints(std::initializer_list<std::int64_t> values) {
    Array out;
    for (std::int64_t v : values) out.push_back(Object::integer(v));
    return Object::array(std::move(out));
}

Object reals(const std::vector<double>& values) {
    Array out;
    for (double v : values) out.push_back(Object::real(v));
    return Object::array(std::move(out));
}

// The first string is split because the F of Filter is a hex digit and would be taken into the
// escape before it. The second starts with a character outside the 16-bit range, which UTF-16
// holds as a surrogate pair. The third has a zero byte inside, so its length of 4 bytes is given:
// two for the accented letter, the zero and the b.
Record projectUtf16() {
    return Record{"BKLProject",
                  {{"blockDiagramNumber", Object::integer(2)},
                   {"signalOneSign", Object::integer(1)},
                   {"signalTwoSign", Object::integer(2)},
                   {"multirateL", Object::integer(3)},
                   {"multirateM", Object::integer(2)},
                   {"multirateFilterType", Object::integer(1)},
                   {"filterName", Object::string("Tiefpa\xc3\x9f\xe2\x80\x93"
                                                 "Filter")},
                   {"signalOneName", Object::string("\xf0\x9f\x93\x88 chirp")},
                   {"signalTwoName", Object::string(std::string("\xc3\x96\0b", 4))}}};
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kFixtures / folder))
        names.push_back(e.path().filename().string());
    // Sorted so that failures are reported in the same order on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ArchiveFixtures, SharedObjectsNilAndMissingKeysReadAsThePlatformMeansThem) {
    const auto records = readFixture("filter_shared_forms.bplist");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    // One list stands under both filterCoefficients and filterPrecisionCoefficients below, so each
    // key must read back in full even where the file stores the object once.
    const Object coefficients = reals({0.0, 0.1, -0.2, 0.1, 0.0});
    const Record expected{"BKLFilter",
                          {{"filterName", Object()},
                           {"filterType", Object::integer(2)},
                           {"windowType", Object::integer(10)},
                           {"filterWidth", Object::integer(0)},
                           {"unitsType", Object::integer(1)},
                           {"dfThetaSamplingFreq", Object::integer(2)},
                           {"dfFilterLengthN", Object::real(5.0)},
                           {"dfBetaUpsilon", Object::real(3.5)},
                           {"dfThetaCutoffFreqNormalized", Object::real(0.7)},
                           {"dfThetaCenterFreqNormalized", Object::real(0.0)},
                           {"dfGimeldbLow", Object::real(0.123456789)},
                           {"dfGimeldbHigh", Object::real(-1.0)},
                           {"dfGimeldbBandwidth", Object::real(0.25)},
                           {"dfPassbandRipple", Object::real(0.015625)},
                           {"dfDynamicRangeError", Object::real(1e-300)},
                           {"integerCoefficients", ints({0, 5, -7, 5, 0})},
                           {"filterCoefficients", coefficients},
                           {"filterPrecisionCoefficients", coefficients}}};
    EXPECT_EQ(records->front(), expected);
    EXPECT_TRUE(records->front().field("dfDynamicRange").isAbsent()) << "never encoded";
    // field() answers an absent object for a key that is not there, so only the map itself shows
    // that the key was left out. The nil filterName, by contrast, stays in the expected fields.
    EXPECT_FALSE(records->front().fields.contains("dfDynamicRange"));
}

TEST(ArchiveFixtures, TwoRecordsWithTwoByteReferencesAndALongClassChain) {
    const auto records = readFixture("signal_two_records.bplist");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ(records->front(), (Record{"BKLSignal", {{"samplingFreq", Object::real(1.0)}}}));
    std::vector<double> samples;
    // Sevenths mostly have no exact binary form, so equality here demands that every bit of the
    // stored doubles comes through. The last sample is 399 / 7 - 20 = 37, the maxAmplitude checked
    // below.
    for (int i = 0; i < 400; ++i) samples.push_back(i / 7.0 - 20.0);
    const Record& last = records->back();
    EXPECT_EQ(last.field("sampledSignalArray"), reals(samples));
    EXPECT_EQ(last.field("maxAmplitude"), Object::real(399 / 7.0 - 20.0));
    EXPECT_EQ(last.field("yStepIndex"), Object::real(3.0));
    EXPECT_EQ(last.field("voltUnits"), Object::integer(1));
    EXPECT_EQ(last.field("parm6"), Object::real(0.001));
    // The count catches a field added or dropped that the checks by name would miss.
    EXPECT_EQ(last.fields.size(), 14u);
    // Reading only the last record, with one class accepted, must agree with the last entry of the
    // whole read.
    EXPECT_EQ(unarchiveLastRecordWithFile(kFixtures / "good" / "signal_two_records.bplist",
                                          {"BKLSignal"}),
              last);
}

TEST(ArchiveFixtures, TextInUtf16AndStringObjectsAtEveryReferenceWidth) {
    // All four files hold the same project, so one expected record serves for every layout.
    for (const char* name : {"project_utf16.bplist", "project_refs3.bplist", "project_refs4.bplist",
                             "project_refs8.bplist"}) {
        const auto records = readFixture(name);
        ASSERT_TRUE(records) << name;
        EXPECT_EQ(*records, std::vector<Record>{projectUtf16()}) << name;
    }
}

TEST(ArchiveFixtures, ThreeByteOffsetsAsAnotherArchiverWritesThemForMidSizedFiles) {
    const auto threeBytes = readFixture("signal_offsets3.bplist");
    // Needed before the comparison: if both files were refused, two empty optionals would compare
    // equal and the test would pass.
    ASSERT_TRUE(threeBytes);
    EXPECT_EQ(threeBytes, readFixture("signal_two_records.bplist"));
}

TEST(ArchiveFixtures, DesignReadersTakeTheLastRecordOfTheirClassAndIgnoreValuesNobodyReads) {
    const fs::path file = kFixtures / "good" / "filter_among_other_classes.bplist";
    // A whole read decodes every root entry, so one entry of a foreign class is enough to refuse
    // the file. The typed readers below succeed on the same file because they decode just the
    // record they want.
    EXPECT_FALSE(unarchiveObjectWithFile(file, kDesignRecordClasses))
        << "read whole, it holds classes no reader decodes";

    const auto filter = readDesignFile<BKLFilter>(file);
    ASSERT_TRUE(filter) << "the third of four root entries";
    EXPECT_EQ(filter->filterType(), Object::integer(1));
    EXPECT_EQ(filter->windowType(), Object::integer(3));
    EXPECT_EQ(filter->dfFilterLengthN(), Object::real(31.0));
    EXPECT_EQ(filter->filterCoefficients(), reals({0.5, 0.25}));
    EXPECT_TRUE(filter->filterName().isAbsent());

    const auto project = readDesignFile<BKLProject>(file);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->filterName(), Object::string("lp"));
    EXPECT_FALSE(readDesignFile<BKLSignal>(file)) << "no record of that class";

    // A value that is read must still be of a class the reader decodes.
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    // The last argument names the keys to decode. windowType holds an integer and reads;
    // windowState and userInfo hold values that cannot be decoded, and asking for either refuses
    // the record rather than leaving the field out.
    EXPECT_TRUE(decodeLastRecord(bytes, {"BKLFilter"}, std::vector<std::string>{"windowType"}));
    EXPECT_FALSE(decodeLastRecord(bytes, {"BKLFilter"}, std::vector<std::string>{"windowState"}));
    EXPECT_FALSE(decodeLastRecord(bytes, {"BKLFilter"}, std::vector<std::string>{"userInfo"}));
}

TEST(ArchiveFixtures, ASignalsParametersReadWithoutItsSamples) {
    const fs::path file = kFixtures / "good" / "signal_two_records.bplist";
    const auto whole = readDesignFile<BKLSignal>(file);
    // Here the list names the keys to leave out, the reverse of the list that decodeLastRecord
    // takes.
    const auto parameters = readDesignFile<BKLSignal>(file, {"sampledSignalArray"});
    ASSERT_TRUE(whole && parameters);
    EXPECT_EQ(whole->sampledSignalArray().arrayValue().size(), 400u);
    EXPECT_TRUE(parameters->sampledSignalArray().isAbsent());
    // Walks the keys of the full read, so that a parameter lost together with the samples shows as
    // a difference.
    for (const std::string& key : whole->keys()) {
        if (key == "sampledSignalArray") continue;
        EXPECT_EQ(parameters->field(key), whole->field(key)) << key;
    }
}

TEST(ArchiveFixtures, IntegersOfEveryWidthAndAFourByteReal) {
    const auto records = readFixture("integer_widths_real32.bplist");
    ASSERT_TRUE(records);
    const std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
    // The integers sit on both sides of each width's limit: 255 and 256, 65535 and 65536,
    // 4294967295 and 4294967296. A binary plist's one, two and four byte integers are unsigned, so
    // 255 must not turn into -1; negative values take eight bytes. The real is 0.1f widened to a
    // double, about 0.1000000015, which differs from the double 0.1.
    const Record expected{"BKLFilter",
                          {{"integerCoefficients", ints({0, 255, 256, 65535, 65536, 4294967295,
                                                         4294967296, max64, -1, min64})},
                           {"dfPassbandRipple", Object::real(static_cast<double>(0.1f))}}};
    EXPECT_EQ(*records, std::vector<Record>{expected});
}

TEST(ArchiveFixtures, ObjectOrderIsTheWritersChoice) {
    const auto records = readFixture("reordered.bplist");
    ASSERT_TRUE(records);
    const Record expected{"BKLProject",
                          {{"filterName", Object::string("lp300fc25")},
                           {"multirateL", Object::integer(1)},
                           {"multirateM", Object::integer(1)}}};
    EXPECT_EQ(*records, std::vector<Record>{expected});
    // An empty root list is a successful read with no records, so it must compare equal to an
    // empty vector and not to nullopt.
    EXPECT_EQ(readFixture("empty_root.bplist"), std::vector<Record>{});
}

TEST(ArchiveFixtures, OnlyTheAcceptedRecordClassesAreDecoded) {
    const fs::path filter = kFixtures / "good" / "filter_shared_forms.bplist";
    EXPECT_TRUE(unarchiveObjectWithFile(filter, {"BKLFilter"}));
    // The line above shows that the file itself reads, so this refusal can only come from the list
    // of accepted classes.
    EXPECT_FALSE(unarchiveObjectWithFile(filter, {"BKLSignal", "BKLProject"}));
}

TEST(ArchiveFixtures, EveryBadFileAnswersNothing) {
    const auto names = filesIn("bad");
    // Without a lower bound, an empty or half-copied folder would let the loop pass while testing
    // little or nothing.
    ASSERT_GE(names.size(), 40u);
    for (const std::string& name : names)
        EXPECT_EQ(unarchiveObjectWithFile(kFixtures / "bad" / name, kDesignRecordClasses),
                  std::nullopt)
            << name;
}
