#include "platform/BinaryPlist.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace tavrin {

namespace {

using Ref = PlistNode::Ref;
using Kind = PlistNode::Kind;

constexpr char kMagic[] = "bplist00";
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

// ---- text ----------------------------------------------------------------------------------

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

// UTF-8 to UTF-16 code units; false for malformed UTF-8 (overlong forms, surrogates, beyond
// U+10FFFF, cut sequences).
bool utf8ToUtf16(std::string_view s, std::vector<char16_t>& out) {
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
        if (length > s.size() - i) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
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

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ---- structure, shared by writer and reader ------------------------------------------------

bool isContainer(const PlistNode& node) {
    return node.kind == Kind::Array || node.kind == Kind::Dictionary;
}

std::size_t childCount(const PlistNode& node) {
    return node.kind == Kind::Array ? node.elements.size() : 2 * node.entries.size();
}

Ref childAt(const PlistNode& node, std::size_t i) {
    if (node.kind == Kind::Array) return node.elements[i];
    const auto& entry = node.entries[i / 2];
    return i % 2 == 0 ? entry.first : entry.second;
}

// Every index in range and every dictionary key a string.
bool referencesAreSound(const PlistDocument& document) {
    const std::size_t count = document.objects.size();
    if (document.top >= count) return false;
    for (const PlistNode& node : document.objects) {
        if (!isContainer(node)) continue;
        for (std::size_t i = 0, n = childCount(node); i < n; ++i) {
            const Ref child = childAt(node, i);
            if (child >= count) return false;
            if (node.kind == Kind::Dictionary && i % 2 == 0 &&
                document.objects[child].kind != Kind::String)
                return false;
        }
    }
    return true;
}

// True when the containers reachable from the top form no cycle and nest at most
// kPlistMaxDepth deep. Iterative, each container visited once, so shared objects cost nothing.
bool nestsWithinLimit(const PlistDocument& document) {
    enum : std::uint8_t { kNew, kOpen, kDone };
    const auto& objects = document.objects;
    std::vector<std::uint8_t> state(objects.size(), kNew);
    std::vector<std::uint32_t> height(objects.size(), 0);
    struct Frame {
        Ref node;
        std::size_t next;
    };
    std::vector<Frame> path;
    if (!isContainer(objects[document.top])) return true;
    path.push_back({document.top, 0});
    state[document.top] = kOpen;
    while (!path.empty()) {
        Frame& frame = path.back();
        const PlistNode& node = objects[frame.node];
        if (frame.next < childCount(node)) {
            const Ref child = childAt(node, frame.next++);
            if (!isContainer(objects[child]) || state[child] == kDone) continue;
            if (state[child] == kOpen || path.size() >= kPlistMaxDepth) return false;
            state[child] = kOpen;
            path.push_back({child, 0});
            continue;
        }
        std::uint32_t below = 0;
        for (std::size_t i = 0, n = childCount(node); i < n; ++i)
            below = std::max(below, height[childAt(node, i)]);
        height[frame.node] = below + 1;
        if (height[frame.node] > kPlistMaxDepth) return false;
        state[frame.node] = kDone;
        path.pop_back();
    }
    return true;
}

bool isWellFormed(const PlistDocument& document) {
    return referencesAreSound(document) && nestsWithinLimit(document);
}

// ---- writer --------------------------------------------------------------------------------

unsigned widthFor(std::uint64_t value) {
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFu ? 4 : 8;
}

unsigned log2Width(unsigned width) {
    return static_cast<unsigned>(std::countr_zero(width));
}

class Emitter {
public:
    Bytes out;

    void byte(std::uint8_t b) { out.push_back(b); }
    void bigEndian(std::uint64_t value, unsigned width) {
        for (unsigned i = width; i-- > 0;)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // A type marker with its count in the low nibble, or 0xF and an integer object after it.
    void marker(std::uint8_t type, std::uint64_t count) {
        if (count < 15) {
            byte(static_cast<std::uint8_t>(type | count));
            return;
        }
        byte(type | 0x0F);
        unsignedInteger(count);
    }
    void unsignedInteger(std::uint64_t value) {
        const unsigned width = widthFor(value);
        byte(static_cast<std::uint8_t>(0x10 | log2Width(width)));
        bigEndian(value, width);
    }
    void refs(const std::vector<Ref>& refs, unsigned width) {
        for (Ref r : refs) bigEndian(r, width);
    }
};

bool emitString(Emitter& e, const std::string& utf8) {
    if (isAscii(utf8)) {
        e.marker(0x50, utf8.size());
        e.out.insert(e.out.end(), utf8.begin(), utf8.end());
        return true;
    }
    std::vector<char16_t> units;
    if (!utf8ToUtf16(utf8, units)) return false;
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
            for (const auto& entry : node.entries) e.bigEndian(entry.first, refWidth);
            for (const auto& entry : node.entries) e.bigEndian(entry.second, refWidth);
            return true;
    }
    return false;
}

// ---- reader --------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<PlistDocument> read() {
        if (bytes_.size() < kHeaderSize + kTrailerSize || bytes_.size() > kPlistMaxBytes)
            return std::nullopt;
        if (std::memcmp(bytes_.data(), kMagic, kHeaderSize) != 0) return std::nullopt;
        const std::size_t trailer = bytes_.size() - kTrailerSize;
        const unsigned offsetWidth = bytes_[trailer + 6];
        refWidth_ = bytes_[trailer + 7];
        const std::uint64_t count = bigEndian(trailer + 8, 8);
        const std::uint64_t top = bigEndian(trailer + 16, 8);
        const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (!isWidth(offsetWidth) || !isWidth(refWidth_)) return std::nullopt;
        if (count == 0 || count > kPlistMaxObjects || top >= count) return std::nullopt;
        if (tableOffset <= kHeaderSize || tableOffset > trailer) return std::nullopt;
        if (count > (trailer - tableOffset) / offsetWidth) return std::nullopt;
        objectsEnd_ = tableOffset;
        count_ = count;

        PlistDocument document;
        document.top = top;
        document.objects.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t offset = bigEndian(tableOffset + i * offsetWidth, offsetWidth);
            if (offset < kHeaderSize || offset >= objectsEnd_) return std::nullopt;
            if (!readObject(offset, document.objects[i])) return std::nullopt;
        }
        if (!isWellFormed(document)) return std::nullopt;
        return document;
    }

