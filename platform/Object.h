#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

    // Inline, and a number made, moved and destroyed without a visit of the variant's
    // alternatives: the archive decoder makes thousands of them per file.
    Object() noexcept : value_() {}
    Object(const Object& other) : value_(other.value_) {}
    Object(Object&& other) noexcept : value_(take(other)) {}
    Object& operator=(const Object& other) {
        value_ = other.value_;
        return *this;
    }
    Object& operator=(Object&& other) noexcept {
        value_ = std::move(other.value_);
        return *this;
    }
    ~Object() {
        if (!holdsPlainValue()) value_.~Storage();
    }

    static Object integer(std::int64_t value) {
        return Object(std::in_place_index<kIntegerIndex>, value);
    }
    static Object real(double value) { return Object(std::in_place_index<kRealIndex>, value); }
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
    // An array is shared among the copies of its object, as a record is: copying a decoded
    // record then costs no copy of its 16384 samples.
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string,
                                 std::shared_ptr<const ArrayType>, std::shared_ptr<const Record>>;
    static constexpr std::size_t kIntegerIndex = 1, kRealIndex = 2;

    template <std::size_t I, class T>
    Object(std::in_place_index_t<I> index, T value) noexcept : value_(index, value) {}

    // Absent or a number: nothing to destroy, and a move is a copy.
    bool holdsPlainValue() const { return value_.index() <= kRealIndex; }

    // The storage of other, moved out; a number is copied without a visit.
    static Storage take(Object& other) noexcept {
        switch (other.value_.index()) {
            case 0:
                return Storage();
            case kIntegerIndex:
                return Storage(std::in_place_index<kIntegerIndex>,
                               *std::get_if<kIntegerIndex>(&other.value_));
            case kRealIndex:
                return Storage(std::in_place_index<kRealIndex>,
                               *std::get_if<kRealIndex>(&other.value_));
            default:
                return Storage(std::move(other.value_));
        }
    }

    // In a union, so that the destructor destroys only what holds memory.
    union {
        Storage value_;
    };
};

// A number of either kind holding a whole value from 0 to last (a choice index).
bool holdsIndex(const Object& value, std::int64_t last);
// A number of either kind holding a finite value.
bool holdsFiniteNumber(const Object& value);

// Keys are looked up by any string-like key without making a std::string of it.
using Dictionary = std::map<std::string, Object, std::less<>>;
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
