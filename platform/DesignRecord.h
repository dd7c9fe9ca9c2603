#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/KeyedArchive.h"
#include "platform/Object.h"

namespace tavrin {

// A design record coded by key: a fixed class name and a fixed list of field keys, each field an
// object that is absent until set. Encoding writes every field under its key, absent ones as nil;
// decoding reads each key back and leaves a missing key absent.
class DesignRecord {
public:
    const std::string& className() const { return className_; }
    const std::vector<std::string>& keys() const { return keys_; }
    // This record's keys without those in `skipped`.
    std::vector<std::string> keysExcept(const std::vector<std::string>& skipped) const;

    // The field under key; absent when never set (or not one of this record's keys).
    const Object& field(const std::string& key) const;
    // Replaces the field under one of this record's keys.
    void setField(const std::string& key, Object value);

    // This record as the keyed coder holds it: every key, absent fields included.
    Record encodeWithCoder() const;

protected:
    DesignRecord(std::string className, std::initializer_list<const char*> keys);

    // The record of type R decoded from a keyed coder of R's class; nullopt for another class.
    template <class R>
    static std::optional<R> decode(const Record& coder) {
        if (coder.className != R::kClassName) return std::nullopt;
        R record;
        record.readFields(coder);
        return record;
    }

private:
    // Takes each of this record's keys from a decoded record.
    void readFields(const Record& coder);

    std::string className_;
    std::vector<std::string> keys_;
    Dictionary fields_;
};

// Writes the record as the one element of a design file's root list, atomically; false when the
// write failed (an existing file is then left as it was).
bool writeDesignFile(const DesignRecord& record, const std::filesystem::path& path);
// The same, with the cause of a failure in ec (see writeFileAtomically).
bool writeDesignFile(const DesignRecord& record, const std::filesystem::path& path,
                     std::error_code& ec);

// The last record of class R in the design file at path, decoded as R, with the fields under
// `skipped` left unread (absent): a reader that needs no samples reads a signal file's
// parameters without reading its list. Records of other classes in the root list, and values
// under keys R does not have, are not decoded. nullopt when the file is missing or unreadable,
// or holds no record of class R.
template <class R>
std::optional<R> readDesignFile(const std::filesystem::path& path,
                                const std::vector<std::string>& skipped = {}) {
    auto coder = unarchiveLastRecordWithFile(path, {R::kClassName}, R().keysExcept(skipped));
    if (!coder) return std::nullopt;
    return R::initWithCoder(*coder);
}

// readDesignFile with the list under list.key read into list.numbers (see decodeLastRecord)
// rather than into the record, where that field stays absent.
template <class R>
std::optional<R> readDesignFile(const std::filesystem::path& path, NumberListField& list) {
    auto coder = unarchiveLastRecordWithFile(path, {R::kClassName}, R().keys(), list);
    if (!coder) return std::nullopt;
    return R::initWithCoder(*coder);
}

}  // namespace tavrin
