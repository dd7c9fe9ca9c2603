#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BinaryPlist.h"

namespace tavrin {

// How a checked "bplist00" file is read in place: for each object its kind, its count and where
// its contents lie, so that a reader fetches only the values it wants, straight from the bytes.
// Every accessor takes a valid index of the kind it reads (element and entry indices below
// count()); the checks PlistTable::read made keep every such read inside the file. A view is a
// few pointers: a hot loop copies it into a local, which the values it stores cannot alias.
class PlistView {
public:
    using Ref = PlistNode::Ref;
    using Kind = PlistNode::Kind;

    std::size_t size() const { return size_; }
    Ref top() const { return top_; }
    Kind kind(Ref r) const { return static_cast<Kind>(kinds_[r]); }
    // Elements of an array, entries of a dictionary, bytes of data, code units of a string.
    std::size_t count(Ref r) const { return slots_[r].count; }

    Ref element(Ref array, std::size_t i) const {
        return static_cast<Ref>(load(slots_[array].pos() + i * refWidth_, refWidth_));
    }
    Ref key(Ref dict, std::size_t i) const { return element(dict, i); }
    Ref value(Ref dict, std::size_t i) const { return element(dict, slots_[dict].count + i); }

    // An Integer (or a Boolean as 0 or 1).
    std::int64_t integer(Ref r) const {
        const Slot& s = slots_[r];
        if (s.kind() == static_cast<unsigned>(Kind::Boolean)) return s.count;
        return static_cast<std::int64_t>(load(s.pos(), s.width()));
    }
    // A Real or a Date.
    double real(Ref r) const {
        const Slot& s = slots_[r];
        const std::uint64_t raw = load(s.pos(), s.width());
        return s.width() == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(raw))
                              : std::bit_cast<double>(raw);
    }
    std::uint64_t uid(Ref r) const { return load(slots_[r].pos(), slots_[r].width()); }
    // A String as UTF-8, or Data as its bytes.
    std::string text(Ref r) const;
    // True when r is a String equal to the ASCII text s; compared in place, in time bounded by
    // the length of s.
    bool equals(Ref r, std::string_view s) const;
    // True when r is a String whose first character is c (ASCII).
    bool startsWith(Ref r, char c) const;
    // The value under a string key of the dictionary at dict (the last one when the key repeats);
    // nullopt when the key is missing or dict is not a dictionary.
    std::optional<Ref> find(Ref dict, std::string_view key) const;

    unsigned referenceWidth() const { return refWidth_; }
    // Where the contents of an object start (the references of a container).
    const std::uint8_t* contents(Ref r) const { return bytes_.data() + slots_[r].pos(); }

    // Big-endian unsigned integer of 1 to 8 bytes at pos.
    std::uint64_t load(std::size_t pos, unsigned width) const {
        return loadBigEndian(bytes_.data() + pos, width);
    }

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

protected:
    // One object in 8 bytes: where its contents start (after marker and count), its kind, the
    // byte width of a scalar's value or of a string's code unit, and how many units it holds.
    // (Packed by hand: bit fields written one by one cost a stall when the slot is stored.)
    struct Slot {
        std::uint32_t word;  // position in bits 0-23, kind in 24-27, width in 28-31
        std::uint32_t count;
        std::size_t pos() const { return word & 0xFFFFFF; }
        unsigned kind() const { return (word >> 24) & 0x0F; }
        unsigned width() const { return word >> 28; }
    };
    static_assert(kPlistMaxBytes <= 1u << 24, "a slot holds positions of 24 bits");
    static Slot slot(std::size_t pos, std::size_t count, Kind kind, unsigned width) {
        return {static_cast<std::uint32_t>(pos) | static_cast<std::uint32_t>(kind) << 24 |
                    static_cast<std::uint32_t>(width) << 28,
                static_cast<std::uint32_t>(count)};
    }
    friend class PlistTableReader;

    std::span<const std::uint8_t> bytes_;
    const Slot* slots_ = nullptr;
    const std::uint8_t* kinds_ = nullptr;  // the kinds again, dense, for the walks that test them
    std::size_t size_ = 0;
    Ref top_ = 0;
    unsigned refWidth_ = 1;
};

// A "bplist00" file checked whole once, holding the view's tables. The bytes must outlive it.
class PlistTable : public PlistView {
public:
    // The table of a file, refused (nullopt) for exactly what readBinaryPlist refuses, except that
    // offsets and references may take any width from 1 to 8 bytes.
    static std::optional<PlistTable> read(std::span<const std::uint8_t> bytes);

private:
    friend class PlistTableReader;
    // Filled once by the reader, each entry written before it is read: no zero-filling.
    std::unique_ptr<Slot[]> slotStorage_;
    std::unique_ptr<std::uint8_t[]> kindStorage_;
};

}  // namespace tavrin
