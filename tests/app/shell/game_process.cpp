/*
 * Runs the game executable as a child process and gathers what it prints. RunGame spawns the child
 * with its output and error streams on two pipes and polls both until they close or the limit
 * passes. Meanwhile the callback gets the child's pid and all standard output so far, so a test
 * can act on the running game. After the child is reaped, the output is cut into lines and the
 * screen lines move to a list of their own.
 */
#include "app/shell/game_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "support/item_data_test.h"

extern char** environ;

namespace TestSupport {

namespace GameProcessDetail {

// A final newline adds no empty last line, but empty lines in between are kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

}  // namespace GameProcessDetail

void SplitScreenLines(std::vector<std::string>& out, std::vector<std::string>& screens) {
    std::vector<std::string> rest;
    for (std::string& line : out) {
        const bool screen = line.rfind("Screen shown: ", 0) == 0 || line.rfind("Screen hidden: ", 0) == 0;
        (screen ? screens : rest).push_back(std::move(line));
    }
    out = std::move(rest);
}

GameRun RunGame(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                const std::function<void(pid_t, const std::string&)>& onOutput, std::chrono::seconds limit) {
    TestSupport::TempFolder playerData;
    std::vector<std::string> argvText{CORVEL_GAME_EXECUTABLE};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // These do not pass from the test's own environment: a child gets a display only when the
        // caller names one, and its player data folder is the caller's or else playerData.
        if (entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
            entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("CORVEL_DEBUG_GUI=", 0) == 0)
            continue;
        envText.emplace_back(entry);
    }
    envText.insert(envText.end(), extraEnvironment.begin(), extraEnvironment.end());
    if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(),
                     [](const std::string& e) { return e.rfind("XDG_DATA_HOME=", 0) == 0; }))
        envText.push_back("XDG_DATA_HOME=" + playerData.path().string());
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    GameRun run;
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    std::string outText;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    // A pipe reaches its end only once every write end is closed, which is why the parent closes
    // its own copies before this loop.
    while (spawned && open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 250) <= 0) {
            // A step the callback could not take yet (a window not found on a busy display)
            // is tried again while the child is quiet, not only when it prints.
            if (onOutput && !outText.empty()) onOutput(pid, outText);
            continue;
        }
        for (pollfd& fd : fds) {
            // A hang-up is read as well, since the read that returns 0 is what counts the pipe as
            // ended.
            if (fd.fd < 0 || (fd.revents & (POLLIN | POLLHUP)) == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
            if (n <= 0) {
                fd.fd = -1;
                --open;
            } else {
                (fd.fd == out[0] ? outText : run.err).append(buffer, static_cast<size_t>(n));
                // The whole text is passed each time, as a searched line may arrive in two reads;
                // the callback therefore sees old lines again.
                if (fd.fd == out[0] && onOutput) onOutput(pid, outText);
            }
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    if (!spawned) return run;
    // A pipe still open here means the time ran out; without the kill the wait below could block
    // for as long as the game runs.
    if (open > 0) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal's number is added to 128, so a child ended by SIGKILL, 9, gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = GameProcessDetail::Lines(outText);
    SplitScreenLines(run.out, run.screens);
    return run;
}

}  // namespace TestSupport
