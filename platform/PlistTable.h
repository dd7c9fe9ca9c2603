#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/BinaryPlist.h"

namespace tavrin {

// A "bplist00" file read in place, each object only when a reader asks for it. Opening checks the
// header and the trailer; reading an object checks that its offset, marker, count and contents lie
// in the object area, so a reader fetches the values it wants straight from the bytes and spends
// nothing on the objects it does not read. Every accessor takes any index: an object past the
// table, or one that is malformed, reads as a slot of no kind that holds nothing. The bytes must
// outlive the table; a table is a few words, which a hot loop copies into registers.
class PlistTable {
public:
    using Ref = PlistNode::Ref;
    using Kind = PlistNode::Kind;

    // One object as read: its kind (none when it is malformed), where its marker lies, where its
    // contents start (after marker and count) and end, the byte width of a scalar's value or of a
    // string's code unit, and how many it holds: elements of an array, entries of a dictionary,
    // bytes of data, code units of a string; a Boolean's value.
    struct Slot {
        std::optional<Kind> kind;
        unsigned width = 0;
        std::size_t offset = 0;
        std::size_t pos = 0;
        std::size_t end = 0;
        std::size_t count = 0;
    };

    // The table of a file whose header and trailer are sound: "bplist00", offsets and references
    // of 1 to 8 bytes, 1 to kPlistMaxObjects objects, the top among them, the offset table between
    // the header and the trailer, and at most kPlistMaxBytes in all; nullopt otherwise.
    static std::optional<PlistTable> open(std::span<const std::uint8_t> bytes);

    std::size_t size() const { return count_; }
    Ref top() const { return top_; }
    unsigned offsetWidth() const { return offsetWidth_; }
    unsigned referenceWidth() const { return refWidth_; }
    // The bytes between the header and the offset table, where every object must lie.
    std::size_t objectArea() const { return objectsEnd_ - kHeaderSize; }

    // A number, date or UID as read: its kind, and where its value lies in how many bytes (no
    // width when the object is not one, or is malformed). Small enough to travel in registers.
    struct Scalar {
        Kind kind = Kind::Integer;
        unsigned width = 0;
        std::size_t pos = 0;
        bool is(Kind k) const { return width != 0 && kind == k; }
    };

    // The object at r when it is a number, date or UID that fits the object area: the short way
    // that nearly all of a design's objects take. A hot loop names the width of offsets, O, that
    // offsetWidth() answers (0: read at run time).
    template <unsigned O = 0>
    Scalar scalar(Ref r) const {
        const std::size_t offset = offsetOf<O>(r);
        if (offset == 0) return {};
        const std::uint8_t scalar = kScalars[data_[offset]];
        const unsigned width = scalar & 0x0F;
        if (scalar == 0 || width >= objectsEnd_ - offset) return {};
        return {static_cast<Kind>(scalar >> 4), width, offset + 1};
    }
    // The object at r, read and checked.
    Slot slot(Ref r) const {
        const Scalar s = scalar(r);
        if (s.width != 0) return {s.kind, s.width, s.pos - 1, s.pos, s.pos + s.width, 0};
        const std::size_t offset = offsetOf(r);
        return offset == 0 ? Slot{} : counted(offset);
    }
    std::optional<Kind> kind(Ref r) const { return slot(r).kind; }

    // The i-th reference of a container: elements of an array, then for a dictionary its keys and
    // then its values. i must be below the count (twice the count for a dictionary). A hot loop
    // names the width of references, R, that referenceWidth() answers (0: read at run time).
    template <unsigned R = 0>
    Ref element(const Slot& container, std::size_t i) const {
        const unsigned width = R != 0 ? R : refWidth_;
        return static_cast<Ref>(loadBigEndian(data_ + container.pos + i * width, width));
    }
    Ref key(const Slot& dict, std::size_t i) const { return element(dict, i); }
    Ref value(const Slot& dict, std::size_t i) const { return element(dict, dict.count + i); }

    // True when the array or dictionary c holds a reference to a or to b.
    bool holds(const Slot& c, Ref a, Ref b) const;

