/*
 * Converts between a PlistDocument's object table and the bytes of a "bplist00" file. Writing
 * checks the document first, then lays out the header, each object in table order with its offset
 * noted, the offset table and the trailer. Reading opens the tables, turns each slot into a node
 * and applies the same soundness check at the end. An object's index is its place in the table in
 * both directions, so references pass through unchanged and shared objects stay shared.
 */
#include "platform/BinaryPlist.h"

#include <algorithm>
#include <bit>

#include "platform/PlistTable.h"
#include "platform/plist_structure.h"

namespace tavrin {

namespace {

using Ref = PlistNode::Ref;
using Kind = PlistNode::Kind;

constexpr char kMagic[] = "bplist00";
// Leaves out the terminating zero that the literal in kMagic carries.
constexpr std::size_t kHeaderSize = 8;

// ---- text ----------------------------------------------------------------------------------

// UTF-8 to UTF-16 code units; false for malformed UTF-8 (overlong forms, surrogates, beyond
// U+10FFFF, cut sequences).
bool utf8ToUtf16(std::string_view s, std::vector<char16_t>& out) {
    // Units are appended as they are decoded, so after a false `out` may hold the start of the
    // text and must be dropped.
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t length;
        char32_t c, minimum;
        if (lead < 0x80) {
            length = 1, c = lead, minimum = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // Keeps s[i + k] inside the text: a three-byte lead with one byte after it stops here.
        if (length > s.size() - i) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // `minimum` catches overlong forms, which pass the bit tests above: C0 80 decodes to 0,
        // below the 0x80 a two-byte form must reach.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        // A surrogate pair, ten bits in each half: U+1F600 leaves 0xF600, whose high bits 0x3D
        // give D83D and low bits 0x200 give DE00.
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return true;
}

// ---- structure, shared by writer and reader ------------------------------------------------

bool isContainer(const PlistNode& node) {
    return node.kind == Kind::Array || node.kind == Kind::Dictionary;
}

// A dictionary counts two children an entry, key and value. Scalars have no entries and so answer
// 0.
std::size_t childCount(const PlistNode& node) {
    return node.kind == Kind::Array ? node.elements.size() : 2 * node.entries.size();
}

// Dictionary children alternate key and value, so index 5 is the value of entry 2. The index must
// be below childCount.
Ref childAt(const PlistNode& node, std::size_t i) {
    if (node.kind == Kind::Array) return node.elements[i];
    const auto& entry = node.entries[i / 2];
    return i % 2 == 0 ? entry.first : entry.second;
}

// Every index in range and every dictionary key a string.
bool referencesAreSound(const PlistDocument& document) {
    const std::size_t count = document.objects.size();
    // Refuses an empty table too, since no top is below a count of 0.
    if (document.top >= count) return false;
    for (const PlistNode& node : document.objects) {
        if (!isContainer(node)) continue;
        for (std::size_t i = 0, n = childCount(node); i < n; ++i) {
            const Ref child = childAt(node, i);
            // Has to come before the key test, which uses child as an index.
            if (child >= count) return false;
            if (node.kind == Kind::Dictionary && i % 2 == 0 &&
                document.objects[child].kind != Kind::String)
                return false;
        }
    }
    return true;
}

// The document as the nesting check walks it.
struct DocumentGraph {
    // Held by reference, so the document must outlive the graph.
    const PlistDocument& document;
    std::size_t size() const { return document.objects.size(); }
    bool isContainer(Ref r) const { return tavrin::isContainer(document.objects[r]); }
    std::size_t childCount(Ref r) const { return tavrin::childCount(document.objects[r]); }
    Ref child(Ref r, std::size_t i) const { return childAt(document.objects[r], i); }
    // Index of the first container among the children from i on, or childCount when none is left;
    // scalars cannot nest and are passed over.
    std::size_t nextContainer(Ref r, std::size_t i) const {
        const std::size_t n = childCount(r);
        while (i < n && !isContainer(child(r, i))) ++i;
        return i;
    }
};

// The order matters: the graph indexes the object table without range checks, so the nesting walk
// may only start once every reference is known to be in range.
bool isWellFormed(const PlistDocument& document) {
    return referencesAreSound(document) &&
           plist::nestsWithinLimit(DocumentGraph{document}, document.top);
}

// ---- writer --------------------------------------------------------------------------------

unsigned widthFor(std::uint64_t value) {
    // Only powers of two come out: 255 takes 1 byte, 256 takes 2, and 65,536 takes 4, although 3
    // would hold it.
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFu ? 4 : 8;
}

// The exponent of a width from widthFor: 4 gives 2. Other than powers of two would give a wrong
// exponent.
unsigned log2Width(unsigned width) {
    return static_cast<unsigned>(std::countr_zero(width));
}

// Collects the file in `out`. The size of `out` is also the position of the next byte, which is
// how writeBinaryPlist learns the offsets.
class Emitter {
public:
    Bytes out;

    void byte(std::uint8_t b) { out.push_back(b); }
    void bigEndian(std::uint64_t value, unsigned width) {
        // Counts down from the highest byte; testing before the decrement keeps the unsigned index
        // from wrapping past 0.
        for (unsigned i = width; i-- > 0;)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // A type marker with its count in the low nibble, or 0xF and an integer object after it.
    void marker(std::uint8_t type, std::uint64_t count) {
        // A count of 15 cannot go in the nibble, as 0xF announces the integer. ASCII text of 15
        // bytes starts 5F 10 0F, one of 300 bytes 5F 11 01 2C.
        if (count < 15) {
            byte(static_cast<std::uint8_t>(type | count));
            return;
        }
        byte(type | 0x0F);
        unsignedInteger(count);
    }
    void unsignedInteger(std::uint64_t value) {
        const unsigned width = widthFor(value);
        // The low nibble holds the exponent of the width, not the width: 0x10 for 1 byte, 0x13 for
        // 8.
        byte(static_cast<std::uint8_t>(0x10 | log2Width(width)));
        bigEndian(value, width);
    }
    void refs(const std::vector<Ref>& refs, unsigned width) {
        for (Ref r : refs) bigEndian(r, width);
    }
};

bool emitString(Emitter& e, const std::string& utf8) {
    if (plist::isAscii(utf8)) {
        e.marker(0x50, utf8.size());
        e.out.insert(e.out.end(), utf8.begin(), utf8.end());
        return true;
    }
    std::vector<char16_t> units;
    if (!utf8ToUtf16(utf8, units)) return false;
    // The count is in UTF-16 units, neither bytes nor characters: "é" is written 61 00 E9, and a
    // character beyond U+FFFF counts twice.
    e.marker(0x60, units.size());
    for (char16_t u : units) e.bigEndian(u, 2);
    return true;
}

bool emitNode(Emitter& e, const PlistNode& node, unsigned refWidth) {
    switch (node.kind) {
        case Kind::Boolean:
            e.byte(node.integer ? 0x09 : 0x08);
            return true;
        case Kind::Integer:
            // Shorter integers are read as unsigned in this format, so a negative one needs all 8
            // bytes: -1 is 13 and eight FF.
            if (node.integer < 0) {
                e.byte(0x13);
                e.bigEndian(static_cast<std::uint64_t>(node.integer), 8);
            } else {
                e.unsignedInteger(static_cast<std::uint64_t>(node.integer));
            }
            return true;
        case Kind::Real:
        case Kind::Date:
            e.byte(node.kind == Kind::Real ? 0x23 : 0x33);
            // Copies the bits, so that negative zero and the payload of a NaN survive.
            e.bigEndian(std::bit_cast<std::uint64_t>(node.real), 8);
            return true;
        case Kind::Data:
            e.marker(0x40, node.bytes.size());
            e.out.insert(e.out.end(), node.bytes.begin(), node.bytes.end());
            return true;
        case Kind::String:
            return emitString(e, node.bytes);
        case Kind::Uid: {
            const unsigned width = widthFor(node.uid);
            // Unlike integers, a UID's low nibble is its width less one: 0x80 for 1 byte, 0x83 for
            // 4.
            e.byte(static_cast<std::uint8_t>(0x80 | (width - 1)));
            e.bigEndian(node.uid, width);
            return true;
        }
        case Kind::Array:
            e.marker(0xA0, node.elements.size());
            e.refs(node.elements, refWidth);
            return true;
        case Kind::Dictionary:
            e.marker(0xD0, node.entries.size());
            // All keys come first, then all values: entries (1, 2) and (3, 4) are written 1 3 2 4.
            // Both loops must keep the same order, as position alone pairs them.
            for (const auto& entry : node.entries) e.bigEndian(entry.first, refWidth);
            for (const auto& entry : node.entries) e.bigEndian(entry.second, refWidth);
            return true;
    }
    return false;
}

// ---- reader --------------------------------------------------------------------------------

// The node of a slot; nullopt for a malformed object, text that is not ASCII or UTF-16, or a
// reference past the table.
std::optional<PlistNode> nodeOf(const PlistTable& table, const PlistTable::Slot& s) {
    if (!s.kind) return std::nullopt;
    switch (*s.kind) {
        case Kind::Boolean:
            return PlistNode::boolean(table.integer(s) != 0);
        case Kind::Integer:
            return PlistNode::integerNumber(table.integer(s));
        case Kind::Real:
            return PlistNode::realNumber(table.real(s));
        case Kind::Date:
            return PlistNode::date(table.real(s));
        case Kind::Data:
        case Kind::String: {
            auto text = table.text(s);
            if (!text) return std::nullopt;
            return s.kind == Kind::Data ? PlistNode::data(std::move(*text))
                                        : PlistNode::string(std::move(*text));
        }
        case Kind::Uid:
            return PlistNode::uidValue(table.uid(s));
        case Kind::Array: {
            std::vector<Ref> elements(s.count);
            for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = table.element(s, i);
            return PlistNode::array(std::move(elements));
        }
        case Kind::Dictionary: {
            std::vector<std::pair<Ref, Ref>> entries(s.count);
            // Pairs the i-th key with the i-th value again, undoing the split made by emitNode.
            for (std::size_t i = 0; i < entries.size(); ++i)
                entries[i] = {table.key(s, i), table.value(s, i)};
            return PlistNode::dictionary(std::move(entries));
        }
    }
    return std::nullopt;
}

}  // namespace

// ---- nodes ---------------------------------------------------------------------------------

PlistNode PlistNode::boolean(bool value) {
    // Like the other makers, sets only the fields of its kind and leaves the rest at their
    // defaults, on which operator== relies.
    PlistNode n;
    n.kind = Kind::Boolean;
    n.integer = value ? 1 : 0;
    return n;
}

PlistNode PlistNode::integerNumber(std::int64_t value) {
    PlistNode n;
    n.kind = Kind::Integer;
    n.integer = value;
    return n;
}

PlistNode PlistNode::realNumber(double value) {
    PlistNode n;
    n.kind = Kind::Real;
    n.real = value;
    return n;
}

PlistNode PlistNode::date(double secondsSince2001) {
    PlistNode n;
    n.kind = Kind::Date;
    n.real = secondsSince2001;
    return n;
}

PlistNode PlistNode::data(std::string raw) {
    PlistNode n;
    n.kind = Kind::Data;
    n.bytes = std::move(raw);
    return n;
}

PlistNode PlistNode::string(std::string utf8) {
    PlistNode n;
    n.kind = Kind::String;
    n.bytes = std::move(utf8);
    return n;
}

PlistNode PlistNode::uidValue(std::uint64_t value) {
    PlistNode n;
    n.kind = Kind::Uid;
    n.uid = value;
    return n;
}

PlistNode PlistNode::array(std::vector<Ref> elements) {
    PlistNode n;
    n.kind = Kind::Array;
    n.elements = std::move(elements);
    return n;
}

PlistNode PlistNode::dictionary(std::vector<std::pair<Ref, Ref>> entries) {
    PlistNode n;
    n.kind = Kind::Dictionary;
    n.entries = std::move(entries);
    return n;
}

bool operator==(const PlistNode& a, const PlistNode& b) {
    // Compares the fields a kind does not use as well. By bits, a NaN equals itself while 0.0 and
    // -0.0 differ. Containers compare by index, so equal contents at other places in the table
    // make them unequal.
    return a.kind == b.kind && a.integer == b.integer && a.uid == b.uid &&
           std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real) &&
           a.bytes == b.bytes && a.elements == b.elements && a.entries == b.entries;
}

// ---- document ------------------------------------------------------------------------------

PlistNode::Ref PlistDocument::add(PlistNode node) {
    // References in the node are not checked until the document is written. Growing the table may
    // move its nodes, so a reference got from at() must not be kept across this call.
    objects.push_back(std::move(node));
    return objects.size() - 1;
}

std::optional<PlistNode::Ref> PlistDocument::find(PlistNode::Ref dict, std::string_view key) const {
    if (dict >= objects.size() || objects[dict].kind != Kind::Dictionary) return std::nullopt;
    const auto& entries = objects[dict].entries;
    // Goes backwards so that the last of repeated keys wins. Indices are tested along the way
    // because a document built by hand may not be sound yet.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->first < objects.size() && objects[it->first].kind == Kind::String &&
            objects[it->first].bytes == key)
            return it->second;
    }
    return std::nullopt;
}

