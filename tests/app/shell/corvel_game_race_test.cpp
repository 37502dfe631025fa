// The built game races the placeholder ranked level against the embedded server's bots:
// the result table, its independence from the login's timing, and refused starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/item_data_test.h"

namespace CorvelGameRaceTests {

struct RaceRun {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
};

// Headless, on a fresh data folder (a new profile), standard error to a file of its own.
RaceRun Race(const std::string& arguments) {
    TestSupport::TempFolder data;
    const std::string errPath = (data.path() / "stderr.txt").string();
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + data.path().string() +
                                " timeout 600 " + CORVEL_GAME_EXECUTABLE + " --headless " + arguments + " 2>" +
                                errPath + " </dev/null";
    RaceRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string text;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) run.out.push_back(line);
    std::ifstream err(errPath);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

// The table: from the "Race " line to the end, the local player's name blanked (each new
// profile has a name of its own).
std::vector<std::string> Table(const RaceRun& run) {
    std::vector<std::string> table;
    bool in = false;
    for (const std::string& line : run.out) {
        in = in || line.rfind("Race ", 0) == 0;
        if (!in) continue;
        const std::string you = " (you)";
        if (line.size() > you.size() && line.compare(line.size() - you.size(), you.size(), you) == 0) {
            const size_t second = line.find(' ', line.find(' ') + 1);
            table.push_back(line.substr(0, second + 1) + "<you>");
        } else {
            table.push_back(line);
        }
    }
    return table;
}

TEST(CorvelGameRace, RacesTheRankedLevelAgainstThreeBotsAndOneSeedGivesTheSameRacersAndTimes) {
    const RaceRun first = Race("--seed 3");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> table = Table(first);
    ASSERT_EQ(table.size(), 5u) << first.err;
    EXPECT_EQ(table[0], "Race TestLevel on TestRace, seed 3");
    int32_t you = 0;
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_EQ(table[i].rfind(std::to_string(i) + " ", 0), 0u) << table[i];
        you += table[i].find("<you>") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(you, 1);

    // Another fresh profile prints the same table, and so does a run whose login reply came
    // 300 ms late: the race starts some frames later on the game clock, and nothing in it
    // may depend on when.
    const RaceRun again = Race("--seed 3");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Table(again), table);
    const RaceRun late = Race("--seed 3 --login-delay-ms 300");
    ASSERT_EQ(late.exitCode, 0) << late.err;
    EXPECT_EQ(Table(late), table);
}

TEST(CorvelGameRace, AnUnknownLevelExitsWithTheServersReasonAndNoRaceKeepsTheLoginRun) {
    const RaceRun missing = Race("--level Missing");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Race start failed: "), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("Unknown level (404)"), std::string::npos) << missing.err;
    EXPECT_TRUE(Table(missing).empty());

    const RaceRun plain = Race("--no-race");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(Table(plain).empty());
    ASSERT_FALSE(plain.out.empty());
    EXPECT_EQ(plain.out.back().rfind("Social ", 0), 0u) << plain.out.back();
}

}  // namespace CorvelGameRaceTests
