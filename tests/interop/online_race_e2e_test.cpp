// Online races end to end: the game server in this process, a Redis and two room server
// processes sharing it, and corvel_game processes racing through them. The game processes keep
// the wall clock (the room's clock is real time), which the sanitized test build cannot do at 50
// frames a second: they are the release preset's corvel_game (CORVEL_ONLINE_GAME).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/room_server_process.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/profile_store.h"

namespace OnlineRaceE2eTests {

using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::ProfileStore;

// The default limit for each wait on a game process, not for a whole test: two waits in a row may
// take twice as long.
constexpr auto kGameTimeLimit = std::chrono::seconds(120);

// The profile's last race of the online level; none without one. A player whose tutorial is
// pending goes on to its first level after the online race.
std::optional<ProfileStore::RideRecord> LastOnlineRide(const std::vector<ProfileStore::RideRecord>& rides) {
    // Walks from the newest end of the list, in the order the store gave it, and returns a copy,
    // so callers may pass a temporary list.
    for (auto ride = rides.rbegin(); ride != rides.rend(); ++ride) {
        if (ride->level == "OnlineTestLevel") return *ride;
    }
    return std::nullopt;
}

// A file that can't be opened reads as an empty string. The polling in Game relies on this, since
// it may look before the shell has made the file.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One line of a result table. An empty time means the game printed "-" for the racer.
struct Row {
    std::string name;
    std::optional<double> time;
    bool you = false;
};

// The last result table of a game's output.
std::vector<Row> Table(const std::string& output) {
    std::vector<Row> rows;
    std::istringstream lines(output);
    // Place, time, name and an optional " (you)". The name is matched lazily so that the suffix
    // falls into its own group: "1 63.42 Ann (you)" gives 63.42, "Ann" and you set, not a racer
    // called "Ann (you)".
    const std::regex row(R"(^(\d+) (\S+) (.*?)( \(you\))?$)");
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        // A header line starts a new table and drops the rows of the one before, which is how only
        // the last table is left at the end.
        if (line.rfind("Race ", 0) == 0 && line.find(" on ") != std::string::npos &&
            line.find(", seed ") != std::string::npos) {
            rows.clear();
            inTable = true;
            continue;
        }
        std::smatch match;
        if (inTable && std::regex_match(line, match, row)) {
            rows.push_back({match[3], match[2] == "-" ? std::nullopt : std::optional<double>(std::stod(match[2])),
                            match[4].matched});
        } else {
            // The first line that is not a row closes the table but keeps its rows. Numbered lines
            // further on are ignored until another header comes.
            inTable = false;
        }
    }
    return rows;
}

// Racer -> time on one side; the players (who may share a name) by "(you)".
std::map<std::string, std::optional<double>> Keyed(const std::vector<Row>& rows, int side) {
    // Finds the side's own name first, because the other player is recognised by having the same
    // name without the "(you)" mark.
    std::string you;
    for (const Row& r : rows) {
        if (r.you) you = r.name;
    }
    std::map<std::string, std::optional<double>> out;
    for (const Row& r : rows) {
        // Gives both sides the same keys. With rows "Ann (you)", "Ann" and "Bot", side 1 yields
        // "player 1", "player 2" and "Bot"; side 2 yields "player 2", "player 1" (3 - 2) and
        // "Bot".
        const std::string key = r.you           ? "player " + std::to_string(side)
                                : r.name == you ? "player " + std::to_string(3 - side)
                                                : r.name;
        out[key] = r.time;
    }
    return out;
}

