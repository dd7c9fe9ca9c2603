#include "platform/PlistTable.h"

#include <bit>

#include "platform/plist_structure.h"

namespace tavrin {

namespace {

constexpr char kMagic[] = "bplist00";
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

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

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The table as the nesting check walks it.
struct TableGraph {
    const PlistTable& table;
    std::size_t size() const { return table.size(); }
    bool isContainer(PlistNode::Ref r) const {
        return table.kind(r) == PlistNode::Kind::Array ||
               table.kind(r) == PlistNode::Kind::Dictionary;
    }
    std::size_t childCount(PlistNode::Ref r) const {
        return table.kind(r) == PlistNode::Kind::Array ? table.count(r) : 2 * table.count(r);
    }
    PlistNode::Ref child(PlistNode::Ref r, std::size_t i) const { return table.element(r, i); }
};

}  // namespace

// Fills a table from the file, checking each object once as it goes.
class PlistTableReader {
public:
    using Ref = PlistNode::Ref;
    using Kind = PlistNode::Kind;

    explicit PlistTableReader(std::span<const std::uint8_t> bytes) { table_.bytes_ = bytes; }

    std::optional<PlistTable> read() {
        const auto bytes = table_.bytes_;
        if (bytes.size() < kHeaderSize + kTrailerSize || bytes.size() > kPlistMaxBytes)
            return std::nullopt;
        if (std::memcmp(bytes.data(), kMagic, kHeaderSize) != 0) return std::nullopt;
        const std::size_t trailer = bytes.size() - kTrailerSize;
        const unsigned offsetWidth = bytes[trailer + 6];
        const unsigned refWidth = bytes[trailer + 7];
        const std::uint64_t count = table_.load(trailer + 8, 8);
        const std::uint64_t top = table_.load(trailer + 16, 8);
        const std::uint64_t tableOffset = table_.load(trailer + 24, 8);
        if (!isWidth(offsetWidth) || !isWidth(refWidth)) return std::nullopt;
        if (count == 0 || count > kPlistMaxObjects || top >= count) return std::nullopt;
        if (tableOffset <= kHeaderSize || tableOffset > trailer) return std::nullopt;
        if (count > (trailer - tableOffset) / offsetWidth) return std::nullopt;
        objectsEnd_ = tableOffset;
        table_.refWidth_ = refWidth;
        table_.top_ = top;
        table_.slots_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t offset = table_.load(tableOffset + i * offsetWidth, offsetWidth);
            if (offset < kHeaderSize || offset >= objectsEnd_) return std::nullopt;
            if (!readObject(offset, table_.slots_[i])) return std::nullopt;
        }
        if (!keysAreStrings() || !plist::nestsWithinLimit(TableGraph{table_}, top))
            return std::nullopt;
        return std::move(table_);
    }

private:
    static bool isWidth(unsigned w) { return w >= 1 && w <= 8; }

    std::size_t left(std::size_t pos) const { return objectsEnd_ - pos; }

    // The element count of a marker: its low nibble, or the integer object that follows 0xF.
    bool readCount(std::size_t& pos, unsigned low, std::uint64_t& count) const {
        if (low != 0x0F) {
            count = low;
            return true;
        }
        if (left(pos) < 1) return false;
        const std::uint8_t m = table_.bytes_[pos++];
        if ((m >> 4) != 0x1 || (m & 0x0F) > 3) return false;
        const unsigned width = 1u << (m & 0x0F);
        if (left(pos) < width) return false;
        count = table_.load(pos, width);
        pos += width;
        return true;
    }

    // The byte width of a scalar's value, or 0 for a marker that is no scalar we read.
    static unsigned scalarWidth(std::uint8_t marker, Kind& kind) {
        const unsigned high = marker >> 4, low = marker & 0x0F;
        switch (high) {
            case 0x1:
                kind = Kind::Integer;
                return low <= 3 ? 1u << low : 0;
            case 0x2:
                kind = Kind::Real;
                return low == 2 || low == 3 ? 1u << low : 0;
            case 0x3:
                kind = Kind::Date;
                return low == 3 ? 8 : 0;
            case 0x8:
                kind = Kind::Uid;
                return low == 0 || low == 1 || low == 3 || low == 7 ? low + 1 : 0;
            default:
                return 0;
        }
    }

    bool readObject(std::size_t offset, PlistTable::Slot& slot) {
        std::size_t pos = offset;
        const std::uint8_t marker = table_.bytes_[pos++];
        const unsigned high = marker >> 4;
        std::size_t size;
        if (marker == 0x08 || marker == 0x09) {
            slot = {static_cast<std::uint32_t>(pos), marker == 0x09 ? 1u : 0u, Kind::Boolean, 0};
            size = 0;
        } else if (high == 0x4 || high == 0x5 || high == 0x6 || high == 0xA || high == 0xD) {
            std::uint64_t n = 0;
            if (!readCount(pos, marker & 0x0F, n) || !readContents(pos, high, n, slot, size))
                return false;
        } else {
            Kind kind;
            const unsigned width = scalarWidth(marker, kind);
            if (width == 0 || left(pos) < width) return false;
            slot = {static_cast<std::uint32_t>(pos), 0, kind, static_cast<std::uint8_t>(width)};
            size = width;
        }
        // Objects never overlap in a sound file: the bytes all objects claim fit the object
        // area, which bounds the work and memory a crafted offset table can make us spend.
        consumed_ += pos + size - offset;
        return consumed_ <= objectsEnd_ - kHeaderSize;
    }

