/*
 * Tests the binary plist reader and writer against each other and, separately, against bytes laid
 * out by hand. A PlistDocument is a table of nodes that refer to one another by index, with top
 * naming the root, so sharing between objects can be checked directly. layout builds files the
 * writer would not choose, with other widths or with false counts and references, and withByte
 * changes one byte of a finished file. Limits are tested in pairs: the value at the limit must
 * pass and the next one must be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/BinaryPlist.h"

using namespace tavrin;
using Kind = PlistNode::Kind;

namespace {

// Two digits make a byte. Spaces may stand between bytes but must not split a pair, and a single
// digit left at the end is dropped.
Bytes hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Sends the highest byte first: 256 in width 2 gives 01 00. In width 1 it gives only 00, as higher
// bytes are cut without notice, so the caller must choose a width that holds the value. Widths go
// up to 8, beyond which the shift would reach 64 bits.
void appendBigEndian(Bytes& out, std::uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A file laid out by hand: the objects' bytes as given (references already in refWidth), an
// offset table of offsetWidth, and a trailer; `count` overrides the number of objects.
Bytes layout(const std::vector<Bytes>& objects, unsigned offsetWidth, unsigned refWidth,
             std::uint64_t top = 0, std::optional<std::uint64_t> count = std::nullopt) {
    // The header is eight bytes, so the first object starts at offset 8.
    Bytes out = hex("62 70 6c 69 73 74 30 30");
    std::vector<std::uint64_t> offsets;
    for (const Bytes& o : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), o.begin(), o.end());
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t off : offsets) appendBigEndian(out, off, offsetWidth);
    // The trailer is 32 bytes: six zeros, the two widths, then count, top and table offset of
    // eight bytes each. Tests find the width bytes by this order.
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<std::uint8_t>(offsetWidth));
    out.push_back(static_cast<std::uint8_t>(refWidth));
    appendBigEndian(out, count.value_or(objects.size()), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// The node gets index 0, and top is left as it starts, so the node is also the root.
PlistDocument single(PlistNode node) {
    PlistDocument doc;
    doc.add(std::move(node));
    return doc;
}

// 200 offset entries that all name one array of 200 references to a last, integer object:
// every entry alone is sound, together they claim 200 times the bytes the file has.
Bytes overlappingObjects() {
    Bytes file = hex("62 70 6c 69 73 74 30 30 af 10 c8");
    // The first 200 is how many bytes to insert, the second their value: each is a one-byte
    // reference to object 200, the integer.
    file.insert(file.end(), 200, 200);
    const std::uint64_t integer = file.size();
    file.push_back(0x10);
    file.push_back(0x01);
    const std::uint64_t table = file.size();
    // The array's 3 + 200 bytes follow the header, so the integer lies at 211 and the table at
    // 213. The file has 647 bytes in all, yet its entries claim 200 * 200 = 40000 references.
    for (int i = 0; i < 200; ++i) appendBigEndian(file, 8, 2);
    appendBigEndian(file, integer, 2);
    file.insert(file.end(), 6, 0);
    file.push_back(2);
    file.push_back(1);
    appendBigEndian(file, 201, 8);
    // The root is the integer, which leads to none of the arrays, so the refusal has to come from
    // looking at the whole table.
    appendBigEndian(file, 200, 8);
    appendBigEndian(file, table, 8);
    return file;
}

Bytes withByte(Bytes file, std::size_t at, std::uint8_t value) {
    file[at] = value;
    return file;
}

}  // namespace

TEST(BinaryPlist, WritesEachScalarInItsMinimalFormAndReadsItBack) {
    const std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
    // Integers of 1, 2 and 4 bytes are unsigned, so -1 takes eight bytes just as 2^32 does. A
    // length of 15 no longer fits in the marker and follows as an integer, 10 0f. Text outside
    // ASCII is stored as UTF-16 and its length counts 16-bit units: the one character written f0
    // 9f 93 88 in UTF-8 becomes the pair d83d dcc8, with length 2. UIDs go from two bytes straight
    // to four.
    struct Case {
        PlistNode node;
        const char* bytes;
    } cases[] = {
        {PlistNode::integerNumber(0), "10 00"},
        {PlistNode::integerNumber(255), "10 ff"},
        {PlistNode::integerNumber(256), "11 01 00"},
        {PlistNode::integerNumber(65535), "11 ff ff"},
        {PlistNode::integerNumber(65536), "12 00 01 00 00"},
        {PlistNode::integerNumber(4294967295), "12 ff ff ff ff"},
        {PlistNode::integerNumber(4294967296), "13 00 00 00 01 00 00 00 00"},
        {PlistNode::integerNumber(max64), "13 7f ff ff ff ff ff ff ff"},
        {PlistNode::integerNumber(-1), "13 ff ff ff ff ff ff ff ff"},
        {PlistNode::integerNumber(min64), "13 80 00 00 00 00 00 00 00"},
        {PlistNode::realNumber(3.0), "23 40 08 00 00 00 00 00 00"},
        {PlistNode::realNumber(-0.0), "23 80 00 00 00 00 00 00 00"},
        {PlistNode::realNumber(5e-324), "23 00 00 00 00 00 00 00 01"},
        {PlistNode::realNumber(std::numeric_limits<double>::infinity()),
         "23 7f f0 00 00 00 00 00 00"},
        {PlistNode::date(1.5), "33 3f f8 00 00 00 00 00 00"},
        {PlistNode::boolean(false), "08"},
        {PlistNode::boolean(true), "09"},
        {PlistNode::data(std::string("\x00\xff", 2)), "42 00 ff"},
        {PlistNode::string(""), "50"},
        {PlistNode::string("ab"), "52 61 62"},
        {PlistNode::string("fifteen chars!!"),
         "5f 10 0f 66 69 66 74 65 65 6e 20 63 68 61 72 73 21 21"},
        {PlistNode::string("\xc3\xa9"), "61 00 e9"},
        {PlistNode::string(std::string("a\0\xc3\xa9", 4)), "63 00 61 00 00 00 e9"},
        {PlistNode::string("\xf0\x9f\x93\x88"), "62 d8 3d dc c8"},
        {PlistNode::uidValue(0), "80 00"},
        {PlistNode::uidValue(256), "81 01 00"},
        {PlistNode::uidValue(65536), "83 00 01 00 00"},
        {PlistNode::uidValue(1ull << 32), "87 00 00 00 01 00 00 00 00"},
    };
    for (const Case& c : cases) {
        const auto written = writeBinaryPlist(single(c.node));
        ASSERT_TRUE(written) << c.bytes;
        const Bytes expected = hex(c.bytes);
        // The least a file can hold is the header, the object, one offset byte and the trailer.
        // Checking this first keeps the slice below within the file.
        ASSERT_GE(written->size(), 8 + expected.size() + 1 + 32) << c.bytes;
        EXPECT_EQ(Bytes(written->begin() + 8, written->begin() + 8 + expected.size()), expected)
            << c.bytes;
        const auto read = readBinaryPlist(*written);
        ASSERT_TRUE(read) << c.bytes;
        EXPECT_EQ(*read, single(c.node)) << c.bytes;
    }
}

TEST(BinaryPlist, ReadsTheWidthsOtherWritersChoose) {
    // A 32-bit real, and every offset and reference width (another archiver writes 3-byte ones
    // for files between 64 KiB and 16 MiB), in an array of [real, int, uid].
    for (unsigned width = 1; width <= 8; ++width) {
        // The references inside the array must have the width that the trailer names, so the array
        // is built anew for each width.
        Bytes array = hex("a3");
        for (std::uint64_t ref : {1, 2, 3}) appendBigEndian(array, ref, width);
        const Bytes file = layout({array, hex("22 3f c0 00 00"), hex("13 ff ff ff ff ff ff ff fe"),
                                   hex("83 00 00 01 00")},
                                  width, width);
        const auto doc = readBinaryPlist(file);
        ASSERT_TRUE(doc) << width;
        ASSERT_EQ(doc->objects.size(), 4u);
        EXPECT_EQ(doc->at(0).elements, (std::vector<PlistNode::Ref>{1, 2, 3}));
        EXPECT_EQ(doc->at(1), PlistNode::realNumber(1.5));
        EXPECT_EQ(doc->at(2), PlistNode::integerNumber(-2));
        EXPECT_EQ(doc->at(3), PlistNode::uidValue(256));
    }
}

TEST(BinaryPlist, ReadsSixteenByteIntegersThatFitAndUidsOfEveryWidth) {
    // [-5, 2^40, the largest and smallest 64-bit values as 16 bytes, UIDs of 3, 5, 6, 7 bytes].
    const Bytes file = layout(
        {hex("a8 01 02 03 04 05 06 07 08"), hex("14 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff fb"),
         hex("14 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00"),
         hex("14 00 00 00 00 00 00 00 00 7f ff ff ff ff ff ff ff"),
         hex("14 ff ff ff ff ff ff ff ff 80 00 00 00 00 00 00 00"), hex("82 01 00 00"),
         hex("84 01 00 00 00 00"), hex("85 00 00 00 00 00 07"), hex("86 00 00 00 00 00 00 09")},
        1, 1);
    // A 16-byte integer fits when its upper eight bytes only repeat the sign of the lower eight:
    // fifteen ff and fb is -5. A UID's marker holds its byte count less one, so 82 is followed by
    // three bytes, and 01 00 00 is 65536.
    const auto doc = readBinaryPlist(file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->at(1), PlistNode::integerNumber(-5));
    EXPECT_EQ(doc->at(2), PlistNode::integerNumber(std::int64_t{1} << 40));
    EXPECT_EQ(doc->at(3), PlistNode::integerNumber(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(doc->at(4), PlistNode::integerNumber(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(doc->at(5), PlistNode::uidValue(65536));
    EXPECT_EQ(doc->at(6), PlistNode::uidValue(std::uint64_t{1} << 32));
    EXPECT_EQ(doc->at(7), PlistNode::uidValue(7));
    EXPECT_EQ(doc->at(8), PlistNode::uidValue(9));
}

TEST(BinaryPlist, KeepsSharedObjectsSharedAndWidensReferencesPastTwoHundredFiftySix) {
    PlistDocument doc;
    // Added empty to take index 0, where the root is expected, and filled in once the indexes of
    // its elements are known.
    const auto top = doc.add(PlistNode::array({}));
    const auto shared = doc.add(PlistNode::string("shared"));
    const auto key = doc.add(PlistNode::string("k"));
    const auto dict = doc.add(PlistNode::dictionary({{key, shared}}));
    std::vector<PlistNode::Ref> elements{shared, dict, shared};
    for (int i = 0; i < 300; ++i) elements.push_back(doc.add(PlistNode::integerNumber(i)));
    // Top, string, key, dictionary and 300 integers make 304 objects, more than one-byte
    // references can number.
    doc.objects[top] = PlistNode::array(elements);
    const auto written = writeBinaryPlist(doc);
    ASSERT_TRUE(written);
    // The reference width is the eighth byte of the trailer, after six zeros and the offset width.
    EXPECT_EQ((*written)[written->size() - 32 + 7], 2) << "reference width";
    const auto read = readBinaryPlist(*written);
    ASSERT_TRUE(read);
    // Equality of the whole documents also requires each object to keep its index, so the indexes
    // taken before writing can be used on the document read.
    EXPECT_EQ(*read, doc);
    EXPECT_EQ(read->find(dict, "k"), shared);
    EXPECT_EQ(read->find(dict, "missing"), std::nullopt);
}

TEST(BinaryPlist, SharingDoublingAtEachLevelStaysOneObjectPerLevel) {
    // Expanded, 48 levels of [previous, previous] would be 2^48 elements.
    PlistDocument doc;
    PlistNode::Ref previous = doc.add(PlistNode::integerNumber(7));
    for (int level = 0; level < 48; ++level)
        previous = doc.add(PlistNode::array({previous, previous}));
    doc.top = previous;
    const auto written = writeBinaryPlist(doc);
    ASSERT_TRUE(written);
    // With one-byte references an array takes 3 bytes, so one-byte offsets give 8 + 2 + 48 * 3 +
    // 49 + 32 = 235 bytes.
    EXPECT_LT(written->size(), 300u);
    const auto read = readBinaryPlist(*written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->objects.size(), 49u);
}

TEST(BinaryPlist, NestingIsLimited) {
    for (std::size_t depth : {kPlistMaxDepth, kPlistMaxDepth + 1}) {
        PlistDocument doc;
        PlistNode::Ref inner = doc.add(PlistNode::array({}));
        for (std::size_t i = 1; i < depth; ++i) inner = doc.add(PlistNode::array({inner}));
        doc.top = inner;
        const bool fits = depth <= kPlistMaxDepth;
        EXPECT_EQ(writeBinaryPlist(doc).has_value(), fits) << depth;
        // The reader gets a file laid out by hand, as the writer gives none for the depth past the
        // limit. Object 0 is the empty array and object i holds i - 1, so the root is the last.
        // The last array starts at 2 * depth + 5, which fits a one-byte offset up to depth 125; a
        // higher kPlistMaxDepth would need wider offsets here.
        std::vector<Bytes> objects;
        for (std::size_t i = 0; i < depth; ++i)
            objects.push_back(i == 0 ? hex("a0") : Bytes{0xa1, std::uint8_t(i - 1)});
        EXPECT_EQ(readBinaryPlist(layout(objects, 1, 1, depth - 1)).has_value(), fits) << depth;
    }
}

TEST(BinaryPlist, RefusesWhatItCannotReadSoundly) {
    const Bytes good = layout({hex("a2 01 02"), hex("51 61"), hex("10 05")}, 1, 1);
    // The file must be readable whole, or the refusals of its shortened forms would show nothing.
    ASSERT_TRUE(readBinaryPlist(good));
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(readBinaryPlist(Bytes(good.begin(), good.begin() + n))) << "cut at " << n;

    // Positions in the small files follow from layout: header 0 to 7, the object 10 01 at 8 and 9,
    // its offset entry at 10, the trailer from 11. So byte 17 is the offset width, and writing 3
    // or 10 into byte 10 points the object into the header or at the table itself. The 16-byte
    // integer "below" has upper bytes of all ones but a lower half with its sign bit clear, which
    // puts it under the smallest 64-bit value.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"magic", withByte(good, 7, '1')},
        {"offset width 9", withByte(layout({hex("10 01")}, 1, 1), 8 + 2 + 1 + 6, 9)},
        {"reference width 0", layout({hex("10 01")}, 1, 0)},
        {"no objects", layout({hex("10 01")}, 1, 1, 0, 0)},
        {"top out of range", layout({hex("10 01")}, 1, 1, 1)},
        {"more objects than the offset table holds", layout({hex("10 01")}, 1, 1, 0, 2)},
        {"object count beyond every limit", layout({hex("10 01")}, 1, 1, 0, 0x7fffffffffffffff)},
        {"reference out of range", layout({hex("a1 05")}, 1, 1)},
        {"integer of 16 bytes past 64 bits",
         layout({hex("14 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00")}, 1, 1)},
        {"integer of 16 bytes past 64 bits, below",
         layout({hex("14 ff ff ff ff ff ff ff ff 7f ff ff ff ff ff ff ff")}, 1, 1)},
        {"integer of 16 bytes cut short", layout({hex("14 00 00 00 00 00 00 00 00 00 00 01")}, 1, 1)},
        {"integer cut short", layout({hex("12 00 01")}, 1, 1)},
        {"real of 2 bytes", layout({hex("21 00 00")}, 1, 1)},
        {"null", layout({hex("00")}, 1, 1)},
        {"fill byte", layout({hex("0f")}, 1, 1)},
        {"UTF-8 string marker", layout({hex("71 61")}, 1, 1)},
        {"set", layout({hex("c0")}, 1, 1)},
        {"ASCII string with a byte above 127", layout({hex("52 61 e9")}, 1, 1)},
        {"unpaired high surrogate", layout({hex("62 d8 3d 00 61")}, 1, 1)},
        {"lone low surrogate", layout({hex("61 dc 00")}, 1, 1)},
        {"high surrogate at the end", layout({hex("61 d8 3d")}, 1, 1)},
        {"string longer than the file", layout({hex("5f 13 00 00 00 ff ff ff ff ff 61")}, 1, 1)},
        {"negative length", layout({hex("5f 13 ff ff ff ff ff ff ff ff 61")}, 1, 1)},
        {"length marker not an integer", layout({hex("5f 23 3f f0 00 00 00 00 00 00 61")}, 1, 1)},
        {"array longer than the file", layout({hex("af 12 7f ff ff ff 00")}, 1, 1)},
        {"dictionary longer than the file", layout({hex("df 11 ff ff 01 01")}, 1, 1)},
        {"dictionary key not a string", layout({hex("d1 01 01"), hex("10 01")}, 1, 1)},
        {"array holding itself", layout({hex("a1 00")}, 1, 1)},
        {"cycle through a dictionary", layout({hex("a1 01"), hex("d1 02 00"), hex("51 6b")}, 1, 1)},
        {"offset inside the header", withByte(layout({hex("10 01")}, 1, 1), 10, 3)},
        {"offset inside the offset table", withByte(layout({hex("10 01")}, 1, 1), 10, 10)},
        {"offsets naming one array over and over", overlappingObjects()},
    };
    for (const auto& c : cases) EXPECT_FALSE(readBinaryPlist(c.file)) << c.name;
}

TEST(BinaryPlist, WriterRefusesDocumentsWithoutASoundLayout) {
    // In order: an overlong form of NUL, an encoded surrogate, a code point above U+10FFFF, a
    // sequence cut short, a continuation byte on its own, and a byte UTF-8 never uses.
    for (const char* text :
         {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80", "\xff"})
        EXPECT_FALSE(writeBinaryPlist(single(PlistNode::string(text)))) << text;

    // Each document breaks one rule of the table: a reference to object 3 where only object 0
    // exists, a dictionary key that is an integer, two arrays holding each other, and a top past
    // the end.
    PlistDocument outOfRange = single(PlistNode::array({3}));
    PlistDocument numberKey;
    numberKey.add(PlistNode::dictionary({{1, 1}}));
    numberKey.add(PlistNode::integerNumber(1));
    PlistDocument cycle;
    cycle.add(PlistNode::array({1}));
    cycle.add(PlistNode::array({0}));
    PlistDocument badTop = single(PlistNode::integerNumber(1));
    badTop.top = 1;
    for (const PlistDocument* doc : {&outOfRange, &numberKey, &cycle, &badTop})
        EXPECT_FALSE(writeBinaryPlist(*doc));
    // With no objects there is nothing for top to name.
    EXPECT_FALSE(writeBinaryPlist(PlistDocument{}));
}

TEST(BinaryPlist, WriterKeepsToTheObjectCountTheReaderBelieves) {
    for (std::size_t count : {kPlistMaxObjects, kPlistMaxObjects + 1}) {
        PlistDocument doc;
        // Only objects 0 to 3 can be reached from the root, yet the document one past the limit is
        // refused: the size of the table counts, not what is in use.
        doc.objects.assign(count, PlistNode::integerNumber(1));
        doc.objects[0] = PlistNode::array({1, 2, 3});
        const auto written = writeBinaryPlist(doc);
        ASSERT_EQ(written.has_value(), count <= kPlistMaxObjects) << count;
        // Reading back is asked for only when something was written; at the limit the reader must
        // accept what the writer gave.
        EXPECT_TRUE(!written || readBinaryPlist(*written)) << count;
    }
}
