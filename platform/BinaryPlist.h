#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin {

using Bytes = std::vector<std::uint8_t>;

// One object of a binary property list. Containers name their elements by index into the
// document's object table, so an object shared by several containers is held once.
struct PlistNode {
    enum class Kind { Boolean, Integer, Real, Date, Data, String, Uid, Array, Dictionary };
    using Ref = std::size_t;

    Kind kind = Kind::Integer;
    std::int64_t integer = 0;                  // Integer; Boolean as 0 or 1
    std::uint64_t uid = 0;                     // Uid
    double real = 0.0;                         // Real; Date as seconds since 2001-01-01 UTC
    std::string bytes;                         // String as UTF-8; Data as raw bytes
    std::vector<Ref> elements;                 // Array
    std::vector<std::pair<Ref, Ref>> entries;  // Dictionary: (key, value); keys are strings

    static PlistNode boolean(bool value);
    static PlistNode integerNumber(std::int64_t value);
    static PlistNode realNumber(double value);
    static PlistNode date(double secondsSince2001);
    static PlistNode data(std::string raw);
    static PlistNode string(std::string utf8);
    static PlistNode uidValue(std::uint64_t value);
    static PlistNode array(std::vector<Ref> elements);
    static PlistNode dictionary(std::vector<std::pair<Ref, Ref>> entries);

    // Same kind and value; reals and dates compare bit for bit.
    friend bool operator==(const PlistNode& a, const PlistNode& b);
};

// A property list as its object table and the index of its top object.
struct PlistDocument {
    std::vector<PlistNode> objects;
    PlistNode::Ref top = 0;

    // Appends a node and answers its index.
    PlistNode::Ref add(PlistNode node);
    // The node at a valid index.
    const PlistNode& at(PlistNode::Ref ref) const { return objects[ref]; }
    // The value stored under a string key of the dictionary at `dict` (the last one when the key
    // repeats); nullopt when the key is missing or `dict` is not a valid dictionary index.
    std::optional<PlistNode::Ref> find(PlistNode::Ref dict, std::string_view key) const;

    friend bool operator==(const PlistDocument& a, const PlistDocument& b) = default;
};

// What the reader believes at most: file size, objects in the table, containers nested from the
// top object. A signal archive holds about 33,000 objects in about 400 KB.
inline constexpr std::size_t kPlistMaxBytes = 8u << 20;
inline constexpr std::size_t kPlistMaxObjects = 1u << 18;
inline constexpr std::size_t kPlistMaxDepth = 64;

// Lays the document out as "bplist00": integers, offsets, references and UIDs in the fewest
// bytes that hold them (negative integers in 8), reals in 8 bytes, strings as ASCII when they
// are, else UTF-16BE. nullopt when an index is out of range, a string is not UTF-8, a
// dictionary key is not a string, containers nest in a cycle or deeper than kPlistMaxDepth, or
// the file would hold more than the reader believes (kPlistMaxObjects, kPlistMaxBytes).
std::optional<Bytes> writeBinaryPlist(const PlistDocument& document);

// Reads a "bplist00" file into its object table, sharing as stored. Accepts offsets and
// references of any width from 1 to 8 bytes, 1, 2, 4 and 8-byte integers and UIDs, 4 and 8-byte
// reals. nullopt for
// anything else: a size, count or offset that does not fit the file or the limits above, an
// index out of range, a non-string key, text that is not ASCII or UTF-16, or a cycle.
std::optional<PlistDocument> readBinaryPlist(std::span<const std::uint8_t> bytes);

}  // namespace tavrin
