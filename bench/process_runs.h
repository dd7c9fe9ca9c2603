#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Spawning the programs that the start-up benchmarks time, one process per run.
namespace tavrin::bench {

// The environment of the runs: this one's without the user's home, XDG folders and Qt platform,
// and an empty home of their own, so that the runs read and write nothing of the user's.
std::vector<std::string> environmentWithHome(const std::filesystem::path& home);

// Starts argv[0] with argv and env, its standard output on the descriptor out (closed in the
// child beside it: closeInChild, -1 for none) and its standard error on /dev/null; the process,
// or -1 when it could not start.
pid_t spawnProcess(std::vector<std::string> argv, std::vector<std::string>& env, int out,
                   int closeInChild = -1);

// Waits for the process: whether it exited with status 0.
bool exitedCleanly(pid_t pid);

}  // namespace tavrin::bench
