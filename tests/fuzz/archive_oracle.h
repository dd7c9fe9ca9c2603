#pragma once

#include <cstdint>
#include <span>

#include "platform/BinaryPlist.h"
#include "platform/KeyedArchive.h"
#include "platform/KeyedCoder.h"

namespace tavrin::fuzz {

// Runs one input through the plist reader and the archive decoder and checks what they promise
// beyond not crashing: whatever is read can be written again and reads back equal, whatever
// records are decoded encode again and decode back equal, and the last of them is what a design
// reader takes alone. Answers the broken promise, or null.
inline const char* archiveInputFault(std::span<const std::uint8_t> bytes) {
    if (const auto document = readBinaryPlist(bytes)) {
        const auto written = writeBinaryPlist(*document);
        if (!written) return "a plist that was read cannot be written";
        if (written->size() <= kPlistMaxBytes && readBinaryPlist(*written) != document)
            return "a rewritten plist reads back different";
    }
    const auto last = decodeLastRecord(bytes, kDesignRecordClasses);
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
