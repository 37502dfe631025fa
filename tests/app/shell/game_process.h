#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// What a run of the built game printed, and how it ended.
struct GameRun {
    int exitCode = -1;
    std::vector<std::string> out;
    // The "Screen shown: " and "Screen hidden: " lines, in order, kept out of `out`: when the
    // screens open depends on the frames, not on the output's order.
    std::vector<std::string> screens;
    std::string err;
};

// Runs the game with `arguments` and `extraEnvironment` ("NAME=value"), killing it after
// `limit`; both outputs are read as they come so neither pipe fills. The test's own display is
// not passed on (the game would open a window there), only one given here. `onOutput` sees the
// standard output so far after each read and while the child is quiet, with the child's id. The player's data goes to a
// temporary folder unless the environment names one.
// Moves the screen lines of `out` into `screens`.
void SplitScreenLines(std::vector<std::string>& out, std::vector<std::string>& screens);

GameRun RunGame(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {},
                const std::function<void(pid_t, const std::string&)>& onOutput = {},
                std::chrono::seconds limit = std::chrono::minutes(1));

}  // namespace TestSupport
