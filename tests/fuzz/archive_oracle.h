#pragma once

#include <cstdint>
#include <span>

#include "platform/BinaryPlist.h"
#include "platform/KeyedArchive.h"
#include "platform/KeyedCoder.h"

namespace tavrin::fuzz {

// Runs one input through the plist reader and the archive decoder and checks what they promise
// beyond not crashing: whatever is read can be written again and reads back equal, and whatever
// records are decoded encode again and decode back equal. Answers the broken promise, or null.
inline const char* archiveInputFault(std::span<const std::uint8_t> bytes) {
    if (const auto document = readBinaryPlist(bytes)) {
        const auto written = writeBinaryPlist(*document);
        if (!written) return "a plist that was read cannot be written";
        if (written->size() <= kPlistMaxBytes && readBinaryPlist(*written) != document)
            return "a rewritten plist reads back different";
    }
    if (const auto records = decodeKeyedArchive(bytes, kDesignRecordClasses)) {
        const auto encoded = encodeKeyedArchive(*records);
        if (!encoded) return "decoded records cannot be encoded";
        if (decodeKeyedArchive(*encoded, kDesignRecordClasses) != records)
            return "re-encoded records decode different";
    }
    return nullptr;
}

}  // namespace tavrin::fuzz
