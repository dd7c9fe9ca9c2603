#include "platform/PlistTable.h"

#include <array>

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

bool isHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The table as the nesting check walks it (a view, copied into the walk's registers).
struct TableGraph {
    PlistView table;
    std::size_t size() const { return table.size(); }
    bool isContainer(PlistNode::Ref r) const {
        return table.kind(r) == PlistNode::Kind::Array ||
               table.kind(r) == PlistNode::Kind::Dictionary;
    }
    std::size_t childCount(PlistNode::Ref r) const {
        return table.kind(r) == PlistNode::Kind::Array ? table.count(r) : 2 * table.count(r);
    }
    PlistNode::Ref child(PlistNode::Ref r, std::size_t i) const { return table.element(r, i); }
    std::size_t nextContainer(PlistNode::Ref r, std::size_t i) const {
        switch (table.referenceWidth()) {
            case 1:
                return nextContainerOfWidth<1>(r, i);
            case 2:
                return nextContainerOfWidth<2>(r, i);
            case 4:
                return nextContainerOfWidth<4>(r, i);
            default:
                for (const std::size_t n = childCount(r); i < n; ++i)
                    if (isContainer(child(r, i))) return i;
                return i;
        }
    }
    // The scan over a container's references, for one width; a signal's two long arrays hold
    // nothing but scalars.
    template <unsigned W>
    std::size_t nextContainerOfWidth(PlistNode::Ref r, std::size_t i) const {
        const std::size_t n = childCount(r);
        const std::uint8_t* p = table.contents(r);
        for (; i < n; ++i) {
            const auto kind = table.kind(PlistView::loadBigEndian(p + i * W, W));
            if (kind == PlistNode::Kind::Array || kind == PlistNode::Kind::Dictionary) return i;
        }
        return i;
    }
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
        count_ = count;
        table_.refWidth_ = refWidth;
        table_.top_ = top;
        table_.slotStorage_.reset(new PlistTable::Slot[count]);
        table_.kindStorage_.reset(new std::uint8_t[count]);
        PlistTable::Slot* const slots = table_.slotStorage_.get();
        std::uint8_t* const kinds = table_.kindStorage_.get();
        table_.slots_ = slots;
        table_.kinds_ = kinds;
        table_.size_ = count;
        std::size_t consumed = 0;
        const std::uint8_t* const data = bytes.data();
        const std::uint8_t* const offsets = data + tableOffset;
        const std::size_t end = objectsEnd_;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t offset =
                PlistView::loadBigEndian(offsets + i * offsetWidth, offsetWidth);
            if (offset < kHeaderSize || offset >= end) return std::nullopt;
            // Numbers and UIDs, nearly all of a design's objects, take the short way.
            const std::uint8_t scalar = kScalars[data[offset]];
            const unsigned width = scalar & 0x0F;
            if (scalar != 0 && width < end - offset) {
                slots[i] = PlistTable::slot(offset + 1, 0, static_cast<Kind>(scalar >> 4), width);
                kinds[i] = static_cast<std::uint8_t>(scalar >> 4);
                consumed += 1 + width;
            } else {
                const auto slot = readObject(offset, consumed);
                if (!slot) return std::nullopt;
                slots[i] = *slot;
                kinds[i] = static_cast<std::uint8_t>(slot->kind());
                if (kinds[i] == static_cast<std::uint8_t>(Kind::Dictionary))
                    dictionaries_.push_back(i);
            }
            // Objects never overlap in a sound file: the bytes all objects claim fit the object
            // area, which bounds the work and memory a crafted offset table can make us spend.
            if (consumed > end - kHeaderSize) return std::nullopt;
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
        for (unsigned width = 1; width <= 8; ++width) table[0x80 | (width - 1)] = entry(Kind::Uid, width);
        return table;
    }();

    // Any object but a number, date or UID; adds the bytes it takes to `consumed`.
    std::optional<PlistTable::Slot> readObject(std::size_t offset, std::size_t& consumed) {
        std::size_t pos = offset;
        const std::uint8_t marker = table_.bytes_[pos++];
        const unsigned high = marker >> 4;
        if (marker == 0x08 || marker == 0x09) {
            consumed += 1;
            return PlistTable::slot(pos, marker == 0x09 ? 1 : 0, Kind::Boolean, 0);
        }
        if (marker == 0x14) {
            // A 16-byte integer, as some writers store large values: read when it fits 64 bits,
            // its high half only the sign of its low half.
            if (left(pos) < 16) return std::nullopt;
            const std::uint64_t high = table_.load(pos, 8);
            const std::uint64_t low = table_.load(pos + 8, 8);
            if (high != (low >> 63 ? ~std::uint64_t{0} : 0)) return std::nullopt;
            consumed += 17;
            return PlistTable::slot(pos + 8, 0, Kind::Integer, 8);
        }
        std::uint64_t n = 0;
        if (!readCount(pos, marker & 0x0F, n)) return std::nullopt;
        const unsigned refWidth = table_.refWidth_;
        const unsigned unit = high == 0x6   ? 2
                              : high == 0xA ? refWidth
                              : high == 0xD ? 2 * refWidth
                                            : 1;
        if (n > left(pos) / unit) return std::nullopt;
        const std::size_t size = static_cast<std::size_t>(n) * unit;
        bool sound;
        Kind kind = Kind::String;
        switch (high) {
            case 0x4:
                kind = Kind::Data;
                sound = true;
                break;
            case 0x5:
                sound = plist::isAscii(std::string_view(
                    reinterpret_cast<const char*>(table_.bytes_.data() + pos), size));
                break;
            case 0x6:
                sound = isUtf16(pos, n);
                break;
            case 0xA:
            case 0xD:
                kind = high == 0xA ? Kind::Array : Kind::Dictionary;
                sound = refsInRange(pos, size / refWidth);
                break;
            default:
                return std::nullopt;
        }
        if (!sound) return std::nullopt;
        consumed += pos + size - offset;
        return PlistTable::slot(pos, n, kind, high == 0x6 ? 2 : 1);
    }

    bool isUtf16(std::size_t pos, std::uint64_t units) const {
        for (std::uint64_t i = 0; i < units; ++i, pos += 2) {
            const auto c = static_cast<char32_t>(table_.load(pos, 2));
            if (isLowSurrogate(c)) return false;
            if (isHighSurrogate(c)) {
                if (i + 1 == units ||
                    !isLowSurrogate(static_cast<char32_t>(table_.load(pos + 2, 2))))
                    return false;
                ++i, pos += 2;
            }
        }
        return true;
    }

    bool refsInRange(std::size_t pos, std::size_t n) const {
        const std::uint8_t* p = table_.bytes_.data() + pos;
        std::uint64_t highest;
        switch (table_.refWidth_) {
            case 1:
                highest = highestRef<1>(p, n);
                break;
            case 2:
                highest = highestRef<2>(p, n);
                break;
            case 4:
                highest = highestRef<4>(p, n);
                break;
            default:
                highest = 0;
                for (std::size_t i = 0; i < n; ++i)
                    highest = std::max(highest, PlistView::loadBigEndian(p + i * table_.refWidth_,
                                                                         table_.refWidth_));
        }
        return n == 0 || highest < count_;
    }

    // The largest of n references of W bytes at p (the widths nearly every file uses, unrolled).
    template <unsigned W>
    static std::uint64_t highestRef(const std::uint8_t* p, std::size_t n) {
        std::uint64_t highest = 0;
        for (std::size_t i = 0; i < n; ++i)
            highest = std::max(highest, PlistView::loadBigEndian(p + i * W, W));
        return highest;
    }

    bool keysAreStrings() const {
        const PlistTable& t = table_;
        for (Ref r : dictionaries_) {
            for (std::size_t i = 0, n = t.count(r); i < n; ++i)
                if (t.kind(t.key(r, i)) != Kind::String) return false;
        }
        return true;
    }

    PlistTable table_;
    std::vector<Ref> dictionaries_;
    std::size_t objectsEnd_ = 0;
    std::size_t count_ = 0;
};

