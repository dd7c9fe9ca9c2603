/*
 * Tests keyed archives of records in both directions: records are encoded to a binary plist,
 * decoded again and compared, and the plist in between is also inspected as a graph of objects.
 * Where a test needs an archive the encoder would not produce, it takes a document from plistOf,
 * changes it through decodeEdited and hands the rewritten bytes to the decoder. Two kinds of index
 * run through the helpers: a Ref is a place in the document's object table, while a UID is a place
 * in the $objects array, whose elements are Refs. The last tests read only part of a record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/BinaryPlist.h"
#include "platform/KeyedCoder.h"

using namespace tavrin;
using Kind = PlistNode::Kind;
using Ref = PlistNode::Ref;

namespace {

const std::vector<std::string> kFilterOnly{"BKLFilter"};

Array reals(std::initializer_list<double> values) {
    Array out;
    for (double v : values) out.push_back(Object::real(v));
    return out;
}

// Holds values that are easily lost on the way: a nil, a negative integer, one past 32 bits
// (4294967296 is 2^32), a negative zero and the very small 1e-300. Other tests look up and edit
// these fields by name, so a field renamed here must be renamed there too.
Record filterRecord() {
    Record r{"BKLFilter", {}};
    r.fields["filterName"] = Object();  // encoded as nil
    r.fields["filterType"] = Object::integer(2);
    r.fields["windowType"] = Object::integer(10);
    r.fields["dfThetaSamplingFreq"] = Object::real(48.0);
    r.fields["dfThetaCutoffFreqNormalized"] = Object::real(0.7);
    r.fields["dfGimeldbHigh"] = Object::real(-1.0);
    r.fields["dfPassbandRipple"] = Object::real(1e-300);
    r.fields["integerCoefficients"] =
        Object::array({Object::integer(-70000), Object::integer(0), Object::integer(4294967296)});
    r.fields["filterCoefficients"] = Object::array(reals({0.1, -0.0, 3.0}));
    return r;
}

// The archive of records as our reader sees its plist, for looking inside and for editing.
PlistDocument plistOf(const std::vector<Record>& records) {
    const auto bytes = encodeKeyedArchive(records);
    EXPECT_TRUE(bytes);
    const auto doc = readBinaryPlist(*bytes);
    EXPECT_TRUE(doc);
    return *doc;
}

// The reference points into doc.objects and holds only until the next doc.add, so callers fetch it
// again rather than keep it.
std::vector<Ref>& objectsOf(PlistDocument& doc) {
    return doc.objects[*doc.find(doc.top, "$objects")].elements;
}

// Appends a value to $objects (after adding it, as adding moves the object table) and answers
// its UID.
std::uint64_t appendObject(PlistDocument& doc, PlistNode node) {
    const Ref added = doc.add(std::move(node));
    objectsOf(doc).push_back(added);
    return objectsOf(doc).size() - 1;
}

// Goes in two steps: the UID picks an element of $objects, and that element is the Ref of the node
// itself. A UID past the end throws from the vector's at().
const PlistNode& objectAt(const PlistDocument& doc, std::uint64_t uid) {
    return doc.at(doc.at(*doc.find(doc.top, "$objects")).elements.at(uid));
}

// Checks the form as well as the value: a field written inline instead of as a UID fails here,
// with its key in the message.
std::uint64_t uidAt(const PlistDocument& doc, Ref dict, std::string_view key) {
    const auto ref = doc.find(dict, key);
    EXPECT_TRUE(ref) << key;
    EXPECT_EQ(doc.at(*ref).kind, Kind::Uid) << key;
    return doc.at(*ref).uid;
}

std::vector<std::string> strings(const PlistDocument& doc, const PlistNode& array) {
    std::vector<std::string> out;
    for (Ref r : array.elements) out.push_back(doc.at(r).bytes);
    return out;
}

// Takes the document by value, so each edit starts from the same unchanged plist. A document that
// cannot be written is reported as a failure of its own, as the empty result alone would pass for
// a refusal by the decoder.
std::optional<std::vector<Record>> decodeEdited(
    PlistDocument doc, const std::function<void(PlistDocument&)>& edit,
    const std::vector<std::string>& classes = kFilterOnly) {
    edit(doc);
    const auto bytes = writeBinaryPlist(doc);
    if (!bytes) {
        ADD_FAILURE() << "edited document not writable";
        return std::nullopt;
    }
    return decodeKeyedArchive(*bytes, classes);
}

// Points the record's field at another $objects entry.
void setField(PlistDocument& doc, std::string_view key, Ref valueNode) {
    // Entry 2 is the first record, after $null at 0 and the root list at 1. A key the record does
    // not have changes nothing and is not reported.
    const Ref record = objectsOf(doc)[2];
    for (auto& [k, v] : doc.objects[record].entries)
        if (doc.at(k).bytes == key) v = valueNode;
}

}  // namespace

TEST(KeyedArchive, RecordsComeBackEqualKindsAndBitsIncluded) {
    // The name has a letter outside ASCII and a character outside the 16-bit range, so its text
    // needs a surrogate pair in UTF-16. yStepIndex is a whole number held as a real, to catch a
    // writer that would store 3.0 as an integer.
    Record second{"BKLSignal",
                  {{"samplingFreq", Object::real(300.0)},
                   {"yStepIndex", Object::real(3.0)},
                   {"name", Object::string("Öl \xf0\x9f\x93\x88")}}};
    const std::vector<Record> root{filterRecord(), second};
    const auto bytes = encodeKeyedArchive(root);
    ASSERT_TRUE(bytes);
    const auto decoded = decodeKeyedArchive(*bytes, {"BKLFilter", "BKLSignal"});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, root);
    EXPECT_TRUE((*decoded)[1].field("yStepIndex").isReal()) << "a whole real stays a real";
    EXPECT_TRUE((*decoded)[0].field("filterName").isAbsent());

    // An archive of no records is still an archive: it decodes to an empty vector, which the
    // comparison tells apart from the empty optional of a refusal.
    const auto empty = encodeKeyedArchive({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(decodeKeyedArchive(*empty, kFilterOnly), std::vector<Record>{});
}

TEST(KeyedArchive, LaysOutTheObjectGraphAsThePlatformArchiverDoes) {
    const PlistDocument doc = plistOf({filterRecord()});
    const Ref top = doc.top;
    EXPECT_EQ(doc.at(*doc.find(top, "$archiver")).bytes, "NSKeyedArchiver");
    EXPECT_EQ(doc.at(*doc.find(top, "$version")), PlistNode::integerNumber(100000));
    EXPECT_EQ(uidAt(doc, *doc.find(top, "$top"), "root"), 1u);
    EXPECT_EQ(objectAt(doc, 0), PlistNode::string("$null"));

    const auto& objects = doc.at(*doc.find(top, "$objects")).elements;
    // Answers the Ref of the class dictionary and not its contents, so comparing two results tells
    // whether two objects share one dictionary, not merely whether two dictionaries look alike.
    auto classOf = [&](Ref dict) { return objects.at(uidAt(doc, dict, "$class")); };
    auto chainOf = [&](Ref cls) { return strings(doc, doc.at(*doc.find(cls, "$classes"))); };

    const Ref list = objects[1];
    const Ref listClass = classOf(list);
    EXPECT_EQ(doc.at(*doc.find(listClass, "$classname")).bytes, "NSMutableArray");
    EXPECT_EQ(chainOf(listClass),
              (std::vector<std::string>{"NSMutableArray", "NSArray", "NSObject"}));
    const auto& rootElements = doc.at(*doc.find(list, "NS.objects")).elements;
    ASSERT_EQ(rootElements.size(), 1u);
    EXPECT_EQ(doc.at(rootElements[0]), PlistNode::uidValue(2));

    const Ref record = objects[2];
    const Ref recordClass = classOf(record);
    EXPECT_EQ(doc.at(*doc.find(recordClass, "$classname")).bytes, "BKLFilter");
    EXPECT_EQ(chainOf(recordClass), (std::vector<std::string>{"BKLFilter", "NSObject"}));
    // Nine fields and $class make ten entries. The nil filterName is counted, as it is stored as a
    // reference to UID 0 and not left out.
    EXPECT_EQ(doc.at(record).entries.size(), filterRecord().fields.size() + 1);
    EXPECT_EQ(uidAt(doc, record, "filterName"), 0u) << "nil";
    EXPECT_EQ(objectAt(doc, uidAt(doc, record, "filterType")), PlistNode::integerNumber(2));
    EXPECT_EQ(objectAt(doc, uidAt(doc, record, "dfThetaSamplingFreq")),
              PlistNode::realNumber(48.0));

    const Ref coefficients = objects.at(uidAt(doc, record, "filterCoefficients"));
    EXPECT_EQ(classOf(coefficients), listClass) << "one class dictionary per class";
    std::vector<PlistNode> values;
    for (Ref r : doc.at(*doc.find(coefficients, "NS.objects")).elements) {
        ASSERT_EQ(doc.at(r).kind, Kind::Uid);
        values.push_back(objectAt(doc, doc.at(r).uid));
    }
    EXPECT_EQ(values,
              (std::vector<PlistNode>{PlistNode::realNumber(0.1), PlistNode::realNumber(-0.0),
                                      PlistNode::realNumber(3.0)}));

    // Looks through the whole of $objects, so find is also asked about strings and numbers and has
    // to answer nothing for them. A second dictionary for one class would raise its count to 2.
    std::map<std::string, int> classDictionaries;
    for (Ref r : objects)
        if (const auto name = doc.find(r, "$classname")) ++classDictionaries[doc.at(*name).bytes];
    EXPECT_EQ(classDictionaries,
              (std::map<std::string, int>{{"BKLFilter", 1}, {"NSMutableArray", 1}}));
}

TEST(KeyedArchive, AcceptsTheFormsThePlatformMayWrite) {
    const PlistDocument doc = plistOf({filterRecord()});
    // One integer 2 shared by an integer field and a real field: each keeps the kind stored.
    auto shared = decodeEdited(doc, [](PlistDocument& d) {
        // The node of integer 2 is entered in $objects a second time, so two UIDs lead to one
        // plist object. dfThetaSamplingFreq held the real 48.0 and now reads as integer 2: the
        // stored node decides the kind, not the field.
        const Ref two = objectsOf(d)[uidAt(d, objectsOf(d)[2], "filterType")];
        objectsOf(d).push_back(two);
        setField(d, "dfThetaSamplingFreq", d.add(PlistNode::uidValue(objectsOf(d).size() - 1)));
    });
    ASSERT_TRUE(shared);
    EXPECT_EQ((*shared)[0].field("dfThetaSamplingFreq"), Object::integer(2));
    EXPECT_EQ((*shared)[0].field("filterType"), Object::integer(2));

    // An immutable NSArray with a one-entry chain, and a record class with a longer chain.
    auto renamed = decodeEdited(doc, [](PlistDocument& d) {
        // Walks by index and calls objectsOf anew each time, because the adds in the body can move
        // the table that holds the list.
        for (std::size_t i = 0; i < objectsOf(d).size(); ++i) {
            const auto name = d.find(objectsOf(d)[i], "$classname");
            if (!name) continue;
            const bool list = d.at(*name).bytes == "NSMutableArray";
            const Ref newName = d.add(PlistNode::string(list ? "NSArray" : "BKLFilter"));
            std::vector<Ref> chain{newName};
            if (!list)
                for (const char* c : {"BKLDesign", "BKLRecord", "NSObject"})
                    chain.push_back(d.add(PlistNode::string(c)));
            const Ref classes = d.add(PlistNode::array(chain));
            const Ref cls =
                d.add(PlistNode::dictionary({{d.add(PlistNode::string("$classname")), newName},
                                             {d.add(PlistNode::string("$classes")), classes}}));
            // Put in the old dictionary's place, so the $class UIDs that name position i lead to
            // the new one without being changed.
            objectsOf(d)[i] = cls;
        }
    });
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*renamed, std::vector<Record>{filterRecord()});
}

TEST(KeyedArchive, RefusesArchivesThePlatformWouldNotDecode) {
    const PlistDocument doc = plistOf({filterRecord()});
    // Makes an edit that replaces one top-level value. The edit runs after setTop has returned, so
    // it captures key and value by copy.
    auto setTop = [](const char* key, PlistNode value) {
        return [=](PlistDocument& d) {
            // Added before the loop, as adding inside it could move the entries being walked.
            const Ref added = d.add(value);
            for (auto& [k, v] : d.objects[d.top].entries)
                if (d.at(k).bytes == key) v = added;
        };
    };
    const struct {
        const char* name;
        std::function<void(PlistDocument&)> edit;
    } cases[] = {
        {"another archiver", setTop("$archiver", PlistNode::string("NSArchiver"))},
        {"another version", setTop("$version", PlistNode::integerNumber(100001))},
        {"version as a real", setTop("$version", PlistNode::realNumber(100000.0))},
        {"no $null at 0",
         [](PlistDocument& d) { objectsOf(d)[0] = d.add(PlistNode::string("null")); }},
        {"nil root",
         [](PlistDocument& d) {
             // Since C++17 the right side of an assignment is evaluated first, so add has finished
             // with the table before the left side forms a reference into it. The edits below that
             // assign the same way rely on this too.
             d.objects[*d.find(d.top, "$top")].entries[0].second = d.add(PlistNode::uidValue(0));
         }},
        {"root is the record itself",
         [](PlistDocument& d) {
             // UID 2 leads to a sound record, but the root has to be a list of records.
             d.objects[*d.find(d.top, "$top")].entries[0].second = d.add(PlistNode::uidValue(2));
         }},
        {"nil inside NS.objects",
         [](PlistDocument& d) {
             d.objects[*d.find(objectsOf(d)[1], "NS.objects")].elements[0] =
                 d.add(PlistNode::uidValue(0));
         }},
        {"UID past $objects",
         [](PlistDocument& d) { setField(d, "filterType", d.add(PlistNode::uidValue(9999))); }},
        {"field stored inline",
         [](PlistDocument& d) { setField(d, "filterType", d.add(PlistNode::integerNumber(2))); }},
        {"field of a kind no record holds",
         [](PlistDocument& d) {
             const std::uint64_t data = appendObject(d, PlistNode::data("xyz"));
             setField(d, "filterType", d.add(PlistNode::uidValue(data)));
         }},
        {"field pointing at a class dictionary",
         [](PlistDocument& d) {
             // Reuses the node that holds the record's $class UID: it is in range, yet leads to a
             // class and not to a value.
             setField(d, "filterType", d.find(objectsOf(d)[2], "$class").value());
         }},
        {"list that holds itself",
         [](PlistDocument& d) {
             // The list's first element becomes the list's own UID. To the plist a UID is a plain
             // value, so the writer sees no cycle and it is left to the decoder to stop.
             const Ref coefficients = objectsOf(d)[uidAt(d, objectsOf(d)[2], "filterCoefficients")];
             d.objects[*d.find(coefficients, "NS.objects")].elements[0] =
                 d.add(PlistNode::uidValue(uidAt(d, objectsOf(d)[2], "filterCoefficients")));
         }},
    };
    for (const auto& c : cases) EXPECT_FALSE(decodeEdited(doc, c.edit)) << c.name;
    EXPECT_FALSE(decodeKeyedArchive(*encodeKeyedArchive({filterRecord()}), {"BKLSignal"}))
        << "a class the caller does not accept";
}

TEST(KeyedArchive, SharedListsCannotMultiplyTheWorkBeyondTheLimit) {
    // 24 lists, each holding the next one twice: 2^24 objects if each reference is decoded,
    // nested well within the nesting limit.
    PlistDocument doc = plistOf({filterRecord()});
    auto decoded = decodeEdited(doc, [](PlistDocument& d) {
        // This is the node holding the list class's UID, not the class dictionary, so each new
        // list can use it directly as its $class value.
        const Ref listClass = *d.find(objectsOf(d)[1], "$class");
        const Ref nsObjects = d.add(PlistNode::string("NS.objects"));
        const Ref classKey = d.add(PlistNode::string("$class"));
        // Starts from a single integer that each pass wraps once more: the first list reaches 2
        // values, the second 4, the 24th 16777216, while a pass adds only three nodes to the
        // document.
        std::uint64_t next = appendObject(d, PlistNode::integerNumber(1));
        for (int level = 0; level < 24; ++level) {
            const Ref element = d.add(PlistNode::uidValue(next));
            const Ref elements = d.add(PlistNode::array({element, element}));
            next = appendObject(
                d, PlistNode::dictionary({{nsObjects, elements}, {classKey, listClass}}));
        }
        setField(d, "filterCoefficients", d.add(PlistNode::uidValue(next)));
    });
    EXPECT_FALSE(decoded);
}

TEST(KeyedArchive, RecordsWithoutAnArchiveFormAreNotEncoded) {
    // A nil field has an archive form, UID 0, but the decoder refuses a nil inside a list, so the
    // encoder must not write one.
    Record nilElement = filterRecord();
    nilElement.fields["filterCoefficients"] = Object::array({Object::real(1.0), Object()});
    // The byte 0xff occurs in no valid UTF-8, so this text cannot become a plist string.
    Record badText = filterRecord();
    badText.fields["filterName"] = Object::string("\xff");
    // $class is the entry that names the record's own class, so a field of that name would collide
    // with it.
    Record dollarKey = filterRecord();
    dollarKey.fields["$class"] = Object::integer(1);
    Object deep = Object::array({});
    // The starting list is one level and each pass adds another, which leaves kArchiveMaxNesting +
    // 1 lists inside one another.
    for (std::size_t i = 0; i < kArchiveMaxNesting; ++i) deep = Object::array({deep});
    Record tooDeep{"BKLFilter", {{"deep", deep}}};
    for (const Record& r :
         {nilElement, badText, dollarKey, tooDeep, Record{"", {}}, Record{"NSArray", {}}})
        EXPECT_FALSE(encodeKeyedArchive({r})) << r.className;
}

TEST(KeyedArchive, EncoderAndDecoderCountTheSameLimit) {
    // One record holding a list: the record, the list and its elements each count one value.
    auto withSamples = [](std::size_t n) {
        Array samples(n, Object::real(0.5));
        return std::vector<Record>{Record{"BKLSignal", {{"s", Object::array(std::move(samples))}}}};
    };
    // Record and list take two of the allowance, so this total is exactly
    // kArchiveMaxDecodedObjects and one more sample goes past it. The root list is not part of the
    // sum.
    const auto atLimit = withSamples(kArchiveMaxDecodedObjects - 2);
    const auto bytes = encodeKeyedArchive(atLimit);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(decodeKeyedArchive(*bytes, {"BKLSignal"}), atLimit);
    EXPECT_FALSE(encodeKeyedArchive(withSamples(kArchiveMaxDecodedObjects - 1)));

    // Text is counted in bytes over the strings together: "a" alone fills the allowance and a
    // single byte in "b" goes past it. The class name and the keys are not counted, or the first
    // encoding would already fail.
    Record text{"BKLProject",
                {{"a", Object::string(std::string(kArchiveMaxDecodedTextBytes, 'x'))}}};
    EXPECT_TRUE(encodeKeyedArchive({text}));
    text.fields["b"] = Object::string("y");
    EXPECT_FALSE(encodeKeyedArchive({text}));
}

TEST(KeyedArchive, ListsMixingKindsComeBackBitForBit) {
    // The decoder reads runs of reals straight from the bytes and every other element the long
    // way: each run and each break between them decodes as stored.
    const double nan = std::bit_cast<double>(std::uint64_t{0x7FF8'0000'DEAD'BEEF});
    // Reals stand alone, in pairs and beside other kinds, so runs of length one and two are
    // covered. The NaN carries payload bits that any rewriting of it could lose.
    Array mixed{Object::real(-0.0),     Object::real(nan),   Object::integer(2),
                Object::real(4.9e-324), Object::string("s"), Object::array({Object::real(1.5)}),
                Object::real(2.5)};
    // A long run of exact doubles over many exponents: i = 0 gives 1 * 2^-30 and i = 59 gives 60 *
    // 2^29. The integer after it makes the run end before the list does.
    for (int i = 0; i < 3000; ++i) mixed.push_back(Object::real(std::ldexp(1.0 + i, i % 60 - 30)));
    mixed.push_back(Object::integer(-7));
    const std::vector<Record> root{
        Record{"BKLSignal", {{"sampledSignalArray", Object::array(mixed)}}}};
    const auto bytes = encodeKeyedArchive(root);
    ASSERT_TRUE(bytes);
    const auto decoded = decodeKeyedArchive(*bytes, {"BKLSignal"});
    ASSERT_TRUE(decoded);
    // An ordinary == on doubles would find the NaN unequal to itself, so this holds only because
    // Object compares reals in another way.
    EXPECT_EQ(*decoded, root);
}

TEST(KeyedArchive, AReaderOfSomeKeysReadsNoObjectOfTheOthers) {
    // Every sample made unreadable (its marker one that no plist kind has): the record read
    // whole is refused, its other fields are read as stored.
    Record signal{"BKLSignal",
                  {{"samplingFreq", Object::real(300.0)}, {"freqUnits", Object::integer(1)}}};
    const double sample = 0.123456789;
    signal.fields["sampledSignalArray"] = Object::array(Array(4000, Object::real(sample)));
    auto bytes = encodeKeyedArchive({signal});
    ASSERT_TRUE(bytes);
    // The bytes of one stored sample: the marker 0x23, then the double with its most significant
    // byte first.
    std::uint8_t pattern[9] = {0x23};
    const auto bits = std::bit_cast<std::uint64_t>(sample);
    for (int i = 0; i < 8; ++i) pattern[1 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    std::size_t spoiled = 0;
    // Only the marker is overwritten, so offsets and lengths stay right and the damage shows only
    // when a sample is actually read.
    for (auto at = bytes->begin();
         (at = std::search(at, bytes->end(), pattern, pattern + 9)) != bytes->end();
         ++at, ++spoiled)
        *at = 0x70;
    // Shows that each sample has an object of its own and that no readable one is left, without
    // which the refusals below would prove less.
    ASSERT_EQ(spoiled, 4000u);

    EXPECT_FALSE(decodeKeyedArchive(*bytes, {"BKLSignal"}));
    EXPECT_FALSE(decodeLastRecord(*bytes, {"BKLSignal"}));
    const auto parameters = decodeLastRecord(*bytes, {"BKLSignal"},
                                             std::vector<std::string>{"samplingFreq", "freqUnits"});
    ASSERT_TRUE(parameters);
    // A field that was not asked for is missing from the result, not present as nil.
    signal.fields.erase("sampledSignalArray");
    EXPECT_EQ(*parameters, signal);
}

TEST(KeyedArchive, AListReadAsNumbersHoldsWhatTheWholeRecordHolds) {
    const double nan = std::bit_cast<double>(std::uint64_t{0x7FF8'0000'DEAD'BEEF});
    struct Case {
        const char* what;
        std::optional<Object> list;                  // none: the key is missing
        std::optional<std::vector<double>> numbers;  // none: the record is refused
    };
    // An empty list, a nil and a missing key each give no numbers, while a wrong element, or
    // something other than a list, refuses the whole record. Integers are converted, so 2 is read
    // as 2.0.
    const Case cases[] = {
        {"reals, integers among them, bit for bit",
         Object::array({Object::real(-0.0), Object::integer(2), Object::real(nan),
                        Object::integer(-7), Object::real(4.9e-324)}),
         std::vector<double>{-0.0, 2.0, nan, -7.0, 4.9e-324}},
        {"an empty list", Object::array({}), std::vector<double>{}},
        {"nil", Object(), std::vector<double>{}},
        {"no such field", std::nullopt, std::vector<double>{}},
        {"a string among the numbers", Object::array({Object::real(1.0), Object::string("2")}),
         std::nullopt},
        {"a list inside the list", Object::array({Object::array({Object::real(1.0)})}),
         std::nullopt},
        {"a number in the list's place", Object::real(1.0), std::nullopt},
    };
    for (const Case& c : cases) {
        Record signal{"BKLSignal", {{"samplingFreq", Object::real(300.0)}}};
        if (c.list) signal.fields["sampledSignalArray"] = *c.list;
        const auto bytes = encodeKeyedArchive({signal});
        ASSERT_TRUE(bytes) << c.what;
        // Starts with a stale 99.0, so a reader that appends, or that leaves the vector alone for
        // a nil or missing key, fails the size check.
        NumberListField list{"sampledSignalArray", {99.0}};
        const auto read = decodeLastRecord(*bytes, {"BKLSignal"}, std::nullopt, list);
        ASSERT_EQ(read.has_value(), c.numbers.has_value()) << c.what;
        if (!read) continue;
        // The list is delivered in numbers only; the record comes back without that key, though no
        // choice of keys was given.
        EXPECT_EQ(*read, (Record{"BKLSignal", {{"samplingFreq", Object::real(300.0)}}})) << c.what;
        ASSERT_EQ(list.numbers.size(), c.numbers->size()) << c.what;
        // Compares bits, because NaN is unequal to itself under == and -0.0 would pass for 0.0.
        for (std::size_t i = 0; i < list.numbers.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(list.numbers[i]),
                      std::bit_cast<std::uint64_t>((*c.numbers)[i]))
                << c.what << " at " << i;
    }
}