// The first way the two tables disagree, or "": the same racers, each time within the race's
// result delay (1 s), and racers more than 2 s apart on one side in the same order on the other.
std::string Disagreement(const std::vector<Row>& first, const std::vector<Row>& second) {
    const auto a = Keyed(first, 1);
    const auto b = Keyed(second, 2);
    // Two empty tables count as a disagreement, so a parse that found nothing can't pass as a
    // match. With equal sizes and unique keys, looking up a's racers in b is enough to prove the
    // sets equal.
    if (a.empty() || a.size() != b.size()) return "the racers differ";
    for (const auto& [racer, time] : a) {
        const auto other = b.find(racer);
        if (other == b.end()) return racer + " is on one side only";
        // Comparing whether both have a time comes first; only then may the next line dereference
        // the other side's time after checking just its own.
        if (time.has_value() != other->second.has_value()) return racer + " finished on one side only";
        if (time && std::fabs(*time - *other->second) > 1.0) return racer + ": times more than 1 s apart";
    }
    // Both tables take a turn as the reference. The loop above has shown that they hold the same
    // racers with the same finishes, so at() finds its key and the dereferences have a value.
    for (const auto* side : {&a, &b}) {
        const auto& other = side == &a ? b : a;
        for (const auto& [x, tx] : *side) {
            for (const auto& [y, ty] : *side) {
                // Each time may differ by up to 1 s between the sides, so only a gap above 2 s has
                // to keep its order. Racers at 60.0 and 62.5 are compared; 60.0 and 61.9 are
                // passed over.
                if (!tx || !ty || *ty - *tx <= 2.0) continue;
                if (!(*other.at(x) < *other.at(y))) return x + " and " + y + " finished in another order";
            }
        }
    }
    return {};
}

// One corvel_game process with a data folder of its own; its output in files there.
class Game {
public:
    // Starts the game through a shell, which redirects its output and records its exit code in the
    // folder. The other methods work from those files alone.
    Game(const std::filesystem::path& folder, std::vector<std::string> args) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        // The second "sh" becomes $0 and the folder $1; after the shift, "$@" is the game's own
        // command line. The exit code is written to rc.tmp and then renamed, so rc.txt never
        // exists half written and its presence means that the game has ended.
        std::vector<std::string> argv = {
            "sh", "-c",
            "d=$1; shift; env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=\"$d\" \"$@\" >\"$d/stdout.txt\" "
            "2>\"$d/stderr.txt\" </dev/null; echo $? >\"$d/rc.tmp\"; mv \"$d/rc.tmp\" \"$d/rc.txt\"",
            "sh", folder_.string()};
        for (auto& arg : args) argv.push_back(std::move(arg));
        started_ = process_.Start(argv, folder_ / "shell.txt", false);
    }
    bool started() const { return started_; }
    std::string output() const { return ReadText(folder_ / "stdout.txt"); }
    std::string errors() const { return ReadText(folder_ / "stderr.txt"); }
    // The exit code, or none when the process did not end in time.
    std::optional<int> Wait(std::chrono::seconds limit = kGameTimeLimit) {
        // Polls for rc.txt every 50 ms. On a timeout the empty optional compares unequal to 0, so
        // a test that expects 0 fails rather than hangs.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(folder_ / "rc.txt")) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::stoi(ReadText(folder_ / "rc.txt"));
    }
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit = kGameTimeLimit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (output().find(text) == std::string::npos) {
            // A game that has ended prints nothing more, so rc.txt stops the wait at once instead
            // of letting it run to the limit.
            if (std::chrono::steady_clock::now() > deadline || std::filesystem::exists(folder_ / "rc.txt"))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    void Kill() { process_.Kill(); }

private:
    std::filesystem::path folder_;
    TestSupport::ChildProcess process_;
    bool started_ = false;
};

