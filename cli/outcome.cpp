/*
 * Writes warnings to one stream and the JSON line, then any text, to the other, and passes the
 * status on.
 */
#include <ostream>

#include "cli/commands.h"

namespace tavrin::cli {

int emit(const Outcome& outcome, std::ostream& out, std::ostream& err) {
    for (const std::string& warning : outcome.warnings) err << "tavrin-cli: " << warning << "\n";
    if (outcome.json) print(out, *outcome.json);
    out << outcome.text;
    return outcome.status;
}

}  // namespace tavrin::cli