    // An Integer (a Boolean as 0 or 1); 0 for any other kind.
    std::int64_t integer(const Slot& s) const {
        if (s.kind == Kind::Boolean) return static_cast<std::int64_t>(s.count);
        return s.kind == Kind::Integer ? static_cast<std::int64_t>(load(s.pos, s.width)) : 0;
    }
    // A Real or a Date; 0 for any other kind.
    double real(const Slot& s) const {
        return s.kind == Kind::Real || s.kind == Kind::Date ? real(s.pos, s.width) : 0.0;
    }
    double real(const Scalar& s) const {
        return s.is(Kind::Real) || s.is(Kind::Date) ? real(s.pos, s.width) : 0.0;
    }
    // A UID; 0 for any other kind.
    std::uint64_t uid(const Slot& s) const {
        return s.kind == Kind::Uid ? load(s.pos, s.width) : 0;
    }
    std::uint64_t uid(const Scalar& s) const { return s.is(Kind::Uid) ? load(s.pos, s.width) : 0; }
    // A String as UTF-8, or Data as its bytes; nullopt for any other kind, or for a string that is
    // not ASCII (one byte a unit) or UTF-16 (two).
    std::optional<std::string> text(const Slot& s) const;
    // True when s is a String equal to the ASCII text t; compared in place, in time bounded by the
    // length of t.
    bool equals(const Slot& s, std::string_view t) const;
    // True when s is a String whose first character is c (ASCII).
    bool startsWith(const Slot& s, char c) const;
    // The value under a string key of the dictionary s (the last one when the key repeats);
    // nullopt when the key is missing or s is not a dictionary.
    std::optional<Ref> find(const Slot& s, std::string_view key) const;

    // Big-endian unsigned integer of 1 to 8 bytes at p.
    static std::uint64_t loadBigEndian(const std::uint8_t* p, unsigned width) {
        switch (width) {
            case 1:
                return p[0];
            case 2: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return __builtin_bswap16(v);
            }
            case 4: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return __builtin_bswap32(v);
            }
            case 8: {
                std::uint64_t v;
                std::memcpy(&v, p, 8);
                return __builtin_bswap64(v);
            }
            default: {
                std::uint64_t v = 0;
                for (unsigned i = 0; i < width; ++i) v = (v << 8) | p[i];
                return v;
            }
        }
    }

private:
    static constexpr std::size_t kHeaderSize = 8;

    // Where the object r starts, or 0 when r is past the table or its offset outside the area.
    template <unsigned O = 0>
    std::size_t offsetOf(Ref r) const {
        if (r >= count_) return 0;
        const unsigned width = O != 0 ? O : offsetWidth_;
        const std::size_t offset = loadBigEndian(offsets_ + r * width, width);
        return offset >= kHeaderSize && offset < objectsEnd_ ? offset : 0;
    }
    std::uint64_t load(std::size_t pos, unsigned width) const {
        return loadBigEndian(data_ + pos, width);
    }
    // A real of 4 or 8 bytes at pos.
    double real(std::size_t pos, unsigned width) const {
        const std::uint64_t raw = load(pos, width);
        return width == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(raw))
                          : std::bit_cast<double>(raw);
    }

    // For each marker byte of a number, date or UID: its kind (high nibble) and the byte width of
    // its value (low nibble); 0 for every other marker.
    static constexpr std::array<std::uint8_t, 256> kScalars = [] {
        std::array<std::uint8_t, 256> table{};
        auto entry = [](Kind kind, unsigned width) {
            return static_cast<std::uint8_t>(static_cast<unsigned>(kind) << 4 | width);
        };
        for (unsigned low = 0; low <= 3; ++low) table[0x10 | low] = entry(Kind::Integer, 1u << low);
        table[0x22] = entry(Kind::Real, 4);
        table[0x23] = entry(Kind::Real, 8);
        table[0x33] = entry(Kind::Date, 8);
        for (unsigned width = 1; width <= 8; ++width)
            table[0x80 | (width - 1)] = entry(Kind::Uid, width);
        return table;
    }();

    // Any object but a number, date or UID that fits: Booleans, 16-byte integers, and the objects
    // whose marker carries a count.
    Slot counted(std::size_t offset) const;
    // The count of a marker at pos with low nibble low: the nibble, or the integer after 0xF.
    bool readCount(std::size_t& pos, unsigned low, std::uint64_t& count) const;

    const std::uint8_t* data_ = nullptr;
    const std::uint8_t* offsets_ = nullptr;
    std::size_t objectsEnd_ = 0;
    std::size_t count_ = 0;
    Ref top_ = 0;
    unsigned offsetWidth_ = 1;
    unsigned refWidth_ = 1;
};

}  // namespace tavrin