private:
    static bool isWidth(unsigned w) { return w == 1 || w == 2 || w == 4 || w == 8; }

    std::uint64_t bigEndian(std::size_t pos, unsigned width) const {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) value = (value << 8) | bytes_[pos + i];
        return value;
    }

    std::size_t left(std::size_t pos) const { return objectsEnd_ - pos; }

    // The element count of a marker: its low nibble, or the integer object that follows 0xF.
    bool readCount(std::size_t& pos, unsigned low, std::uint64_t& count) const {
        if (low != 0x0F) {
            count = low;
            return true;
        }
        if (left(pos) < 1) return false;
        const std::uint8_t m = bytes_[pos++];
        if ((m >> 4) != 0x1 || (m & 0x0F) > 3) return false;
        const unsigned width = 1u << (m & 0x0F);
        if (left(pos) < width) return false;
        count = bigEndian(pos, width);
        pos += width;
        return count <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    }

    bool readRefs(std::size_t& pos, std::uint64_t n, std::vector<Ref>& out) const {
        out.resize(n);
        for (std::uint64_t i = 0; i < n; ++i, pos += refWidth_) {
            out[i] = bigEndian(pos, refWidth_);
            if (out[i] >= count_) return false;
        }
        return true;
    }

    bool readText(std::size_t& pos, unsigned high, std::uint64_t n, std::string& out) const {
        if (high == 0x6) {
            if (n > left(pos) / 2) return false;
            return utf16ToUtf8(pos, n, out);
        }
        if (n > left(pos)) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos), n);
        pos += n;
        return high == 0x4 || isAscii(out);
    }

    bool utf16ToUtf8(std::size_t& pos, std::uint64_t units, std::string& out) const {
        out.reserve(units);
        for (std::uint64_t i = 0; i < units; ++i, pos += 2) {
            char32_t c = static_cast<char32_t>(bigEndian(pos, 2));
            if (c >= 0xDC00 && c <= 0xDFFF) return false;
            if (c >= 0xD800 && c <= 0xDBFF) {
                if (i + 1 == units) return false;
                const auto low = static_cast<char32_t>(bigEndian(pos + 2, 2));
                if (low < 0xDC00 || low > 0xDFFF) return false;
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i, pos += 2;
            }
            appendUtf8(c, out);
        }
        return true;
    }

    bool readScalar(std::size_t& pos, std::uint8_t marker, PlistNode& node) const {
        const unsigned high = marker >> 4, low = marker & 0x0F;
        if (marker == 0x08 || marker == 0x09) {
            node = PlistNode::boolean(marker == 0x09);
            return true;
        }
        unsigned width = 0;
        if (high == 0x1 && low <= 3) width = 1u << low;
        if ((high == 0x2 && (low == 2 || low == 3)) || marker == 0x33) width = 1u << low;
        if (high == 0x8 && isWidth(low + 1)) width = low + 1;
        if (width == 0 || left(pos) < width) return false;
        const std::uint64_t raw = bigEndian(pos, width);
        pos += width;
        if (high == 0x1) {
            node = PlistNode::integerNumber(static_cast<std::int64_t>(raw));
        } else if (high == 0x8) {
            node = PlistNode::uidValue(raw);
        } else {
            const double value = width == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(raw))
                                            : std::bit_cast<double>(raw);
            node = high == 0x2 ? PlistNode::realNumber(value) : PlistNode::date(value);
        }
        return true;
    }

    bool readObject(std::size_t offset, PlistNode& node) {
        std::size_t pos = offset;
        const std::uint8_t marker = bytes_[pos++];
        const unsigned high = marker >> 4;
        bool ok;
        if (high == 0x4 || high == 0x5 || high == 0x6 || high == 0xA || high == 0xD) {
            std::uint64_t n = 0;
            ok = readCount(pos, marker & 0x0F, n) && readContents(pos, high, n, node);
        } else {
            ok = readScalar(pos, marker, node);
        }
        if (!ok) return false;
        // Objects never overlap in a sound file: the bytes all objects claim fit the object
        // area, which bounds the memory a crafted offset table can make us spend.
        consumed_ += pos - offset;
        return consumed_ <= objectsEnd_ - kHeaderSize;
    }

    bool readContents(std::size_t& pos, unsigned high, std::uint64_t n, PlistNode& node) const {
        switch (high) {
            case 0x4:
                node.kind = Kind::Data;
                return readText(pos, high, n, node.bytes);
            case 0x5:
            case 0x6:
                node.kind = Kind::String;
                return readText(pos, high, n, node.bytes);
            case 0xA:
                node.kind = Kind::Array;
                return n <= left(pos) / refWidth_ && readRefs(pos, n, node.elements);
            default: {
                node.kind = Kind::Dictionary;
                if (n > left(pos) / refWidth_ / 2) return false;
                std::vector<Ref> keys, values;
                if (!readRefs(pos, n, keys) || !readRefs(pos, n, values)) return false;
                node.entries.resize(n);
                for (std::size_t i = 0; i < n; ++i) node.entries[i] = {keys[i], values[i]};
                return true;
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t objectsEnd_ = 0;
    std::uint64_t count_ = 0;
    unsigned refWidth_ = 1;
    std::size_t consumed_ = 0;
};

}  // namespace

// ---- nodes ---------------------------------------------------------------------------------

PlistNode PlistNode::boolean(bool value) {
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
    return a.kind == b.kind && a.integer == b.integer && a.uid == b.uid &&
           std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real) &&
           a.bytes == b.bytes && a.elements == b.elements && a.entries == b.entries;
}

