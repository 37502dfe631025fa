// What survives a kill of the game during the tutorial: the server keeps a level's completion,
// a race killed midway is raced again, and a hint counts once its helper has closed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/shell/game_process.h"
#include "support/item_data_test.h"

namespace CorvelGameTutorialTests {

// A headless seeded run on `data`, killed with SIGKILL once its output holds every one of
// `killAfter` in order (never when empty).
TestSupport::GameRun RunOn(const TestSupport::TempFolder& data, const std::vector<std::string>& killAfter) {
    bool killed = false;
    return TestSupport::RunGame(
        {"--headless", "--seed", "3"}, {"XDG_DATA_HOME=" + data.path().string()},
        [&](pid_t pid, const std::string& out) {
            if (killed || killAfter.empty()) return;
            size_t at = 0;
            for (const std::string& line : killAfter) {
                at = out.find("\n" + line + "\n", at);
                if (at == std::string::npos) return;
            }
            killed = true;
            ::kill(pid, SIGKILL);
        },
        std::chrono::minutes(4));
}

bool Printed(const TestSupport::GameRun& run, const std::string& prefix) {
    return std::any_of(run.out.begin(), run.out.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

int32_t Shown(const TestSupport::GameRun& run, const std::string& screen) {
    return static_cast<int32_t>(std::count(run.screens.begin(), run.screens.end(), "Screen shown: " + screen));
}

TEST(CorvelGameTutorial, KillsDuringTheTutorialRaceAndItsHintKeepWhatWasSavedAndNothingMore) {
    const TestSupport::TempFolder data;
    // Killed while the hint's helper is on screen: nothing of the race or the hint is saved.
    const TestSupport::GameRun first = RunOn(data, {"Flow started: RaceHint", "Screen shown: Helpers/Helper"});
    EXPECT_NE(first.exitCode, 0);
    EXPECT_FALSE(Printed(first, "Rewards: ")) << first.err;

    // The tutorial race again, and the hint again; killed once the helper has closed and its
    // step has ended (the count is then on disk), before the finish.
    const TestSupport::GameRun second =
        RunOn(data, {"Flow started: RaceHint", "Screen hidden: Helpers/Helper", "Flow ended: RaceHint"});
    EXPECT_EQ(Shown(second, "Helpers/Helper"), 1) << second.err;
    EXPECT_FALSE(Printed(second, "Rewards: ")) << second.err;

    // The tutorial race a third time, without the hint; it finishes, then the ranked race.
    const TestSupport::GameRun third = RunOn(data, {});
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_TRUE(Printed(third, "Race Tutorial1 on ")) << third.err;
    EXPECT_TRUE(Printed(third, "Race TestLevel on ")) << third.err;
    EXPECT_EQ(Shown(third, "Helpers/Helper"), 0);

    // The tutorial is done for good: the ranked race only.
    const TestSupport::GameRun fourth = RunOn(data, {});
    ASSERT_EQ(fourth.exitCode, 0) << fourth.err;
    EXPECT_FALSE(Printed(fourth, "Race Tutorial1 on ")) << fourth.err;
    EXPECT_TRUE(Printed(fourth, "Race TestLevel on ")) << fourth.err;
    EXPECT_EQ(Shown(fourth, "Helpers/Helper"), 0);
}

}  // namespace CorvelGameTutorialTests
