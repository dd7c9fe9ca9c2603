/*
 * Builds a child's environment, starts the child through posix_spawn and reaps it. The three
 * functions share no state: the caller carries the environment and the process id from one to the
 * next.
 */
#include "process_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavrin::bench {

std::vector<std::string> environmentWithHome(const std::filesystem::path& home) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The "=" in each prefix keeps longer names that merely begin alike.
        if (text.starts_with("HOME=") || text.starts_with("XDG_DATA_HOME=") ||
            text.starts_with("XDG_CONFIG_HOME=") || text.starts_with("XDG_CACHE_HOME=") ||
            text.starts_with("QT_QPA_PLATFORM="))
            continue;
        env.push_back(text);
    }
    env.push_back("HOME=" + home.string());
    return env;
}

pid_t spawnProcess(std::vector<std::string> argv, std::vector<std::string>& env, int out,
                   int closeInChild) {
    // These arrays borrow the strings' buffers and need a closing null pointer, so argv and env
    // must stay unchanged until posix_spawn returns.
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The child performs these actions in the order they were added, so out is duplicated before
    // closeInChild is closed.
    if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Takes the id of a started child, since waitpid reads -1 as any child; a child ended by a signal
// gives false.
bool exitedCleanly(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tavrin::bench
