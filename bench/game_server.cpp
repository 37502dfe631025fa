#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/test_player.h"
#include "engine/net/socket_client.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/session.h"

// Commands per second of the local game server for 50 loopback clients: each iteration every
// client sends one command and the bench waits for all 50 replies. The measured route is
// changeUserName (one SQLite transaction, WAL with synchronous=FULL, on the real disk); the
// limit is a route registered here that answers on the same io thread without touching SQLite,
// so the ratio is the storage cost. Per-command latency is the iteration's real time (all 50 in
// flight); the bench thread only waits, so the figures are real time.

namespace {

using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::Json;

constexpr int kClients = 50;

class Bench {
public:
    Bench() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_game_server_XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string{"."};
        GameServerConfig config;
        config.databasePath = folder_ + "/profiles.db";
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

void BM_GameServerChangeUserName50Clients(benchmark::State& state) {
    Run(state, "profile.profileHandler.changeUserName");
}
void BM_GameServerNoStorageRoute50Clients(benchmark::State& state) { Run(state, "bench.benchHandler.echo"); }

BENCHMARK(BM_GameServerChangeUserName50Clients)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GameServerNoStorageRoute50Clients)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
