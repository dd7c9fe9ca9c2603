#include "cli/library_option.h"

namespace tavrin::cli {

DesignLibrary prepareLibrary(const std::optional<std::string>& root) {
    DesignLibrary library(root ? std::filesystem::path(*root) : DesignLibrary::defaultRoot());
    library.create();
    if (auto samples = DesignLibrary::bundledSamplesFolder()) library.seedFrom(*samples);
    return library;
}

}  // namespace tavrin::cli
