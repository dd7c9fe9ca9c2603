#include "cli/library_option.h"

#include <mutex>

#include "cli/commands.h"

namespace tavrin::cli {

DesignLibrary prepareLibrary(const std::optional<std::string>& root,
                             std::vector<std::string>& warnings) {
    const std::filesystem::path folder =
        root ? std::filesystem::path(*root) : DesignLibrary::defaultRoot();
    if (folder.empty())
        throw Refusal(
            "no home folder to keep the design library in: set HOME or XDG_DATA_HOME, "
            "or give --library DIR");
    DesignLibrary library(folder);
    // Requests of a batch would otherwise copy the same samples over each other.
    static std::mutex seeding;
    const std::lock_guard lock(seeding);
    library.create();
    if (auto samples = DesignLibrary::bundledSamplesFolder()) {
        // The command goes on without them; the user learns which and why.
        for (const std::string& failure : library.seedFrom(*samples))
            warnings.push_back("a sample design could not be copied into the library: " + failure);
    }
    return library;
}

}  // namespace tavrin::cli
