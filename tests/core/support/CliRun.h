#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrin::test {

// What one run of the built tavrin-cli printed on its standard output, and its exit status.
struct CliRun {
    std::string out;
    int status = -1;
};

// Runs the built tavrin-cli with the given words (already quoted for the shell); its standard
// error is dropped. Its FFT wisdom goes to the build tree unless XDG_CACHE_HOME names a folder,
// never to the user's cache.
inline CliRun runCli(const std::string& words) {
    const std::string program = std::string(TAVRIN_BINARY_ROOT) + "/tavrin-cli";
    CliRun run;
    if (!std::filesystem::exists(program)) return run;
    const std::string cache =
        std::getenv("XDG_CACHE_HOME") ? "" : "XDG_CACHE_HOME=" TAVRIN_BINARY_ROOT "/test-cache ";
    FILE* pipe = popen((cache + program + " " + words + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace tavrin::test
