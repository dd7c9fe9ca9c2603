#pragma once

#include <cstddef>

#include "platform/KeyedCoder.h"

namespace tavrin {

// What an archive's values cost against the decoding limits, counted per reference: values,
// bytes of text, and bytes of names (record class names and field keys). The encoder counts the
// same way, so whatever it writes decodes, and whatever was decoded can be written again. Apart
// from these, the decoder counts the references it looks at in containers to find its way (see
// kArchiveMaxScansPerByte).
class ArchiveBudget {
public:
    ArchiveBudget() = default;
    // A budget of at most maxValues values (and kArchiveMaxDecodedObjects) and maxScans
    // references looked at in containers.
    ArchiveBudget(std::size_t maxValues, std::size_t maxScans)
        : maxValues_(maxValues < kArchiveMaxDecodedObjects ? maxValues : kArchiveMaxDecodedObjects),
          maxScans_(maxScans) {}

    struct Cost {
        std::size_t values = 0;
        std::size_t text = 0;
        std::size_t names = 0;
    };

    // Spends a cost; false once past the limits.
    bool spend(const Cost& cost) {
        if (cost.values > maxValues_ - spent_.values) return false;
        if (cost.text > kArchiveMaxDecodedTextBytes - spent_.text) return false;
        if (cost.names > kArchiveMaxDecodedNameBytes - spent_.names) return false;
        spent_.values += cost.values;
        spent_.text += cost.text;
        spent_.names += cost.names;
        return true;
    }
    // One more value carrying `text` bytes.
    bool spendValue(std::size_t text = 0) { return spend({1, text, 0}); }
    bool spendName(std::size_t bytes) { return spend({0, 0, bytes}); }

    // Looks at n references of a container; false once past the limit, and from then on.
    bool scan(std::size_t n) {
        if (overrun_ || n > maxScans_ - scanned_) {
            overrun_ = true;
            return false;
        }
        scanned_ += n;
        return true;
    }
    // True once a scan went past the limit: whatever was decoded since is not to be answered.
    bool overrun() const { return overrun_; }

    const Cost& spent() const { return spent_; }
    // What was spent since an earlier reading of spent().
    Cost since(const Cost& before) const {
        return {spent_.values - before.values, spent_.text - before.text,
                spent_.names - before.names};
    }

private:
    std::size_t maxValues_ = kArchiveMaxDecodedObjects;
    std::size_t maxScans_ = kArchiveMaxScansPerByte * kPlistMaxBytes;
    std::size_t scanned_ = 0;
    bool overrun_ = false;
    Cost spent_;
};

}  // namespace tavrin
