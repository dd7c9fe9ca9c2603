#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "platform/Object.h"

namespace tavrin::cli {

// The printed object keeps its keys in the order they were set.
using Json = nlohmann::ordered_json;

// Any archive value: records become {"class": ..., "fields": {...}}, absent values null.
Json toJson(const Object& object);
// A list of reals; a non-finite one, which JSON cannot hold, becomes null.
Json toJson(std::span<const double> numbers);

// The value as one line, without its end: reals in the shortest form that reads back bit for bit
// (a whole real keeps ".0"), text that is not UTF-8 with its bad bytes replaced.
std::string oneLine(const Json& value);
// Prints oneLine(value) and the end of the line.
void print(std::ostream& out, const Json& value);

}  // namespace tavrin::cli