    bool readContents(std::size_t pos, unsigned high, std::uint64_t n, PlistTable::Slot& slot,
                      std::size_t& size) const {
        const unsigned refWidth = table_.refWidth_;
        const unsigned unit = high == 0x6 ? 2 : high == 0xA ? refWidth : high == 0xD ? 2 * refWidth : 1;
        if (n > left(pos) / unit) return false;
        size = static_cast<std::size_t>(n) * unit;
        const Kind kind = high == 0x4   ? Kind::Data
                          : high == 0xA ? Kind::Array
                          : high == 0xD ? Kind::Dictionary
                                        : Kind::String;
        slot = {static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(n), kind,
                static_cast<std::uint8_t>(high == 0x6 ? 2 : 1)};
        switch (high) {
            case 0x5:
                return plist::isAscii(std::string_view(
                    reinterpret_cast<const char*>(table_.bytes_.data() + pos), size));
            case 0x6:
                return isUtf16(pos, n);
            case 0xA:
            case 0xD:
                return refsInRange(pos, size / refWidth);
            default:
                return true;
        }
    }

    bool isUtf16(std::size_t pos, std::uint64_t units) const {
        for (std::uint64_t i = 0; i < units; ++i, pos += 2) {
            const auto c = static_cast<char32_t>(table_.load(pos, 2));
            if (isLowSurrogate(c)) return false;
            if (isHighSurrogate(c)) {
                if (i + 1 == units || !isLowSurrogate(static_cast<char32_t>(table_.load(pos + 2, 2))))
                    return false;
                ++i, pos += 2;
            }
        }
        return true;
    }

    bool refsInRange(std::size_t pos, std::size_t n) const {
        const unsigned w = table_.refWidth_;
        std::uint64_t highest = 0;
        for (std::size_t i = 0; i < n; ++i) highest = std::max(highest, table_.load(pos + i * w, w));
        return n == 0 || highest < table_.slots_.size();
    }

    bool keysAreStrings() const {
        const PlistTable& t = table_;
        for (Ref r = 0; r < t.size(); ++r) {
            if (t.kind(r) != Kind::Dictionary) continue;
            for (std::size_t i = 0, n = t.count(r); i < n; ++i)
                if (t.kind(t.key(r, i)) != Kind::String) return false;
        }
        return true;
    }

    PlistTable table_;
    std::size_t objectsEnd_ = 0;
    std::size_t consumed_ = 0;
};

std::optional<PlistTable> PlistTable::read(std::span<const std::uint8_t> bytes) {
    return PlistTableReader(bytes).read();
}

std::int64_t PlistTable::integer(Ref r) const {
    const Slot& s = slots_[r];
    if (s.kind == Kind::Boolean) return s.count;
    return static_cast<std::int64_t>(load(s.pos, s.width));
}

double PlistTable::real(Ref r) const {
    const Slot& s = slots_[r];
    const std::uint64_t raw = load(s.pos, s.width);
    return s.width == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(raw))
                        : std::bit_cast<double>(raw);
}

std::string PlistTable::text(Ref r) const {
    const Slot& s = slots_[r];
    if (s.width == 1) return std::string(reinterpret_cast<const char*>(bytes_.data() + s.pos), s.count);
    std::string out;
    out.reserve(s.count);
    for (std::size_t i = 0, pos = s.pos; i < s.count; ++i, pos += 2) {
        auto c = static_cast<char32_t>(load(pos, 2));
        if (isHighSurrogate(c)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(load(pos + 2, 2)) - 0xDC00);
            ++i, pos += 2;
        }
        appendUtf8(c, out);
    }
    return out;
}

bool PlistTable::equals(Ref r, std::string_view s) const {
    const Slot& slot = slots_[r];
    if (slot.kind != Kind::String || slot.count != s.size()) return false;
    if (slot.width == 1) return std::memcmp(bytes_.data() + slot.pos, s.data(), s.size()) == 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (load(slot.pos + 2 * i, 2) != static_cast<unsigned char>(s[i])) return false;
    return true;
}

bool PlistTable::startsWith(Ref r, char c) const {
    const Slot& slot = slots_[r];
    if (slot.kind != Kind::String || slot.count == 0) return false;
    return load(slot.pos, slot.width) == static_cast<unsigned char>(c);
}

std::optional<PlistNode::Ref> PlistTable::find(Ref dict, std::string_view key) const {
    if (dict >= slots_.size() || slots_[dict].kind != Kind::Dictionary) return std::nullopt;
    for (std::size_t i = slots_[dict].count; i-- > 0;)
        if (equals(this->key(dict, i), key)) return value(dict, i);
    return std::nullopt;
}

}  // namespace tavrin
