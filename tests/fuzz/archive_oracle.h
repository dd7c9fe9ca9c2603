#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/BinaryPlist.h"
#include "platform/KeyedArchive.h"
#include "platform/KeyedCoder.h"

namespace tavrin::fuzz {

// When the reader of a list as numbers answers, it answers what the whole record read gives: the
// same record without the list, and the list's numbers as doubles, bit for bit (none for a
// missing or nil list). Answers the broken promise, or null.
inline const char* numberListFault(std::span<const std::uint8_t> bytes,
                                   const std::optional<Record>& whole) {
    NumberListField list{"sampledSignalArray", {}};
    auto lean = decodeLastRecord(bytes, kDesignRecordClasses, std::nullopt, list);
    if (!lean) return nullptr;
    if (!whole) return "a list read as numbers from a record that is refused whole";
    Record rest = *whole;
    const Object value = rest.field(list.key);
    rest.fields.erase(list.key);
    const Array& elements = value.arrayValue();
    const bool same =
        elements.size() == list.numbers.size() &&
        std::equal(elements.begin(), elements.end(), list.numbers.begin(),
                   [](const Object& o, double x) {
                       return o.isNumber() && std::bit_cast<std::uint64_t>(o.doubleValue()) ==
                                                  std::bit_cast<std::uint64_t>(x);
                   });
    if ((!value.isAbsent() && !value.isArray()) || !same || *lean != rest)
        return "a list read as numbers differs from the record read whole";
    return nullptr;
}

// Runs one input through the plist reader and the archive decoder and checks what they promise
// beyond not crashing: whatever is read can be written again and reads back equal, whatever
// records are decoded encode again and decode back equal, the last of them is what a design
// reader takes alone, and its samples read as numbers agree with it. Answers the broken promise,
// or null.
inline const char* archiveInputFault(std::span<const std::uint8_t> bytes) {
    if (const auto document = readBinaryPlist(bytes)) {
        const auto written = writeBinaryPlist(*document);
        if (!written) return "a plist that was read cannot be written";
        if (written->size() <= kPlistMaxBytes && readBinaryPlist(*written) != document)
            return "a rewritten plist reads back different";
    }
    const auto last = decodeLastRecord(bytes, kDesignRecordClasses);
    if (const char* fault = numberListFault(bytes, last)) return fault;
    if (const auto records = decodeKeyedArchive(bytes, kDesignRecordClasses)) {
        const auto encoded = encodeKeyedArchive(*records);
        if (!encoded) return "decoded records cannot be encoded";
        if (decodeKeyedArchive(*encoded, kDesignRecordClasses) != records)
            return "re-encoded records decode different";
        if (records->empty() ? last.has_value() : last != records->back())
            return "the last record read alone differs from the last of all";
    }
    return nullptr;
}

}  // namespace tavrin::fuzz