// ---- document ------------------------------------------------------------------------------

PlistNode::Ref PlistDocument::add(PlistNode node) {
    objects.push_back(std::move(node));
    return objects.size() - 1;
}

std::optional<PlistNode::Ref> PlistDocument::find(PlistNode::Ref dict, std::string_view key) const {
    if (dict >= objects.size() || objects[dict].kind != Kind::Dictionary) return std::nullopt;
    const auto& entries = objects[dict].entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->first < objects.size() && objects[it->first].kind == Kind::String &&
            objects[it->first].bytes == key)
            return it->second;
    }
    return std::nullopt;
}

// ---- entry points --------------------------------------------------------------------------

std::optional<Bytes> writeBinaryPlist(const PlistDocument& document) {
    if (document.objects.empty() || document.objects.size() > kPlistMaxObjects ||
        !isWellFormed(document))
        return std::nullopt;
    const unsigned refWidth = widthFor(document.objects.size() - 1);
    Emitter e;
    e.out.assign(kMagic, kMagic + kHeaderSize);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(document.objects.size());
    for (const PlistNode& node : document.objects) {
        offsets.push_back(e.out.size());
        if (!emitNode(e, node, refWidth)) return std::nullopt;
    }
    const std::uint64_t tableOffset = e.out.size();
    const unsigned offsetWidth = widthFor(offsets.back());
    for (std::uint64_t offset : offsets) e.bigEndian(offset, offsetWidth);
    for (int i = 0; i < 6; ++i) e.byte(0);
    e.byte(static_cast<std::uint8_t>(offsetWidth));
    e.byte(static_cast<std::uint8_t>(refWidth));
    e.bigEndian(document.objects.size(), 8);
    e.bigEndian(document.top, 8);
    e.bigEndian(tableOffset, 8);
    if (e.out.size() > kPlistMaxBytes) return std::nullopt;
    return std::move(e.out);
}

std::optional<PlistDocument> readBinaryPlist(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).read();
}

}  // namespace tavrin
