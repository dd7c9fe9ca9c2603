#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BinaryPlist.h"

namespace tavrin {

// A "bplist00" file checked whole once and then read in place: for each object its kind, its
// count and where its contents lie, so that a reader fetches only the values it wants, straight
// from the bytes. The bytes must outlive the table. Every accessor takes a valid index of the
// kind it reads (element and entry indices below count()); the checks made by read() make every
// such read stay inside the file.
class PlistTable {
public:
    using Ref = PlistNode::Ref;
    using Kind = PlistNode::Kind;

    // The table of a file, refused (nullopt) for exactly what readBinaryPlist refuses, except that
    // offsets and references may take any width from 1 to 8 bytes.
    static std::optional<PlistTable> read(std::span<const std::uint8_t> bytes);

    std::size_t size() const { return slots_.size(); }
    Ref top() const { return top_; }
    Kind kind(Ref r) const { return slots_[r].kind; }
    // Elements of an array, entries of a dictionary, bytes of data, code units of a string.
    std::size_t count(Ref r) const { return slots_[r].count; }

    Ref element(Ref array, std::size_t i) const {
        return static_cast<Ref>(load(slots_[array].pos + i * refWidth_, refWidth_));
    }
    Ref key(Ref dict, std::size_t i) const { return element(dict, i); }
    Ref value(Ref dict, std::size_t i) const { return element(dict, slots_[dict].count + i); }

    // An Integer (or a Boolean as 0 or 1).
    std::int64_t integer(Ref r) const;
    // A Real or a Date.
    double real(Ref r) const;
    std::uint64_t uid(Ref r) const { return load(slots_[r].pos, slots_[r].width); }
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

    // Big-endian unsigned integer of 1 to 8 bytes at pos.
    std::uint64_t load(std::size_t pos, unsigned width) const {
        const std::uint8_t* p = bytes_.data() + pos;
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
    // One object: where its contents start (after marker and count), how many units they hold,
    // and the byte width of a scalar's value or of a string's code unit.
    struct Slot {
        std::uint32_t pos;
        std::uint32_t count;
        Kind kind;
        std::uint8_t width;
    };
    friend class PlistTableReader;

    std::span<const std::uint8_t> bytes_;
    std::vector<Slot> slots_;
    Ref top_ = 0;
    unsigned refWidth_ = 1;
};

}  // namespace tavrin
