#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Object.h"

namespace tavrin::cli {

// Builds one JSON text. Reals are written with %.17g so that they read back bit for bit;
// non-finite reals, which JSON cannot hold, are written as null.
class Json {
public:
    Json& beginObject();
    Json& endObject();
    Json& beginArray();
    Json& endArray();
    Json& key(std::string_view name);
    Json& value(std::string_view text);
    Json& value(const char* text) { return value(std::string_view(text)); }
    Json& value(double number);
    Json& value(std::int64_t number);
    Json& value(int number) { return value(static_cast<std::int64_t>(number)); }
    Json& value(bool flag);
    Json& null();
    Json& value(std::span<const double> numbers);
    // Any archive value: records become {"class": ..., "fields": {...}}.
    Json& value(const Object& object);

    const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    bool needComma_ = false;
};

// The text as a JSON string literal, quotes included.
std::string quoted(std::string_view text);

}  // namespace tavrin::cli
