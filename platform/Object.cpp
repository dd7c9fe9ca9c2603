/*
 * Builds, reads and compares values that hold one of several kinds. Factories fill the variant,
 * accessors return the content or a neutral fallback instead of failing, and equality goes through
 * those accessors, descending into arrays and records.
 */
#include "platform/Object.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tavrin {

namespace {
// Accessors return references, so their fallbacks must outlive the call.
const std::string kEmptyString;
const Array kEmptyArray;
const std::shared_ptr<const Record> kNoRecord;
const Object kAbsent;
}  // namespace

Object Object::string(std::string value) {
    Object o;
    o.value_ = std::move(value);
    return o;
}

Object Object::array(ArrayType values) {
    Object o;
    o.value_ = std::make_shared<const ArrayType>(std::move(values));
    return o;
}

Object Object::record(std::shared_ptr<const Record> value) {
    Object o;
    // A null pointer leaves the object absent, since comparing two Record objects dereferences
    // both pointers unchecked.
    if (value) o.value_ = std::move(value);
    return o;
}

std::int64_t Object::integerValue() const {
    if (auto* i = std::get_if<std::int64_t>(&value_)) return *i;
    if (auto* d = std::get_if<double>(&value_)) {
        if (std::isnan(*d)) return 0;
        // As a double this rounds up to 2^63, one past the largest integer, hence >= below:
        // casting 2^63 itself would be undefined.
        constexpr double kLimit = 9223372036854775807.0;
        if (*d >= kLimit) return std::numeric_limits<std::int64_t>::max();
        if (*d <= -kLimit) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(*d);
    }
    return 0;
}

const std::string& Object::stringValue() const {
    if (auto* s = std::get_if<std::string>(&value_)) return *s;
    return kEmptyString;
}

const Array& Object::arrayValue() const {
    if (auto* a = std::get_if<std::shared_ptr<const ArrayType>>(&value_)) return **a;
    return kEmptyArray;
}

const std::shared_ptr<const Record>& Object::recordValue() const {
    if (auto* r = std::get_if<std::shared_ptr<const Record>>(&value_)) return *r;
    return kNoRecord;
}

bool operator==(const Object& a, const Object& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Object::Kind::Absent:
            return true;
        case Object::Kind::Integer:
            return a.integerValue() == b.integerValue();
        case Object::Kind::Real: {
            double x = a.doubleValue(), y = b.doubleValue();
            // Bitwise, 0.0 differs from -0.0, while a NaN equals one with the same bits.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case Object::Kind::String:
            return a.stringValue() == b.stringValue();
        case Object::Kind::Array:
            return a.arrayValue() == b.arrayValue();
        case Object::Kind::Record:
            return *a.recordValue() == *b.recordValue();
    }
    return false;
}

bool holdsIndex(const Object& value, std::int64_t last) {
    const double x = value.doubleValue();
    // The kind test matters because a string reads as 0.0, a valid index. With last = 3, 2.0
    // passes; 2.5, 4 and NaN fail.
    return value.isNumber() && x >= 0.0 && x <= static_cast<double>(last) && x == std::floor(x);
}

bool holdsFiniteNumber(const Object& value) {
    return value.isNumber() && std::isfinite(value.doubleValue());
}

const Object& Record::field(const std::string& key) const {
    auto it = fields.find(key);
    // Found values are returned by reference into the map, so they last only as long as their
    // entry.
    return it == fields.end() ? kAbsent : it->second;
}

bool operator==(const Record& a, const Record& b) {
    return a.className == b.className && a.fields == b.fields;
}

}  // namespace tavrin
