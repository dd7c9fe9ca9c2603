#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/DesignLibrary.h"

namespace tavrin::cli {

// The library a command works in (the --library folder, else the user's), with its folders
// created and its missing samples copied from the program's resources, as at the application's
// start-up; a sample that could not be copied is named in warnings. Throws Refusal when no folder
// is given and the user has no home folder. Safe to call from several threads at once.
DesignLibrary prepareLibrary(const std::optional<std::string>& root,
                             std::vector<std::string>& warnings);

}  // namespace tavrin::cli
