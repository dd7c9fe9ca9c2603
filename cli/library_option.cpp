#include "cli/library_option.h"

#include "cli/commands.h"

namespace tavrin::cli {

DesignLibrary prepareLibrary(const std::optional<std::string>& root) {
    const std::filesystem::path folder =
        root ? std::filesystem::path(*root) : DesignLibrary::defaultRoot();
    if (folder.empty())
        throw Refusal(
            "no home folder to keep the design library in: set HOME or XDG_DATA_HOME, "
            "or give --library DIR");
    DesignLibrary library(folder);
    library.create();
    if (auto samples = DesignLibrary::bundledSamplesFolder()) library.seedFrom(*samples);
    return library;
}

}  // namespace tavrin::cli
