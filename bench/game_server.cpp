#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/core/test_player.h"
#include "engine/net/socket_client.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/rating_table.h"
#include "tools/game_server/session.h"

// Commands per second of the local game server for 50 loopback clients: each iteration every
// client sends one command and the bench waits for all 50 replies. The measured route is
// changeUserName: one SQLite transaction per command (WAL with synchronous=FULL, so one fsync),
// on the real disk. Its limit is a bare SQLite loop over the same statements in the same
// transactions with the same pragmas, in a database in the same folder: 50 commands an
// iteration, one after another as the server's one io thread runs them. The route must not run
// twice for one message, so besides the profile's read and write it looks its message up
// among the stored replies, prunes the old ones and stores its own; the bare loop does the
// same, with profile and reply texts of the sizes the server stores (read from a server's own
// database after a round). The ratio is then what the server adds to the storage it cannot
// avoid (sockets, framing, JSON, dispatch), and the disk's speed cancels out. A route that
// touches no storage stays for reference. The figures are real time; the bench thread only
// waits.

namespace {

using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::Json;

constexpr int kClients = 50;

std::string TempFolder(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string{"."};
}

class Bench {
public:
    Bench() {
        folder_ = TempFolder("bench_game_server");
        GameServerConfig config;
        databasePath_ = folder_ + "/profiles.db";
        config.databasePath = databasePath_;
        host_ = std::make_unique<GameServerHost>(config, [](const std::string&) {});
        host_->handlers().Add("bench.benchHandler.echo",
                              [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                  reply.body()["userName"] = body.value("userName", "");
                              },
                              {.needsLogin = false, .transaction = false});
        std::string error;
        if (!host_->Start(error)) throw std::runtime_error(error);
        for (int i = 0; i < kClients; ++i) {
            clients_.push_back(std::make_unique<Engine::Net::SocketClient>());
            auto& client = *clients_.back();
            std::promise<void> open;
            client.Connect("127.0.0.1", host_->connectorPort(),
                           [&] { client.Handshake([&](const std::string&) { open.set_value(); }); });
            open.get_future().wait();
            std::promise<void> login;
            const Json body = {{"ids", {"bench-device-" + std::to_string(i)}}, {"initial", true}};
            client.Request("connector.entryHandler.login", body.dump(), [&](const std::string&) { login.set_value(); });
            login.get_future().wait();
        }
    }
    ~Bench() {
        clients_.clear();
        host_->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& databasePath() const { return databasePath_; }

    // One command from every client; returns when all replies are in.
    void Round(const std::string& route, int round) {
        {
            std::lock_guard lock(mutex_);
            pending_ = kClients;
        }
        for (int i = 0; i < kClients; ++i) {
            const Json body = {{"messageGuid", std::to_string(round)},
                               {"userName", "Bench " + std::to_string(i) + " " + std::to_string(round % 1000)}};
            clients_[i]->Request(route, body.dump(), [this](const std::string& reply) {
                benchmark::DoNotOptimize(reply.data());
                std::lock_guard lock(mutex_);
                if (--pending_ == 0) done_.notify_one();
            });
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    Engine::TestPlayer player_;
    std::string folder_;
    std::string databasePath_;
    std::unique_ptr<GameServerHost> host_;
    std::vector<std::unique_ptr<Engine::Net::SocketClient>> clients_;
    std::mutex mutex_;
    std::condition_variable done_;
    int pending_ = 0;
};

void Run(benchmark::State& state, const std::string& route) {
    Bench bench;
    int round = 0;
    for (auto _ : state) bench.Round(route, round++);
    state.SetItemsProcessed(state.iterations() * kClients);
}

// What the server stores for one client after a changeUserName: its profile's text, split
// around the user name, and the command's stored reply.
struct StoredTexts {
    std::string profileBefore;
    std::string profileAfter;
    std::string reply;
    // The leaderboard row the profile's write keeps in step.
    std::string country;
    int64_t rating = 0;
};

// Read from a server's database after one round of the route, so the bare loop writes texts of
// the sizes the server writes.
StoredTexts ReadStoredTexts() {
    Bench bench;
    bench.Round("profile.profileHandler.changeUserName", 0);
    const auto fail = [](const std::string& what) -> StoredTexts {
        std::fprintf(stderr, "game server bench: %s\n", what.c_str());
        std::abort();
    };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(bench.databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail("cannot open the server's database");
    const auto first = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    };
    const std::string profile = first("SELECT data FROM profiles WHERE data LIKE '%\"Bench 0 0\"%'");
    const std::string reply = first("SELECT reply FROM command_replies LIMIT 1");
    const std::string country = first(
        "SELECT country FROM ratings JOIN profiles ON profiles.id = ratings.profile_id"
        " WHERE data LIKE '%\"Bench 0 0\"%'");
    const std::string rating = first(
        "SELECT rating FROM ratings JOIN profiles ON profiles.id = ratings.profile_id"
        " WHERE data LIKE '%\"Bench 0 0\"%'");
    sqlite3_close(db);
    const std::string name = "\"Bench 0 0\"";
    const size_t at = profile.find(name);
    if (at == std::string::npos || reply.empty() || rating.empty())
        return fail("the server stored no profile, reply or rating for the route");
    return {profile.substr(0, at + 1), profile.substr(at + name.size() - 1), reply, country, std::stoll(rating)};
}

// The server's statements for one changeUserName, bare: the profile's read (the banned check's,
// which the changes then merge into), the look-up of the message among the stored replies, the
// write and the leaderboard row's upsert (the server's own statement text), the prune of old
// replies and the reply's own row, each command in its own BEGIN IMMEDIATE transaction.
class BareStore {
public:
    explicit BareStore(StoredTexts texts) : folder_(TempFolder("bench_bare_sqlite")), texts_(std::move(texts)) {
        if (sqlite3_open_v2((folder_ + "/profiles.db").c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw std::runtime_error("bare store: cannot open");
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("CREATE TABLE profiles(id TEXT PRIMARY KEY, data TEXT NOT NULL, created_at INTEGER NOT NULL)");
        Exec(
            "CREATE TABLE command_replies(profile_id TEXT NOT NULL, message_guid TEXT NOT NULL,"
            " route TEXT NOT NULL, reply TEXT NOT NULL, created_at INTEGER NOT NULL,"
            " PRIMARY KEY(profile_id, message_guid))");
        Exec("CREATE INDEX command_replies_age ON command_replies(created_at)");
        Exec("CREATE TABLE ratings(profile_id TEXT PRIMARY KEY, country TEXT NOT NULL, rating INTEGER NOT NULL)");
        Exec("CREATE INDEX ratings_rank ON ratings(rating DESC, profile_id)");
        Exec("CREATE INDEX ratings_country_rank ON ratings(country, rating DESC, profile_id)");
        begin_ = Prepare("BEGIN IMMEDIATE");
        commit_ = Prepare("COMMIT");
        load_ = Prepare("SELECT data FROM profiles WHERE id = ?1");
        save_ = Prepare("UPDATE profiles SET data = ?2 WHERE id = ?1");
        findReply_ = Prepare("SELECT route, reply FROM command_replies WHERE profile_id = ?1 AND message_guid = ?2");
        pruneReplies_ = Prepare("DELETE FROM command_replies WHERE created_at < ?1");
        insertReply_ = Prepare(
            "INSERT INTO command_replies(profile_id, message_guid, route, reply, created_at)"
            " VALUES(?1, ?2, ?3, ?4, ?5)");
        rating_ = Prepare(Tools::GameServer::RatingTable::UpsertSql());
        sqlite3_stmt* insert = Prepare("INSERT INTO profiles(id, data, created_at) VALUES(?1, ?2, 0)");
        for (int i = 0; i < kClients; ++i) {
            ids_.push_back("bench-profile-" + std::to_string(i));
            Bind(insert, 1, ids_.back());
            Bind(insert, 2, Profile("Player" + std::to_string(1000 + i)));
            Step(insert, SQLITE_DONE);
            Rate(ids_.back());
        }
        sqlite3_finalize(insert);
    }
    ~BareStore() {
        for (sqlite3_stmt* statement :
             {begin_, commit_, load_, save_, findReply_, pruneReplies_, insertReply_, rating_})
            sqlite3_finalize(statement);
        sqlite3_close(db_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Command(int client, const std::string& messageGuid, const std::string& userName) {
        Step(begin_, SQLITE_DONE);
        Read(load_, ids_[client]);
        Bind(findReply_, 1, ids_[client]);
        Bind(findReply_, 2, messageGuid);
        Step(findReply_, SQLITE_DONE);
        Bind(save_, 1, ids_[client]);
        Bind(save_, 2, Profile(userName));
        Step(save_, SQLITE_DONE);
        Rate(ids_[client]);
        const int64_t now = ++clock_;
        sqlite3_bind_int64(pruneReplies_, 1, now - 24 * 60 * 60);
        Step(pruneReplies_, SQLITE_DONE);
        Bind(insertReply_, 1, ids_[client]);
        Bind(insertReply_, 2, messageGuid);
        Bind(insertReply_, 3, "profile.profileHandler.changeUserName");
        Bind(insertReply_, 4, texts_.reply);
        sqlite3_bind_int64(insertReply_, 5, now);
        Step(insertReply_, SQLITE_DONE);
        Step(commit_, SQLITE_DONE);
    }

private:
    void Rate(const std::string& id) {
        Bind(rating_, 1, id);
        Bind(rating_, 2, texts_.country);
        sqlite3_bind_int64(rating_, 3, texts_.rating);
        Step(rating_, SQLITE_DONE);
    }
    void Read(sqlite3_stmt* statement, const std::string& id) {
        Bind(statement, 1, id);
        if (sqlite3_step(statement) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db_));
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
        sqlite3_reset(statement);
    }
    // The profile text the server stores, with this name.
    std::string Profile(const std::string& userName) const {
        std::string text;
        text.reserve(texts_.profileBefore.size() + userName.size() + texts_.profileAfter.size());
        return text.append(texts_.profileBefore).append(userName).append(texts_.profileAfter);
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }
    static void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Step(sqlite3_stmt* statement, int expected) {
        const int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (result != expected) throw std::runtime_error(sqlite3_errmsg(db_));
    }

    std::string folder_;
    StoredTexts texts_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* load_ = nullptr;
    sqlite3_stmt* save_ = nullptr;
    sqlite3_stmt* findReply_ = nullptr;
    sqlite3_stmt* pruneReplies_ = nullptr;
    sqlite3_stmt* insertReply_ = nullptr;
    sqlite3_stmt* rating_ = nullptr;
    std::vector<std::string> ids_;
    // Seconds of the replies' ages, one a command: the server stamps its own clock.
    int64_t clock_ = 1'000'000;
};

void BM_GameServerChangeUserName50Clients(benchmark::State& state) {
    Run(state, "profile.profileHandler.changeUserName");
}
void BM_GameServerNoStorageRoute50Clients(benchmark::State& state) { Run(state, "bench.benchHandler.echo"); }

void BM_BareSqliteChangeUserName50Commands(benchmark::State& state) {
    const StoredTexts texts = ReadStoredTexts();
    // Shown beside the times: what each command writes besides the profile's name.
    state.counters["profileBytes"] = static_cast<double>(texts.profileBefore.size() + texts.profileAfter.size());
    state.counters["replyBytes"] = static_cast<double>(texts.reply.size());
    BareStore store(texts);
    int round = 0;
    for (auto _ : state) {
        const std::string messageGuid = std::to_string(round);
        for (int i = 0; i < kClients; ++i)
            store.Command(i, messageGuid, "Bench " + std::to_string(i) + " " + std::to_string(round % 1000));
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}

BENCHMARK(BM_GameServerChangeUserName50Clients)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GameServerNoStorageRoute50Clients)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareSqliteChangeUserName50Commands)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
