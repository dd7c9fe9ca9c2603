/*
 * Checks a binary property list's header and trailer once, then decodes objects from the caller's
 * bytes on demand. open() fixes the offset table's place and the end of the object area. slot()
 * handles scalar objects in the header and hands the other markers to counted(), which sets a kind
 * only once the contents are known to fit. The readers holds(), text(), equals(), startsWith() and
 * find() go by that kind and do no bounds checks of their own, so they need slots made by this
 * same table.
 */
#include "platform/PlistTable.h"

#include <type_traits>

#include "platform/plist_structure.h"

namespace tavrin {

namespace {

constexpr char kMagic[] = "bplist00";
constexpr std::size_t kTrailerSize = 32;

// Expects a real code point: text() joins surrogate pairs and refuses lone halves before calling.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool isWidth(unsigned w) {
    return w >= 1 && w <= 8;
}

}  // namespace

std::optional<PlistTable> PlistTable::open(std::span<const std::uint8_t> bytes) {
    // The size test comes first because the subtractions below would wrap on fewer than 40 bytes.
    if (bytes.size() < kHeaderSize + kTrailerSize || bytes.size() > kPlistMaxBytes)
        return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, kHeaderSize) != 0) return std::nullopt;
    const std::uint8_t* const trailer = bytes.data() + bytes.size() - kTrailerSize;
    const std::size_t trailerAt = bytes.size() - kTrailerSize;
    PlistTable t;
    t.offsetWidth_ = trailer[6];
    t.refWidth_ = trailer[7];
    const std::uint64_t count = loadBigEndian(trailer + 8, 8);
    const std::uint64_t top = loadBigEndian(trailer + 16, 8);
    const std::uint64_t tableOffset = loadBigEndian(trailer + 24, 8);
    // Must precede the division by offsetWidth_ below, which cannot take a zero.
    if (!isWidth(t.offsetWidth_) || !isWidth(t.refWidth_)) return std::nullopt;
    if (count == 0 || count > kPlistMaxObjects || top >= count) return std::nullopt;
    if (tableOffset <= kHeaderSize || tableOffset > trailerAt) return std::nullopt;
    // Dividing the room avoids the overflow that count times width could hit. With 20 bytes
    // between table and trailer and 2-byte offsets, at most 10 objects pass.
    if (count > (trailerAt - tableOffset) / t.offsetWidth_) return std::nullopt;
    t.data_ = bytes.data();
    t.offsets_ = bytes.data() + tableOffset;
    t.objectsEnd_ = tableOffset;
    t.count_ = count;
    t.top_ = top;
    return t;
}

// pos enters just past the marker, at most objectsEnd_, so the subtractions cannot wrap; it leaves
// at the first content byte. After marker 0x5F, the bytes 11 01 00 mean a 2-byte count of 256 and
// move pos by three.
bool PlistTable::readCount(std::size_t& pos, unsigned low, std::uint64_t& count) const {
    if (low != 0x0F) {
        count = low;
        return true;
    }
    if (objectsEnd_ - pos < 1) return false;
    const std::uint8_t m = data_[pos++];
    if ((m >> 4) != 0x1 || (m & 0x0F) > 3) return false;
    const unsigned width = 1u << (m & 0x0F);
    if (objectsEnd_ - pos < width) return false;
    count = loadBigEndian(data_ + pos, width);
    pos += width;
    return true;
}

PlistTable::Slot PlistTable::counted(std::size_t offset) const {
    std::size_t pos = offset + 1;
    const std::uint8_t marker = data_[offset];
    const unsigned high = marker >> 4;
    if (marker == 0x08 || marker == 0x09)
        return {Kind::Boolean, 0, offset, pos, pos, marker == 0x09 ? 1u : 0u};
    if (marker == 0x14) {
        // A 16-byte integer, as some writers store large values: read when it fits 64 bits, its
        // high half only the sign of its low half.
        if (objectsEnd_ - pos < 16) return {};
        const std::uint64_t upper = loadBigEndian(data_ + pos, 8);
        const std::uint64_t lower = loadBigEndian(data_ + pos + 8, 8);
        // Sixteen FF bytes pass as -1, while 2^63 with a zero upper half is refused, since
        // integer() would read it as negative.
        if (upper != (lower >> 63 ? ~std::uint64_t{0} : 0)) return {};
        // pos skips the upper half, so integer() loads just the low 8 bytes, while end still
        // covers all 16.
        return {Kind::Integer, 8, offset, pos + 8, pos + 16, 0};
    }
    std::optional<Kind> kind;
    unsigned unit = 1;
    switch (high) {
        case 0x4:
            kind = Kind::Data;
            break;
        case 0x5:
            kind = Kind::String;
            break;
        case 0x6:
            kind = Kind::String, unit = 2;
            break;
        case 0xA:
            kind = Kind::Array, unit = refWidth_;
            break;
        case 0xD:
            kind = Kind::Dictionary, unit = 2 * refWidth_;
            break;
        default:
            return {};
    }
    std::uint64_t n = 0;
    // n may be any 64-bit value, so the room is divided rather than n multiplied. A dictionary of
    // 3 entries with 2-byte references has unit 4 and needs 12 bytes.
    if (!readCount(pos, marker & 0x0F, n) || n > (objectsEnd_ - pos) / unit) return {};
    const unsigned width = high == 0x6 ? 2 : 1;
    return {kind,
            width,
            offset,
            pos,
            pos + static_cast<std::size_t>(n) * unit,
            static_cast<std::size_t>(n)};
}

