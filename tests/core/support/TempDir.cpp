/*
 * Makes a uniquely named temporary folder and removes it, contents included, on destruction.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <string>

namespace tavrin::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("mkdtemp",
                                                std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace tavrin::test
