// The built game prints the battle-pass progress after its race: a new profile's first race
// on the embedded server's placeholder season, the same in two seeded runs.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/shell/game_process.h"
#include "support/item_data_test.h"

namespace CorvelGameBattlePassTests {

// The battle-pass line of a headless seeded race on a fresh data folder; none without one.
std::optional<std::string> BattlePassLine(std::string& log) {
    const TestSupport::TempFolder data;
    const TestSupport::GameRun run = TestSupport::RunGame(
        {"--headless", "--seed", "3"}, {"XDG_DATA_HOME=" + data.path().string()}, {}, std::chrono::minutes(10));
    log = run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A new player races the tutorial level and then the ranked one: a line after each, the
    // first one's.
    std::optional<std::string> found;
    int lines = 0;
    bool afterBalance = false;
    for (const std::string& line : run.out) {
        if (line.rfind("Balance: ", 0) == 0) afterBalance = true;
        if (line.rfind("Battle pass: ", 0) == 0) {
            EXPECT_TRUE(afterBalance) << "printed before the race's balance";
            ++lines;
            if (!found) found = line;
        }
    }
    EXPECT_EQ(lines, 2);
    return found;
}

TEST(CorvelGameBattlePass, TheRacesPointsShowInTheBattlePassLineTheSameInTwoSeededRuns) {
    std::string log;
    const std::optional<std::string> first = BattlePassLine(log);
    ASSERT_TRUE(first.has_value()) << log;
    // The placeholder ladder: ten levels of 100 points; a race gives 30, 20, 10 or 5 by place.
    std::smatch match;
    ASSERT_TRUE(std::regex_match(*first, match, std::regex(R"(Battle pass: level 0 of 10, points (\d+) of 100)")))
        << *first;
    const int points = std::stoi(match[1].str());
    EXPECT_TRUE(points == 30 || points == 20 || points == 10 || points == 5) << *first;
    const std::optional<std::string> second = BattlePassLine(log);
    EXPECT_EQ(second, first) << log;
}

}  // namespace CorvelGameBattlePassTests
