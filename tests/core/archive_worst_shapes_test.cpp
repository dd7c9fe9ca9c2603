// Archives of the worst shapes found, at the reader's size limit: each decodes or is refused as
// it should, in memory bounded by the file (the time is measured in bench/archive_bench.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "filter/BKLFilter.h"
#include "fuzz/worst_archives.h"
#include "platform/KeyedCoder.h"

using namespace tavrin;

// Every allocation of this program is counted, so a test can read the peak of live heap bytes.
namespace {

std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t live = gLive += size;
    for (std::size_t peak = gPeak; live > peak && !gPeak.compare_exchange_weak(peak, live);) {
    }
    return block + kHeader;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    gLive -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr std::size_t kMemoryLimit = 64u << 20;

// The peak of heap bytes allocated by f beyond those live when it started.
template <class F>
std::size_t peakHeapOf(F&& f) {
    const std::size_t before = gLive;
    gPeak = before;
    f();
    return gPeak - before;
}

const std::vector<std::string> kFilterOnly{"BKLFilter"};

std::vector<std::string> filterKeys() {
    return BKLFilter().keys();
}

// The file lies between 7 MB and the reader's limit.
void expectNearTheSizeLimit(const Bytes& bytes) {
    EXPECT_GT(bytes.size(), 7'000'000u);
    EXPECT_LE(bytes.size(), kPlistMaxBytes);
}

}  // namespace

TEST(ArchiveWorstShapes, ARecordSharedByEveryRootEntryIsDecodedOnce) {
    // 30,000 references to a record of 30,000 unread entries: within the limits, read whole.
    const Bytes within = worst::sharedRecordWithUnreadKeys(30'000);
    const auto records = decodeKeyedArchive(within, kFilterOnly);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 30'000u);
    const Record expected{"BKLFilter", {{"filterType", Object::integer(1)}}};
    EXPECT_EQ(records->front(), expected);
    EXPECT_EQ(records->back(), expected);

    // 2.7 million of each at the size limit: past the limits for the whole list, while a design
    // reader takes the last record alone.
    const Bytes huge = worst::sharedRecordWithUnreadKeys(2'700'000);
    expectNearTheSizeLimit(huge);
    std::optional<Record> last;
    const std::size_t peak = peakHeapOf([&] {
        EXPECT_FALSE(decodeKeyedArchive(huge, kFilterOnly));
        last = decodeLastRecord(huge, kFilterOnly, filterKeys());
    });
    EXPECT_EQ(last, expected);
    EXPECT_LE(peak, kMemoryLimit);
}

TEST(ArchiveWorstShapes, AClassChainSharedByManyClassesIsCheckedOnce) {
    const Bytes bytes = worst::recordsOfALongClassChain(30'000, 1'400'000);
    expectNearTheSizeLimit(bytes);
    std::optional<std::vector<Record>> records;
    std::optional<Record> last;
    const std::size_t peak = peakHeapOf([&] {
        records = decodeKeyedArchive(bytes, kFilterOnly);
        last = decodeLastRecord(bytes, kFilterOnly, filterKeys());
    });
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 30'000u);
    EXPECT_EQ((*records)[300].field("filterType"), Object::integer(300 % 256));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->field("filterType"), Object::integer(29'999 % 256));
    EXPECT_LE(peak, kMemoryLimit);
}

TEST(ArchiveWorstShapes, AListOfItselfIsRefusedAtOnce) {
    for (std::size_t n : {std::size_t{1000}, std::size_t{8'000'000}}) {
        const Bytes bytes = worst::listOfItself(n);
        ASSERT_FALSE(bytes.empty()) << n;
        const std::size_t peak = peakHeapOf([&] {
            EXPECT_FALSE(decodeKeyedArchive(bytes, kFilterOnly)) << n;
            EXPECT_FALSE(decodeLastRecord(bytes, kFilterOnly, filterKeys())) << n;
        });
        EXPECT_LE(peak, kMemoryLimit) << n;
    }
}

TEST(ArchiveWorstShapes, SharingCannotMakeAFileExpandPastTwoValuesPerByte) {
    // The platform shares a list between fields (the two coefficient lists of a Double design):
    // read as often as it is named, within two values per byte of the file.
    const Bytes twice = worst::oneListUnderManyFields(1000, 2);
    const auto records = decodeKeyedArchive(twice, kFilterOnly);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->front().field("f1").arrayValue().size(), 1000u);
    EXPECT_EQ(records->front().field("f0"), records->front().field("f1"));

    const Bytes many = worst::oneListUnderManyFields(1000, 40);
    EXPECT_LT(many.size() * kArchiveMaxValuesPerByte, 40'000u);
    EXPECT_FALSE(decodeKeyedArchive(many, kFilterOnly));
}

namespace {

// The archive with the offset table's entries of `aliases` pointing at the bytes of `target`:
// one object named under many indices, which no writer makes.
Bytes withAliases(Bytes bytes, PlistNode::Ref target, const std::vector<PlistNode::Ref>& aliases) {
    auto load = [&](std::size_t pos, unsigned width) {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i) v = v << 8 | bytes[pos + i];
        return v;
    };
    const std::size_t trailer = bytes.size() - 32;
    const unsigned width = bytes[trailer + 6];
    const std::size_t table = load(trailer + 24, 8);
    const std::uint64_t offset = load(table + target * width, width);
    for (PlistNode::Ref alias : aliases)
        for (unsigned i = 0; i < width; ++i)
            bytes[table + alias * width + i] =
                static_cast<std::uint8_t>(offset >> (8 * (width - 1 - i)));
    return bytes;
}

}  // namespace

TEST(ArchiveWorstShapes, ARecordNamedUnderEveryRootIndexIsLookedThroughAsOftenAsTheFileAllows) {
    // 30,000 root entries, each a plist object of its own whose offset names the bytes of one
    // record of 200,000 entries under a key nobody reads: looked through for each root entry, that
    // is 6 * 10^9 references, far past what a file of 1.3 MB may make the decoder look at.
    constexpr std::size_t kEntries = 200'000, kRoots = 30'000;
    worst::ArchiveBuilder a;
    const std::uint64_t root = a.reserve();
    const std::uint64_t cls = a.add(a.classDictionary("BKLFilter", {"BKLFilter", "NSObject"}));
    const std::uint64_t one = a.add(PlistNode::integerNumber(1));
    std::vector<std::pair<PlistNode::Ref, PlistNode::Ref>> entries(kEntries,
                                                                   {a.string("$unread"), a.uid(0)});
    entries.emplace_back(a.string("filterType"), a.uid(one));
    const PlistNode::Ref record = a.record(cls, std::move(entries));
    std::vector<PlistNode::Ref> aliases, elements;
    for (std::size_t i = 0; i < kRoots; ++i) {
        aliases.push_back(a.array({}));
        elements.push_back(a.uid(a.add(aliases.back())));
    }
    a.put(root, a.list(std::move(elements)));
    const Bytes bytes = withAliases(a.bytes(root), record, aliases);
    ASSERT_LT(bytes.size(), 1'500'000u);

    std::optional<Record> last;
    const std::size_t peak = peakHeapOf([&] {
        EXPECT_FALSE(decodeKeyedArchive(bytes, kFilterOnly));
        last = decodeLastRecord(bytes, kFilterOnly, filterKeys());
    });
    EXPECT_EQ(last, (Record{"BKLFilter", {{"filterType", Object::integer(1)}}}))
        << "the last entry alone is looked through once";
    EXPECT_LE(peak, kMemoryLimit);
}
