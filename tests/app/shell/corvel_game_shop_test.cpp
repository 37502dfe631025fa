// The built game's shop lines against the embedded server: the shop's size after the first
// balance line, a purchase with game currency and a refused one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/game_process.h"

namespace CorvelGameShopTests {

using TestSupport::GameRun;
using TestSupport::RunGame;

// The index of the first line equal to `line`, or the line count.
size_t IndexOf(const GameRun& run, const std::string& line) {
    return static_cast<size_t>(std::find(run.out.begin(), run.out.end(), line) - run.out.begin());
}

TEST(CorvelGameShop, BuysAShopItemAfterTheLoginAndPrintsTheBalancesAfter) {
    struct Case {
        const char* item;
        int exitCode;
        std::vector<std::string> lines;  // in this order, other lines between them
    };
    // The login's balance, then the start-up flow's welcome reward (100 Coins) before the
    // purchase.
    const Case cases[] = {
        {"coins_pack",
         0,
         // The start-up flow's daily bonus adds its 50 Coins before the purchase.
         {"Balance: Coins 500, Gems 20", "Shop: 5 items, 2 new offers", "Bought coins_pack: Coins 1000",
          "Balance: Coins 1650, Gems 10"}},
        {"nothing",
         1,
         {"Balance: Coins 500, Gems 20", "Shop: 5 items, 2 new offers",
          "Purchase of nothing failed: Unknown shop item"}},
        // A new profile's 20 Gems are below the bundle's 50.
        {"starter_bundle",
         1,
         {"Balance: Coins 500, Gems 20", "Shop: 5 items, 2 new offers",
          "Purchase of starter_bundle failed: Not enough Gems"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const GameRun run = RunGame({"--no-race", "--buy", c.item});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // The shop line comes right after the first balance line.
        const size_t balance = IndexOf(run, c.lines[0]);
        ASSERT_LT(balance + 1, run.out.size()) << run.err;
        EXPECT_EQ(run.out[balance + 1], c.lines[1]);
        auto at = run.out.begin();
        for (const std::string& line : c.lines) {
            at = std::find(at, run.out.end(), line);
            ASSERT_NE(at, run.out.end()) << line << "\n" << run.err;
        }
        // A refused purchase ends the run: no leaderboard line after it.
        const bool ranOn = std::any_of(run.out.begin(), run.out.end(),
                                       [](const std::string& line) { return line.rfind("Leaderboard ", 0) == 0; });
        EXPECT_EQ(ranOn, c.exitCode == 0);
    }
}

}  // namespace CorvelGameShopTests
