#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tavrin {

struct Record;

// The one value type shared by parameter dictionaries, records and the keyed archive:
// absent, integer number, real number, string, array or record. A number keeps its kind.
class Object {
public:
    enum class Kind { Absent, Integer, Real, String, Array, Record };
    using ArrayType = std::vector<Object>;

    Object() = default;
    // Inline, as the archive decoder makes thousands of them per file.
    static Object integer(std::int64_t value) {
        Object o;
        o.value_ = value;
        return o;
    }
    static Object real(double value) {
        Object o;
        o.value_ = value;
        return o;
    }
    static Object string(std::string value);
    static Object array(ArrayType values);
    static Object record(std::shared_ptr<const Record> value);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isAbsent() const { return kind() == Kind::Absent; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isRecord() const { return kind() == Kind::Record; }

    // A number of either kind as a double; anything else reads as 0, as a missing number does.
    double doubleValue() const {
        if (auto* d = std::get_if<double>(&value_)) return *d;
        if (auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
        return 0.0;
    }
    // A number of either kind as an integer (a real is cut towards zero, saturating); else 0.
    std::int64_t integerValue() const;
    // The string, or an empty one for any other kind.
    const std::string& stringValue() const;
    // The elements, or an empty array for any other kind.
    const ArrayType& arrayValue() const;
    // The record, or null for any other kind.
    const std::shared_ptr<const Record>& recordValue() const;

    // Equal kind and equal value; reals compare bit for bit, records field by field.
    friend bool operator==(const Object& a, const Object& b);

private:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string, ArrayType,
                                 std::shared_ptr<const Record>>;
    Storage value_;
};

// A number of either kind holding a whole value from 0 to last (a choice index).
bool holdsIndex(const Object& value, std::int64_t last);
// A number of either kind holding a finite value.
bool holdsFiniteNumber(const Object& value);

using Dictionary = std::map<std::string, Object>;
using Array = Object::ArrayType;

// An object of a named class coded by keys (a design record as it stands in an archive).
struct Record {
    std::string className;
    Dictionary fields;

    // The field's value, or an absent object when the key was never set.
    const Object& field(const std::string& key) const;
};

bool operator==(const Record& a, const Record& b);

}  // namespace tavrin