class OnlineRaceE2e : public ::testing::Test {
protected:
    void SetUp() override {
        const char* game = std::getenv("CORVEL_ONLINE_GAME");
        // The skip returns before folder_ is set. TearDown still runs after it, which is why that
        // method checks for an empty folder and a missing host.
        if (game == nullptr || !std::filesystem::exists(game)) {
            GTEST_SKIP() << "needs the release preset's corvel_game (cmake --build --preset release --target "
                            "corvel_game), named by CORVEL_ONLINE_GAME";
        }
        game_ = game;
        folder_ = TestSupport::MakeTempFolder("corvel-online-e2e-");
    }
    void TearDown() override {
        // The games go before the server they talk to, and the folder goes last because the games'
        // files and the server's database are in it. Errors in removing it are ignored and don't
        // fail the test.
        games_.clear();
        if (host_) host_->Stop();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // Must be called before StartGame, which reads the server's port. The difference between
    // racers and players is filled with bots: 2 players and 3 racers leave room for one bot.
    void StartGameServer(double matchWaitSeconds, int maxPlayers, int racers) {
        GameServerConfig config;
        config.databasePath = (folder_ / "game_server.db").string();
        // The game's own item files, as its embedded server reads them: the daily bonus, the
        // cases and the rewards the run meets are known to the server.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        // Falls back to the working directory when CORVEL_SOURCE_DIR is unset.
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        config.roomTicketKey = std::string(TestSupport::kRoomTicketKeyHex);
        config.matchWaitSeconds = matchWaitSeconds;
        config.rideLevels["OnlineTestLevel"]["maxPlayers"] = maxPlayers;
        config.rideLevels["OnlineTestLevel"]["racers"] = racers;
        // The callback appends under the same lock that serverLog() takes, so a test can read the
        // log while the server is running.
        host_ = std::make_unique<GameServerHost>(config, [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            serverLog_ += line + "\n";
        });
        std::string error;
        ASSERT_TRUE(host_->Start(error)) << error;
    }
    // The name becomes the game's folder, so it has to be unique within a test; otherwise two
    // games would share their output files and rc.txt.
    Game& StartGame(const std::string& name, uint16_t roomPort, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {game_,
                                         "--headless",
                                         "--online",
                                         "--server",
                                         "127.0.0.1:" + std::to_string(host_->gatePort()),
                                         "--room-server",
                                         "127.0.0.1:" + std::to_string(roomPort)};
        for (auto& arg : extra) args.push_back(std::move(arg));
        // Held by pointer, so the returned reference stays valid when a later StartGame makes the
        // vector grow.
        games_.push_back(std::make_unique<Game>(folder_ / name, std::move(args)));
        // An EXPECT, because the fatal ASSERT form can't be used in a function that returns a
        // value.
        EXPECT_TRUE(games_.back()->started());
        return *games_.back();
    }
    std::string serverLog() {
        std::lock_guard lock(logMutex_);
        return serverLog_;
    }
    std::string Describe(const Game& game) {
        return game.output() + "\n--- stderr ---\n" + game.errors() + "\n--- game server ---\n" + serverLog();
    }

    std::string game_;
    std::filesystem::path folder_;
    std::unique_ptr<GameServerHost> host_;
    std::vector<std::unique_ptr<Game>> games_;
    std::mutex logMutex_;
    std::string serverLog_;
};

TEST_F(OnlineRaceE2e, TwoClientsRaceThroughTwoRoomProcessesAndAgree) {
    TestSupport::RedisProcess redis;
    if (!redis.Start()) GTEST_SKIP() << "redis-server is not installed";
    // The ports are picked before the servers start, as each server is told its own public
    // address, which includes the port.
    const uint16_t portA = TestSupport::FreeLoopbackPort();
    const uint16_t portB = TestSupport::FreeLoopbackPort();
    TestSupport::RoomServerProcess a;
    TestSupport::RoomServerProcess b;
    // Both room servers get the same Redis URL; it is what lets a client of one process find a
    // room held by the other.
    ASSERT_TRUE(a.Start({"local", portA, "127.0.0.1:" + std::to_string(portA), redis.url(), ""})) << a.error();
    ASSERT_TRUE(b.Start({"local", portB, "127.0.0.1:" + std::to_string(portB), redis.url(), ""})) << b.error();
    StartGameServer(10, 2, 3);

    Game& first = StartGame("player1", portA);
    // The delay puts the second player clearly behind, so the places expected further down are 1
    // and 2 in this order and not a matter of chance.
    Game& second = StartGame("player2", portB, {"--throttle-delay", "2"});
    // Both games are already running, so waiting for one after the other costs no extra time. Both
    // are waited for before either is checked.
    const auto rc1 = first.Wait();
    const auto rc2 = second.Wait();
    ASSERT_EQ(rc1, 0) << Describe(first);
    ASSERT_EQ(rc2, 0) << Describe(second);
    const auto table1 = Table(first.output());
    const auto table2 = Table(second.output());
    ASSERT_EQ(table1.size(), 3u) << first.output();
    ASSERT_EQ(table2.size(), 3u) << second.output();
    EXPECT_EQ(Disagreement(table1, table2), "") << first.output() << second.output();

    // Both rows finished with the server's places, 1 and 2, and each player's own time.
    const std::regex profile(R"(logged in, profile ([0-9a-f]{24}))");
    std::vector<int64_t> places;
    for (const Game* game : {&first, &second}) {
        std::smatch id;
        // Kept in a named string because the match holds iterators into it, and id is still read
        // further down.
        const std::string output = game->output();
        ASSERT_TRUE(std::regex_search(output, id, profile)) << output;
        ProfileStore store;
        std::string error;
        ASSERT_TRUE(store.Open((folder_ / "game_server.db").string(), error)) << error;
        const std::optional<ProfileStore::RideRecord> ride = LastOnlineRide(store.Rides(id[1].str()));
        ASSERT_TRUE(ride.has_value()) << output;
        EXPECT_EQ(ride->finished, "finished");
        ASSERT_TRUE(ride->result.has_value());
        // A missing position reads as 0, which can't equal 1 or 2 and so fails the comparison
        // after the loop.
        places.push_back(ride->result->value("position", int64_t{0}));
        std::optional<double> own;
        // Takes the time from the game's own row of its own table, so the server's record is
        // compared with what this player was shown.
        for (const Row& row : Table(output)) {
            if (row.you) own = row.time;
        }
        ASSERT_TRUE(own.has_value());
        EXPECT_NEAR(ride->result->value("time", 0.0), *own, 0.05);
        EXPECT_NE(output.find("Rewards: "), std::string::npos) << output;
    }
    EXPECT_EQ(places, (std::vector<int64_t>{1, 2}));

    // One room on one process; the other client reached it through that process's public address.
    const std::regex formed(R"(room ([0-9a-f]{24}) of OnlineTestLevel formed with 2 players and 1 bots)");
    std::smatch match;
    const std::string log = serverLog();
    ASSERT_TRUE(std::regex_search(log, match, formed)) << log;
    const std::string joined = "join room " + match[1].str() + ": player 2";
    const std::string logs = a.log() + b.log();
    // The joined logs must show player 2 entering the room, and the next check demands that at
    // least one log lacks the room. Together they mean that exactly one process held it.
    EXPECT_NE(logs.find(joined), std::string::npos) << logs;
    EXPECT_TRUE(a.log().find("join room " + match[1].str()) == std::string::npos ||
                b.log().find("join room " + match[1].str()) == std::string::npos)
        << logs;
}

// Two identical bikes without a delay cross within milliseconds: whatever each client shows,
// the server gives the humans places 1 and 2 by their own times, and each reward follows it.
TEST_F(OnlineRaceE2e, APhotoFinishGetsTwoPlacesFromTheServer) {
    TestSupport::RoomServerProcess room;
    // One room server with default settings serves both games, so this test needs no Redis and is
    // not skipped without it.
    ASSERT_TRUE(room.Start({})) << room.error();
    StartGameServer(10, 2, 3);
    Game& first = StartGame("photo1", room.port());
    Game& second = StartGame("photo2", room.port());
    ASSERT_EQ(first.Wait(), 0) << Describe(first);
    ASSERT_EQ(second.Wait(), 0) << Describe(second);
    const std::regex profile(R"(logged in, profile ([0-9a-f]{24}))");
    // StartGameServer leaves rideRewards at its defaults, so a fresh config gives the same reward
    // table the server uses.
    const Tools::GameServer::Json places = GameServerConfig{}.rideRewards["places"];
    std::vector<int64_t> given;
    std::vector<double> times;
    for (const Game* game : {&first, &second}) {
        const std::string output = game->output();
        std::smatch id;
        ASSERT_TRUE(std::regex_search(output, id, profile)) << output;
        ProfileStore store;
        std::string error;
        ASSERT_TRUE(store.Open((folder_ / "game_server.db").string(), error)) << error;
        const std::optional<ProfileStore::RideRecord> ride = LastOnlineRide(store.Rides(id[1].str()));
        ASSERT_TRUE(ride.has_value()) << output;
        ASSERT_TRUE(ride->result.has_value()) << output;
        const int64_t place = ride->result->value("position", int64_t{0});
        given.push_back(place);
        times.push_back(ride->result->value("time", 0.0));
        // Fatal on purpose: the place is used as an index just below, and the default 0 would give
        // -1.
        ASSERT_TRUE(place == 1 || place == 2) << place;
        // The table counts from zero, so place 2 reads places[1].
        const std::string points = "place points " + std::to_string(places[place - 1].value("placePoints", 0));
        EXPECT_NE(output.find(points), std::string::npos) << output;
        EXPECT_NE(output.find("Rewards: place " + std::to_string(place) + ", "), std::string::npos) << output;
    }
    EXPECT_NE(given[0], given[1]);
    // The faster own time has the first place.
    EXPECT_EQ(given[0] == 1, times[0] <= times[1]) << times[0] << " " << times[1];
}

TEST_F(OnlineRaceE2e, TheSecondClientCarriesOnWhenTheMasterIsKilled) {
    TestSupport::RedisProcess redis;
    if (!redis.Start()) GTEST_SKIP() << "redis-server is not installed";
    const uint16_t portA = TestSupport::FreeLoopbackPort();
    const uint16_t portB = TestSupport::FreeLoopbackPort();
    TestSupport::RoomServerProcess a;
    TestSupport::RoomServerProcess b;
    ASSERT_TRUE(a.Start({"local", portA, "127.0.0.1:" + std::to_string(portA), redis.url(), ""})) << a.error();
    ASSERT_TRUE(b.Start({"local", portB, "127.0.0.1:" + std::to_string(portB), redis.url(), ""})) << b.error();
    StartGameServer(10, 2, 3);

    Game& master = StartGame("master", portA);
    Game& second = StartGame("second", portB, {"--throttle-delay", "2"});
    // The kill must fall inside the race, so the test first waits for the master's start message
    // and then lets it race for 5 seconds.
    ASSERT_TRUE(master.WaitForOutput("Race started at")) << Describe(master);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    master.Kill();
    // Only the second game's exit code counts here, as the first was killed and owes no clean end.
    ASSERT_EQ(second.Wait(), 0) << Describe(second);
    const auto table = Table(second.output());
    // The killed player still has a row: three racers are expected although only one client is
    // left to report them.
    ASSERT_EQ(table.size(), 3u) << second.output();
    // It drove the bot and the departed player's racer to the line.
    for (const Row& row : table) EXPECT_TRUE(row.time.has_value()) << row.name << "\n" << second.output();
}

TEST_F(OnlineRaceE2e, OneClientAloneRacesTheBotsAsMaster) {
    TestSupport::RoomServerProcess room;
    ASSERT_TRUE(room.Start({})) << room.error();
    // The wait for other players is cut to 1 second, since the second place is never taken. With
    // one player and three racers, two bots fill the grid.
    StartGameServer(1, 2, 3);
    Game& alone = StartGame("alone", room.port());
    ASSERT_EQ(alone.Wait(), 0) << Describe(alone);
    const auto table = Table(alone.output());
    ASSERT_EQ(table.size(), 3u) << alone.output();
    // Exactly one row may carry the "(you)" mark; the other two belong to the bots.
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const Row& row) { return row.you; }), 1);
    // Alone in the room, the client has to be player 1 in the room server's log.
    EXPECT_NE(room.log().find(": player 1"), std::string::npos) << room.log();
    EXPECT_NE(alone.errors().find("Connect to room result: True"), std::string::npos) << alone.errors();
}

}  // namespace OnlineRaceE2eTests
