#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tavrin::cli {

// Each command reads its words, prints one JSON object on out and answers the exit status:
// 0 done, 1 refused by the model (the note says why); usage mistakes throw UsageError.
using Command = int (*)(const std::vector<std::string>& words, std::ostream& out);

int runExportCommand(const std::vector<std::string>& words, std::ostream& out);
int runFilterCommand(const std::vector<std::string>& words, std::ostream& out);
int runInspectCommand(const std::vector<std::string>& words, std::ostream& out);
int runProjectCommand(const std::vector<std::string>& words, std::ostream& out);
int runSignalCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace tavrin::cli