std::optional<PlistTable> PlistTable::read(std::span<const std::uint8_t> bytes) {
    return PlistTableReader(bytes).read();
}

std::string PlistView::text(Ref r) const {
    const Slot& s = slots_[r];
    if (s.width() == 1)
        return std::string(reinterpret_cast<const char*>(bytes_.data() + s.pos()), s.count);
    std::string out;
    out.reserve(s.count);
    for (std::size_t i = 0, pos = s.pos(); i < s.count; ++i, pos += 2) {
        auto c = static_cast<char32_t>(load(pos, 2));
        if (isHighSurrogate(c)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(load(pos + 2, 2)) - 0xDC00);
            ++i, pos += 2;
        }
        appendUtf8(c, out);
    }
    return out;
}

bool PlistView::equals(Ref r, std::string_view s) const {
    const Slot& slot = slots_[r];
    if (kind(r) != Kind::String || slot.count != s.size()) return false;
    if (slot.width() == 1) return std::memcmp(bytes_.data() + slot.pos(), s.data(), s.size()) == 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (load(slot.pos() + 2 * i, 2) != static_cast<unsigned char>(s[i])) return false;
    return true;
}

bool PlistView::startsWith(Ref r, char c) const {
    const Slot& slot = slots_[r];
    if (kind(r) != Kind::String || slot.count == 0) return false;
    return load(slot.pos(), slot.width()) == static_cast<unsigned char>(c);
}

std::optional<PlistNode::Ref> PlistView::find(Ref dict, std::string_view key) const {
    if (dict >= size_ || kind(dict) != Kind::Dictionary) return std::nullopt;
    for (std::size_t i = slots_[dict].count; i-- > 0;)
        if (equals(this->key(dict, i), key)) return value(dict, i);
    return std::nullopt;
}

}  // namespace tavrin