namespace {

// True when one of n references of W bytes at p is a or b, compared as stored (big-endian), in a
// loop the compiler vectorises: the widths nearly every file uses.
template <unsigned W>
bool holdsOfWidth(const std::uint8_t* p, std::size_t n, std::uint64_t a, std::uint64_t b) {
    using Unit = std::conditional_t<W == 1, std::uint8_t,
                                    std::conditional_t<W == 2, std::uint16_t, std::uint32_t>>;
    constexpr std::uint64_t kLimit = std::uint64_t{1} << (8 * W);
    // Puts the wanted reference into file byte order once, so the loop compares raw units without
    // swapping each one.
    auto stored = [](std::uint64_t r) {
        std::uint8_t be[W];
        for (unsigned i = 0; i < W; ++i) be[i] = static_cast<std::uint8_t>(r >> (8 * (W - 1 - i)));
        Unit u;
        std::memcpy(&u, be, W);
        return u;
    };
    // A reference past what W bytes hold is none of the n.
    if (a >= kLimit) a = b;
    // An out-of-range value takes the other's place, because cutting it to W bytes could match
    // falsely: 300 in one byte would become 44. If both are too large, a still is at the next
    // test.
    if (b >= kLimit) b = a;
    if (a >= kLimit) return false;
    const Unit sa = stored(a), sb = stored(b);
    // Matches gathered in a word rather than a flag: the compiler takes many lanes at a time.
    std::uint32_t matches = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Unit u;
        // Copied because references in the file need not be aligned for Unit.
        std::memcpy(&u, p + i * W, W);
        matches |= static_cast<std::uint32_t>(u == sa) | static_cast<std::uint32_t>(u == sb);
    }
    return matches != 0;
}

}  // namespace

bool PlistTable::holds(const Slot& c, Ref a, Ref b) const {
    if (c.kind != Kind::Array && c.kind != Kind::Dictionary) return false;
    // A dictionary stores its key references and then its value references, so both halves are
    // searched.
    const std::size_t n = c.kind == Kind::Array ? c.count : 2 * c.count;
    const std::uint8_t* p = data_ + c.pos;
    switch (refWidth_) {
        case 1:
            return holdsOfWidth<1>(p, n, a, b);
        case 2:
            return holdsOfWidth<2>(p, n, a, b);
        case 4:
            return holdsOfWidth<4>(p, n, a, b);
        default:
            for (std::size_t i = 0; i < n; ++i)
                if (element(c, i) == a || element(c, i) == b) return true;
            return false;
    }
}

std::optional<std::string> PlistTable::text(const Slot& s) const {
    if (s.kind != Kind::String && s.kind != Kind::Data) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(data_ + s.pos);
    // Data always has width 1 and skips the ASCII test, so its bytes come back unchanged.
    if (s.width == 1) {
        std::string out(bytes, s.count);
        if (s.kind == Kind::String && !plist::isAscii(out)) return std::nullopt;
        return out;
    }
    std::string out;
    out.reserve(s.count);
    for (std::size_t i = 0, pos = s.pos; i < s.count; ++i, pos += 2) {
        auto c = static_cast<char32_t>(loadBigEndian(data_ + pos, 2));
        if (isLowSurrogate(c)) return std::nullopt;
        if (isHighSurrogate(c)) {
            // A high surrogate in the last unit gets 0 as its partner, which fails the test below
            // without reading past the string.
            const auto low = i + 1 < s.count
                                 ? static_cast<char32_t>(loadBigEndian(data_ + pos + 2, 2))
                                 : char32_t{0};
            if (!isLowSurrogate(low)) return std::nullopt;
            // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Steps over the low half; the loop header then steps over the high one.
            ++i, pos += 2;
        }
        appendUtf8(c, out);
    }
    return out;
}

bool PlistTable::equals(const Slot& s, std::string_view t) const {
    if (s.kind != Kind::String || s.count != t.size()) return false;
    if (s.width == 1) return std::memcmp(data_ + s.pos, t.data(), t.size()) == 0;
    // Each 16-bit unit is compared with one byte of t, which works because ASCII has the same
    // values in UTF-16.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (loadBigEndian(data_ + s.pos + 2 * i, 2) != static_cast<unsigned char>(t[i]))
            return false;
    return true;
}

bool PlistTable::startsWith(const Slot& s, char c) const {
    if (s.kind != Kind::String || s.count == 0) return false;
    return loadBigEndian(data_ + s.pos, s.width) == static_cast<unsigned char>(c);
}

std::optional<PlistNode::Ref> PlistTable::find(const Slot& s, std::string_view key) const {
    if (s.kind != Kind::Dictionary) return std::nullopt;
    // Walking down from the end makes the first match the last duplicate. A malformed key has no
    // kind, so equals() passes over it.
    for (std::size_t i = s.count; i-- > 0;)
        if (equals(slot(this->key(s, i)), key)) return value(s, i);
    return std::nullopt;
}

}  // namespace tavrin