// ---- entry points --------------------------------------------------------------------------

std::optional<Bytes> writeBinaryPlist(const PlistDocument& document) {
    // Past these tests there is at least one object, so the size less one cannot wrap and
    // offsets.back() exists.
    if (document.objects.empty() || document.objects.size() > kPlistMaxObjects ||
        !isWellFormed(document))
        return std::nullopt;
    // Sized for the highest index, not the count: 256 objects still take 1-byte references, 257
    // take 2.
    const unsigned refWidth = widthFor(document.objects.size() - 1);
    Emitter e;
    e.out.assign(kMagic, kMagic + kHeaderSize);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(document.objects.size());
    for (const PlistNode& node : document.objects) {
        // Offsets count from the start of the file, header included, so the first is 8.
        offsets.push_back(e.out.size());
        if (!emitNode(e, node, refWidth)) return std::nullopt;
    }
    const std::uint64_t tableOffset = e.out.size();
    // Offsets only grow, so the width of the last one holds them all.
    const unsigned offsetWidth = widthFor(offsets.back());
    for (std::uint64_t offset : offsets) e.bigEndian(offset, offsetWidth);
    // The 32-byte trailer: six zero bytes, the two widths, then the object count, the top index
    // and the table's position in 8 bytes each.
    for (int i = 0; i < 6; ++i) e.byte(0);
    e.byte(static_cast<std::uint8_t>(offsetWidth));
    e.byte(static_cast<std::uint8_t>(refWidth));
    e.bigEndian(document.objects.size(), 8);
    e.bigEndian(document.top, 8);
    e.bigEndian(tableOffset, 8);
    if (e.out.size() > kPlistMaxBytes) return std::nullopt;
    // A member is not moved on return by itself; without the move the whole file would be copied.
    return std::move(e.out);
}

std::optional<PlistDocument> readBinaryPlist(std::span<const std::uint8_t> bytes) {
    const auto table = PlistTable::open(bytes);
    if (!table) return std::nullopt;
    PlistDocument document;
    document.top = table->top();
    document.objects.reserve(table->size());
    // Objects never overlap in a sound file: the bytes all objects claim fit the object area,
    // which bounds the work and memory a crafted offset table can make us spend.
    std::size_t claimed = 0;
    for (Ref r = 0; r < table->size(); ++r) {
        const PlistTable::Slot slot = table->slot(r);
        // Tested before the object is decoded: in an area of 1,000 bytes, two slots over the same
        // 600-byte string claim 1,200 and stop at the second.
        claimed += slot.end - slot.offset;
        if (!slot.kind || claimed > table->objectArea()) return std::nullopt;
        auto node = nodeOf(*table, slot);
        if (!node) return std::nullopt;
        document.objects.push_back(std::move(*node));
    }
    // Has to wait for the whole table, since an object may refer to a later one.
    if (!isWellFormed(document)) return std::nullopt;
    return document;
}

}  // namespace tavrin
