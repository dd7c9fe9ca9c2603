/*
 * Keeps a design's fields in a map that holds only present values, while the fixed key list
 * decides which keys may be stored and the order in which encoding and decoding visit them.
 */
#include "platform/DesignRecord.h"

#include <algorithm>

namespace tavrin {

namespace {
// One shared object answers every miss, so field can return a reference without inserting
// anything.
const Object kAbsentField;
}

DesignRecord::DesignRecord(std::string className, std::initializer_list<const char*> keys)
    : className_(std::move(className)), keys_(keys.begin(), keys.end()) {}

const Object& DesignRecord::field(const std::string& key) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? kAbsentField : it->second;
}

void DesignRecord::setField(const std::string& key, Object value) {
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) return;
    // Storing an absent value erases the entry, so decoding over a filled record also clears
    // fields the coder lacks.
    if (value.isAbsent()) {
        fields_.erase(key);
    } else {
        fields_[key] = std::move(value);
    }
}

std::vector<std::string> DesignRecord::keysExcept(const std::vector<std::string>& skipped) const {
    std::vector<std::string> kept;
    for (const std::string& key : keys_)
        if (std::find(skipped.begin(), skipped.end(), key) == skipped.end()) kept.push_back(key);
    return kept;
}

Record DesignRecord::encodeWithCoder() const {
    Record coder{className_, {}};
    // Going through field gives unset keys an entry too.
    for (const std::string& key : keys_) coder.fields[key] = field(key);
    return coder;
}

void DesignRecord::readFields(const Record& coder) {
    for (const std::string& key : keys_) setField(key, coder.field(key));
}

bool writeDesignFile(const DesignRecord& record, const std::filesystem::path& path) {
    std::error_code ec;
    return writeDesignFile(record, path, ec);
}

bool writeDesignFile(const DesignRecord& record, const std::filesystem::path& path,
                     std::error_code& ec) {
    // Encoding copies the fields first, so the archiver works on that copy.
    return archiveRootObject({record.encodeWithCoder()}, path, ec);
}

}  // namespace tavrin
