#include <iostream>
#include <ostream>

#include "cli/Arguments.h"
#include "cli/Json.h"
#include "cli/commands.h"
#include "platform/KeyedArchive.h"

namespace tavrin::cli {

int runInspectCommand(const std::vector<std::string>& words, std::ostream& out) {
    const Arguments args(words, {}, {});
    if (args.positional().size() != 1) throw UsageError("inspect takes one design file");
    const std::string& file = args.positional().front();
    auto records = unarchiveObjectWithFile(file, kDesignRecordClasses);
    if (!records) {
        std::cerr << "tavrin-cli: " << file << " is not a readable design file\n";
        return 1;
    }
    Json json;
    json.beginArray();
    for (const Record& record : *records)
        json.value(Object::record(std::make_shared<const Record>(record)));
    json.endArray();
    out << json.text() << "\n";
    return 0;
}

}  // namespace tavrin::cli
