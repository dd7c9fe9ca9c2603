/*
 * Writes JSON by appending to one string, with no tree in between. A single flag, needComma_,
 * carries the state: opening a container or writing a key clears it, and finishing a value sets
 * it. Nothing checks the nesting, so callers must pair begin with end and follow each key with one
 * value.
 */
#include "cli/Json.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tavrin::cli {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Called before each element: the first in a container gets no comma, later ones do, so 1 and 2 in
// an array become [1,2].
void Json::separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

Json& Json::beginObject() {
    separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}

Json& Json::endObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}

Json& Json::beginArray() {
    separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}

Json& Json::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

Json& Json::key(std::string_view name) {
    separate();
    out_ += quoted(name);
    out_ += ':';
    // Keeps the value that follows from putting a comma after the colon.
    needComma_ = false;
    return *this;
}

Json& Json::value(std::string_view text) {
    separate();
    out_ += quoted(text);
    return *this;
}

Json& Json::value(double number) {
    if (!std::isfinite(number)) return null();
    separate();
    char buf[32];
    // 2.0 prints as "2" and gets ".0" below, while 1e20 prints as "1e+20" and is left alone
    // because of its exponent.
    std::snprintf(buf, sizeof buf, "%.17g", number);
    out_ += buf;
    // Keep a whole real recognisable as a real.
    if (!std::strpbrk(buf, ".eE")) out_ += ".0";
    return *this;
}

Json& Json::value(std::int64_t number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

Json& Json::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

Json& Json::null() {
    separate();
    out_ += "null";
    return *this;
}

Json& Json::value(std::span<const double> numbers) {
    beginArray();
    for (double x : numbers) value(x);
    return endArray();
}

// Recurses through arrays and record fields, so nested archive values come out nested to the same
// depth.
Json& Json::value(const Object& object) {
    switch (object.kind()) {
        case Object::Kind::Absent:
            return null();
        case Object::Kind::Integer:
            return value(object.integerValue());
        case Object::Kind::Real:
            return value(object.doubleValue());
        case Object::Kind::String:
            return value(std::string_view(object.stringValue()));
        case Object::Kind::Array:
            beginArray();
            for (const Object& element : object.arrayValue()) value(element);
            return endArray();
        case Object::Kind::Record: {
            const Record& record = *object.recordValue();
            beginObject()
                .key("class")
                .value(std::string_view(record.className))
                .key("fields")
                .beginObject();
            for (const auto& [name, field] : record.fields) key(name).value(field);
            return endObject().endObject();
        }
    }
    // A kind that no case names is written as null.
    return null();
}

}  // namespace tavrin::cli
