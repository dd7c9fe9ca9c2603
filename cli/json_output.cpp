/*
 * Turns archive values and lists of reals into JSON and writes a JSON value as one line. toJson
 * calls itself for array elements and record fields, so the nesting of the archive carries over.
 */
#include "cli/json_output.h"

#include <ostream>

namespace tavrin::cli {

Json toJson(const Object& object) {
    switch (object.kind()) {
        case Object::Kind::Absent:
            return nullptr;
        case Object::Kind::Integer:
            return object.integerValue();
        case Object::Kind::Real:
            return object.doubleValue();
        case Object::Kind::String:
            return object.stringValue();
        case Object::Kind::Array: {
            Json list = Json::array();
            for (const Object& element : object.arrayValue()) list.push_back(toJson(element));
            return list;
        }
        case Object::Kind::Record: {
            const Record& record = *object.recordValue();
            Json fields = Json::object();
            for (const auto& [name, field] : record.fields) fields[name] = toJson(field);
            return Json{{"class", record.className}, {"fields", std::move(fields)}};
        }
    }
    // A kind that no case names ends up as null.
    return nullptr;
}

Json toJson(std::span<const double> numbers) {
    Json list = Json::array();
    for (double x : numbers) list.push_back(x);
    return list;
}

std::string oneLine(const Json& value) {
    // An indent of -1 keeps the dump free of line breaks. The replace handler matters because the
    // default one throws on text that is not UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void print(std::ostream& out, const Json& value) {
    out << oneLine(value) << "\n";
}

}  // namespace tavrin::cli
