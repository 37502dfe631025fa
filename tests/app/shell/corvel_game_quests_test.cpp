// The quests line of a headless race against the embedded server: a new player's first
// tutorial group after one race, the same in two seeded runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/game_process.h"
#include "support/item_data_test.h"

namespace CorvelGameQuestsTests {

std::string QuestsLine(const TestSupport::GameRun& run) {
    for (const std::string& line : run.out) {
        if (line.rfind("Quests: ", 0) == 0) return line;
    }
    return {};
}

TEST(CorvelGameQuests, ARaceShowsTheFirstGroupsProgressTheSameInTwoSeededRuns) {
    std::string lines[2];
    for (std::string& line : lines) {
        const TestSupport::TempFolder data;
        const TestSupport::GameRun run = TestSupport::RunGame(
            {"--headless", "--seed", "3"}, {"XDG_DATA_HOME=" + data.path().string()}, {}, std::chrono::minutes(10));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        line = QuestsLine(run);
    }
    // The placeholder group 0: one finished race, and a distance of 100 the race goes some way to.
    EXPECT_EQ(lines[0].rfind("Quests: RaceQuest 1/1 (done), DistanceQuest ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("/100"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], lines[0]);
}

}  // namespace CorvelGameQuestsTests
