// The built game watches one rewarded advert after the login, as an advert button would: the
// embedded server grants its reward once, and a second run on the same device within the
// target's 30 s between uses is refused before any advert.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/shell/game_process.h"
#include "support/item_data_test.h"

namespace CorvelGameAdvertTests {

using TestSupport::GameRun;

// The Coins of a balance line ("Balance: Coins 90, Gems 0"); -1 for another line.
int Coins(const std::string& line) {
    const std::string prefix = "Balance: Coins ";
    if (line.rfind(prefix, 0) != 0) return -1;
    return std::stoi(line.substr(prefix.size()));
}

// The balance lines right before and right after the advert's line.
struct AdvertLines {
    std::string advert;
    int before = -1;
    int after = -1;
};

AdvertLines Read(const GameRun& run) {
    AdvertLines lines;
    const auto at = std::find_if(run.out.begin(), run.out.end(),
                                 [](const std::string& line) { return line.rfind("Advert AdsCoins: ", 0) == 0; });
    if (at == run.out.end()) return lines;
    lines.advert = *at;
    for (auto back = at; back != run.out.begin();) {
        --back;
        if (Coins(*back) >= 0) {
            lines.before = Coins(*back);
            break;
        }
    }
    if (at + 1 != run.out.end()) lines.after = Coins(*(at + 1));
    return lines;
}

TEST(CorvelGameAdvert, AWatchedAdvertGrantsItsCoinsOnceAndASecondRunIsInTheCooldown) {
    const TestSupport::TempFolder data;
    const std::vector<std::string> environment = {"XDG_DATA_HOME=" + data.path().string()};
    const GameRun first = TestSupport::RunGame({"--headless", "--no-race", "--watch-advert", "AdsCoins"}, environment);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const AdvertLines watched = Read(first);
    EXPECT_EQ(watched.advert, "Advert AdsCoins: watched, reward Coins 50") << first.err;
    ASSERT_GE(watched.before, 0);
    // The balance line before is the login's: the start-up flow claimed the new profile's
    // welcome reward of 100 Coins and its daily bonus of 50 after it, before the advert's 50.
    EXPECT_EQ(watched.after, watched.before + 100 + 50 + 50);

    const GameRun second = TestSupport::RunGame({"--headless", "--no-race", "--watch-advert", "AdsCoins"}, environment);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const AdvertLines refused = Read(second);
    EXPECT_EQ(refused.advert, "Advert AdsCoins: not watched (Ads target cooldown)") << second.err;
    EXPECT_EQ(refused.after, refused.before);
    EXPECT_EQ(refused.after, watched.after);
}

}  // namespace CorvelGameAdvertTests
