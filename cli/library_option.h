#pragma once

#include <optional>
#include <string>

#include "platform/DesignLibrary.h"

namespace tavrin::cli {

// The library a command works in (the --library folder, else the user's), with its folders
// created and its missing samples copied from the program's resources, as at the application's
// start-up. Throws Refusal when no folder is given and the user has no home folder.
DesignLibrary prepareLibrary(const std::optional<std::string>& root);

}  // namespace tavrin::cli
