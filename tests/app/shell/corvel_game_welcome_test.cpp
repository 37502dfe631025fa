// The built game's first start on a fresh device against the embedded server: the new
// profile's welcome text (its reward claimed after it) and the new offers come after the menu, each closed by
// the scripted player; a second start on the same device shows none of them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/game_process.h"
#include "support/item_data_test.h"

namespace CorvelGameWelcomeTests {

using TestSupport::GameRun;

// The start-up's economy popups of a run, in the order shown.
std::vector<std::string> EconomyPopups(const GameRun& run) {
    std::vector<std::string> shown;
    for (const std::string& line : run.screens) {
        for (const char* popup : {"ServerRewardText", "BundleDetails", "RemoteBundle"}) {
            if (line == std::string("Screen shown: Popups/") + popup) shown.push_back(popup);
        }
    }
    return shown;
}

TEST(CorvelGameWelcome, AFirstStartShowsTheWelcomeRewardAndTheNewOffersOnceAndASecondStartNone) {
    const TestSupport::TempFolder data;
    const std::vector<std::string> environment = {"XDG_DATA_HOME=" + data.path().string()};
    const GameRun first = TestSupport::RunGame({"--no-race"}, environment);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(EconomyPopups(first), (std::vector<std::string>{"ServerRewardText", "BundleDetails", "RemoteBundle"}))
        << first.err;
    // Each closed again: the scripted player's Return.
    for (const char* popup : {"ServerRewardText", "BundleDetails", "RemoteBundle"}) {
        EXPECT_EQ(std::count(first.screens.begin(), first.screens.end(), std::string("Screen hidden: Popups/") + popup),
                  1)
            << popup;
    }
    EXPECT_NE(std::find(first.out.begin(), first.out.end(), "Flow ended: Startup"), first.out.end()) << first.err;

    // The claim and the viewed marks stayed: the login's balance holds the 100 Coins (and the
    // first start's daily bonus of 50), no offer is new and nothing is shown.
    const GameRun second = TestSupport::RunGame({"--no-race"}, environment);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(EconomyPopups(second).empty()) << second.err;
    EXPECT_NE(std::find(second.out.begin(), second.out.end(), "Balance: Coins 650, Gems 20"), second.out.end())
        << second.err;
    EXPECT_NE(std::find(second.out.begin(), second.out.end(), "Shop: 5 items, 0 new offers"), second.out.end())
        << second.err;
}

}  // namespace CorvelGameWelcomeTests
