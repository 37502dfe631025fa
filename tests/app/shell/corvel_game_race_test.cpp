// The built game races the placeholder ranked level against the embedded server's bots:
// the result table, its independence from the login's timing, and refused starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/game_process.h"
#include "support/item_data_test.h"

namespace CorvelGameRaceTests {

struct RaceRun {
    int exitCode = -1;
    std::vector<std::string> out;
    // The screen lines, out of `out` (see GameRun).
    std::vector<std::string> screens;
    std::string err;
};

// Headless, on the data folder `data` (its profile), standard error to a file of its own.
RaceRun Race(const std::string& arguments, const TestSupport::TempFolder& data) {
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
    TestSupport::SplitScreenLines(run.out, run.screens);
    std::ifstream err(errPath);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

// On a fresh data folder (a new profile).
RaceRun Race(const std::string& arguments) {
    const TestSupport::TempFolder data;
    return Race(arguments, data);
}

// The first line starting with `prefix`, or an empty text.
std::string LineStarting(const RaceRun& run, const std::string& prefix) {
    for (const std::string& line : run.out) {
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return {};
}

// The number after `key` in `line`, or none.
std::optional<int32_t> NumberAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return std::nullopt;
    try {
        return std::stoi(line.substr(at + key.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The lines from the race of `level` on: a new profile races the tutorial level first.
RaceRun From(const RaceRun& run, const std::string& level = "TestLevel") {
    RaceRun from = run;
    const auto at = std::find_if(run.out.begin(), run.out.end(),
                                 [&](const std::string& line) { return line.rfind("Race " + level + " ", 0) == 0; });
    from.out.assign(at, run.out.end());
    return from;
}

// The table of the race of `level`: from its "Race " line to the finish flow's start or the
// rewards line, the local player's name blanked (each new profile has a name of its own).
std::vector<std::string> Table(const RaceRun& run, const std::string& level = "TestLevel") {
    std::vector<std::string> table;
    bool in = false;
    for (const std::string& line : run.out) {
        in = in || line.rfind("Race " + level + " ", 0) == 0;
        if (!in) continue;
        if (line.rfind("Rewards: ", 0) == 0 || line.rfind("Flow started: ", 0) == 0) break;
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
    // The login popup until the login; the terms, accepted; over the main menu the new
    // profile's welcome text and its reward, the two new offers, and the daily bonus, claimed with
    // Return, with its reward, each closed by the scripted player; the main menu goes with the
    // main scene, the start-up flow starts the tutorial race, whose hint shows once; each race's players popup shows
    // from the request until the race is ready, over the race's frame once that opens; the race's frame shows while
    // each race runs, the finish frame after the local finish until the scripted player presses its Continue, and the
    // menu flow opens the menu again after each race.
    EXPECT_EQ(first.screens, (std::vector<std::string>{"Screen shown: Overlay/Login",
                                                       "Screen hidden: Overlay/Login",
                                                       "Screen shown: Popups/TermsOfUse",
                                                       "Screen hidden: Popups/TermsOfUse",
                                                       "Screen shown: Frames/MainMenu",
                                                       "Screen shown: Popups/ServerRewardText",
                                                       "Screen hidden: Popups/ServerRewardText",
                                                       "Screen shown: Popups/RewardItemsPopup",
                                                       "Screen hidden: Popups/RewardItemsPopup",
                                                       "Screen shown: Popups/BundleDetails",
                                                       "Screen hidden: Popups/BundleDetails",
                                                       "Screen shown: Popups/RemoteBundle",
                                                       "Screen hidden: Popups/RemoteBundle",
                                                       "Screen shown: Popups/DailyBonusPopup",
                                                       "Screen hidden: Popups/DailyBonusPopup",
                                                       "Screen shown: Popups/RewardItemsPopup",
                                                       "Screen hidden: Popups/RewardItemsPopup",
                                                       "Screen shown: Overlay/RidePlayers",
                                                       "Screen hidden: Frames/MainMenu",
                                                       "Screen shown: Frames/Ride",
                                                       "Screen hidden: Overlay/RidePlayers",
                                                       "Screen shown: Helpers/Helper",
                                                       "Screen hidden: Helpers/Helper",
                                                       "Screen hidden: Frames/Ride",
                                                       "Screen shown: Frames/RideFinish",
                                                       "Screen hidden: Frames/RideFinish",
                                                       "Screen shown: Frames/MainMenu",
                                                       "Screen shown: Overlay/RidePlayers",
                                                       "Screen hidden: Frames/MainMenu",
                                                       "Screen shown: Frames/Ride",
                                                       "Screen hidden: Overlay/RidePlayers",
                                                       "Screen hidden: Frames/Ride",
                                                       "Screen shown: Frames/RideFinish",
                                                       "Screen hidden: Frames/RideFinish",
                                                       "Screen shown: Frames/MainMenu"}));
    // The tutorial level first: the player and its two bots.
    const std::vector<std::string> tutorial = Table(first, "Tutorial1");
    ASSERT_EQ(tutorial.size(), 4u) << first.err;
    EXPECT_EQ(tutorial[0], "Race Tutorial1 on TestRace, seed 3");
    // The ranked race's loading screen: first the local player alone, then with the server's
    // bots; the race frame's countdown right before the table.
    const auto line = [&](const std::string& text) {
        return std::find(first.out.begin(), first.out.end(), text) - first.out.begin();
    };
    const std::string loading = LineStarting(first, "Loading: ");
    ASSERT_FALSE(loading.empty()) << first.err;
    EXPECT_EQ(loading.find(','), std::string::npos) << loading;
    const std::ptrdiff_t table0 = line("Race TestLevel on TestRace, seed 3");
    ASSERT_LT(table0, static_cast<std::ptrdiff_t>(first.out.size())) << first.err;
    std::vector<std::string> loadings;
    std::ptrdiff_t countdownAt = -1;
    for (std::ptrdiff_t k = line(tutorial[0]); k < table0; ++k) {
        if (first.out[k].rfind("Loading: ", 0) == 0) loadings.push_back(first.out[k]);
        if (first.out[k].rfind("Countdown:", 0) == 0) countdownAt = k;
    }
    // Only flow lines (the hint flow's, whose hint showed in the tutorial) between the
    // countdown and the table.
    ASSERT_GE(countdownAt, 0) << first.err;
    EXPECT_EQ(first.out[countdownAt], "Countdown: 5 4 3 2 1 go") << first.err;
    for (std::ptrdiff_t k = countdownAt + 1; k < table0; ++k)
        EXPECT_EQ(first.out[k].rfind("Flow ", 0), 0u) << first.out[k];
    ASSERT_GE(loadings.size(), 2u) << first.err;
    EXPECT_EQ(loadings[loadings.size() - 2], loading) << first.err;
    EXPECT_EQ(loadings.back(), loading + ", Bot 1, Bot 2, Bot 3") << first.err;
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

TEST(CorvelGameRace, ALevelWithoutARowInTheMenuExitsAndNoRaceKeepsTheLoginRun) {
    // The run clicks the level's row in the main menu, as a player would: a name the menu does
    // not list has no row to click.
    const RaceRun missing = Race("--level Missing");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("No level Missing\n"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find("Race start failed"), std::string::npos) << missing.err;
    EXPECT_TRUE(Table(missing).empty());

    const RaceRun plain = Race("--no-race");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(Table(plain).empty());
    ASSERT_FALSE(plain.out.empty());
    ASSERT_GE(plain.out.size(), 7u);
    EXPECT_EQ(plain.out[plain.out.size() - 7].rfind("Social ", 0), 0u) << plain.out[plain.out.size() - 7];
    EXPECT_EQ(plain.out[plain.out.size() - 6], "Garage: 8 parts, bike power 10");
    EXPECT_EQ(plain.out[plain.out.size() - 5], "Rider: PlaceholderSuit, PlaceholderStyle");
    // A new profile's daily bonus is offered and claimed before the start-up flow ends.
    EXPECT_EQ(plain.out[plain.out.size() - 4], "Flow started: DailyBonusFlow");
    EXPECT_EQ(plain.out[plain.out.size() - 3], "Flow ended: Startup");
    EXPECT_EQ(plain.out[plain.out.size() - 2], "Flow ended: DailyBonusFlow");
    EXPECT_EQ(plain.out.back(), "Leaderboard GlobalRating: place 1, 0 RatingPoints (1 rows)") << plain.err;
}

TEST(CorvelGameRace, PrintsTheServersRewardsAfterTheTableAndTheNextRunStartsFromTheNewRating) {
    const TestSupport::TempFolder data;
    const RaceRun whole = Race("--seed 3", data);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    // The tutorial race pays its own small reward and no rating, and completes the level.
    EXPECT_EQ(LineStarting(whole, "Rewards: "), "Rewards: rating +0, Coins 20") << whole.err;
    // From here on, the ranked race.
    const RaceRun first = From(whole);
    ASSERT_FALSE(first.out.empty());
    // The race's finish flow starts after the table, and the rewards line comes next.
    const std::string rewards = LineStarting(first, "Rewards: ");
    ASSERT_EQ(rewards.rfind("Rewards: rating ", 0), 0u) << rewards << first.err;
    const size_t at = static_cast<size_t>(std::find(first.out.begin(), first.out.end(), rewards) - first.out.begin());
    ASSERT_GE(at, Table(first).size() + 2);
    // The finish flow opens the finish frame and waits for the reward there.
    EXPECT_EQ(first.out[at - 2], "Flow started: RaceFinished");
    EXPECT_EQ(first.out[at - 1], "Flow ended: RaceFinished");
    EXPECT_EQ(first.out[at - 2 - Table(first).size()].rfind("Race TestLevel", 0), 0u);
    // The ranked race was started by the level's Play button, through its module.
    EXPECT_NE(whole.err.find("Log: Play level: TestLevel\n"), std::string::npos) << whole.err;
    const std::optional<int32_t> delta = NumberAfter(rewards, "rating ");
    ASSERT_TRUE(delta.has_value()) << rewards;
    const std::optional<int32_t> startRating = NumberAfter(LineStarting(whole, "Game server: logged in"), "rating ");
    ASSERT_TRUE(startRating.has_value());
    EXPECT_NE(rewards.find(", Coins "), std::string::npos) << rewards;

    // The balances after the login and after the race's profile sync, the reward's coins added.
    const std::string firstBalance = LineStarting(whole, "Balance: ");
    EXPECT_EQ(firstBalance, "Balance: Coins 500, Gems 20") << first.err;
    const std::optional<int32_t> coins = NumberAfter(rewards, ", Coins ");
    ASSERT_TRUE(coins.has_value()) << rewards;
    ASSERT_LT(at + 1, first.out.size());
    // The start-up's welcome reward of 100 Coins, the tutorial's 20 Coins and the daily bonus's
    // 50, claimed after the tutorial race.
    EXPECT_EQ(first.out[at + 1], "Balance: Coins " + std::to_string(670 + *coins) + ", Gems 20") << rewards;
    // Then the season's division of the new rating (placeholder Bronze divisions from 0, 100, 200),
    // the race's case in the first slot and the daily bonus waiting, and the player's place on
    // the first ranked leaderboard, the only profile of a fresh server.
    ASSERT_LT(at + 6, first.out.size());
    const int32_t newRating = *startRating + *delta;
    const std::string division = newRating < 100 ? "Bronze1" : newRating < 200 ? "Bronze2" : "Bronze3";
    EXPECT_EQ(first.out[at + 2], "Season: " + division + " (Bronze), rating " + std::to_string(newRating)) << first.err;
    EXPECT_EQ(first.out[at + 3], "Cases: CaseSlot1 WoodenCase (locked), CaseSlot2 empty, CaseSlot3 empty");
    EXPECT_EQ(first.out[at + 4], "Daily bonus: DailyBonus row 1, slot 2 of 7: Coins 75 (cooldown)");
    EXPECT_EQ(first.out[at + 6],
              "Leaderboard GlobalRating: place 1, " + std::to_string(*startRating + *delta) + " RatingPoints (1 rows)")
        << first.err;
    // The scripted player's Continue on the finish frame starts the flow that leaves the race;
    // back in the main scene the menu flow opens the menu, and the run ends with it.
    const std::vector<std::string> tail(first.out.end() - std::min<size_t>(first.out.size(), 4), first.out.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Flow started: RaceContinue", "Flow ended: RaceContinue",
                                              "Flow started: BackToMenu", "Flow ended: BackToMenu"}))
        << first.err;

    // The tutorial is done: the next run races the ranked level only, and shows no hint.
    const RaceRun second = Race("--seed 3", data);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(Table(second, "Tutorial1").empty());
    EXPECT_EQ(Table(second).size(), 5u);
    EXPECT_EQ(std::count(second.screens.begin(), second.screens.end(), "Screen shown: Helpers/Helper"), 0);
    // The bonus cools down: the second start-up offers no popup.
    EXPECT_EQ(std::count(second.screens.begin(), second.screens.end(), "Screen shown: Popups/DailyBonusPopup"), 0);
    EXPECT_EQ(std::count(whole.screens.begin(), whole.screens.end(), "Screen shown: Popups/DailyBonusPopup"), 1);
    EXPECT_EQ(NumberAfter(LineStarting(second, "Game server: logged in"), "rating "), *startRating + *delta) << rewards;
    // The first run claimed the ready bonus's 50 Coins: the second finds it cooling down.
    EXPECT_EQ(LineStarting(second, "Balance: "), "Balance: Coins " + std::to_string(670 + *coins) + ", Gems 20");
    EXPECT_EQ(LineStarting(second, "Cases: "),
              "Cases: CaseSlot1 WoodenCase (locked), CaseSlot2 WoodenCase (locked), CaseSlot3 empty");
    EXPECT_EQ(LineStarting(second, "Daily bonus: "), "Daily bonus: DailyBonus row 1, slot 2 of 7: Coins 75 (cooldown)");

    // One seed on a fresh data folder prints the same balance lines.
    const TestSupport::TempFolder fresh;
    const RaceRun again = Race("--seed 3", fresh);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::vector<std::string> balances[2];
    for (int run = 0; run < 2; ++run) {
        for (const std::string& line : (run == 0 ? whole : again).out) {
            if (line.rfind("Balance: ", 0) == 0 || line.rfind("Season: ", 0) == 0) balances[run].push_back(line);
        }
    }
    // The login's balance, then a balance and a season line after each of the two races.
    EXPECT_EQ(balances[0].size(), 5u);
    EXPECT_EQ(balances[0], balances[1]);
}

TEST(CorvelGameRace, AFinishTheServerRefusesPrintsNoRewardsAndExitsOne) {
    const RaceRun refused = Race("--seed 3 --refuse-finish");
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    // The tutorial race's finish is the one refused: the run ends after it.
    EXPECT_EQ(Table(refused, "Tutorial1").size(), 4u) << refused.err;
    EXPECT_TRUE(Table(refused).empty()) << refused.err;
    const std::string rewards = LineStarting(refused, "Rewards: ");
    // The finish flow tried five times and gave up; the level still pending, the race's exit
    // starts it again instead of going back to the menu.
    EXPECT_EQ(rewards, "Rewards: none (Could not take ride reward)") << refused.err;
    EXPECT_NE(refused.err.find("Play level: Tutorial1"), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), "Flow ended: BackToMenu"), 0) << refused.err;
}

}  // namespace CorvelGameRaceTests
