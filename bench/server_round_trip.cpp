// A name change end to end on loopback: the game's start-up, data and modules, logged in to
// the embedded local game server, each command through the pipeline (the game's
// middlewares, profile sync included), the socket transport and the server, with frames
// stepped back to back until it has finished. The limit is the engine client's bare request
// on the same route to the same server in the same run, with another logged-in session,
// each request sent from the previous one's reply callback. Both pay the server's committed
// transaction.
// Reported: time per command (and so commands per second) and the longest time the main
// thread held one of the transport's queue locks during the run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/app_enter_point.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/core/scene_manager.h"
#include "engine/core/test_player.h"
#include "engine/device/device_services.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/preference_store.h"
#include "engine/net/socket_client.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command_utils.h"
#include "server/socket_game_server_gated.h"
#include "tools/game_server/game_server_host.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Corvel::Server::ServerCommandPtr;

constexpr const char* kRoute = "profile.profileHandler.changeUserName";

template <typename Condition>
bool Wait(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

struct Setup {
    Setup() { error = Init(); }

    // Empty when the game is logged in and the bare client too; else why not.
    std::string Init() {
        Corvel::RegisterCorvelTypes();
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel_round_trip_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return std::string("no temporary folder");
        folder = pattern;
        Tools::GameServer::GameServerConfig config;
        config.databasePath = (folder / "profiles.db").string();
        // The game's own item files, as its embedded server reads them.
        config.dataPath = Engine::ResourceStore::DefaultDataRoot().string();
        host = std::make_unique<Tools::GameServer::GameServerHost>(config, [](const std::string&) {});
        std::string why;
        if (!host->Start(why)) return "the local server did not start: " + why;

        player = std::make_unique<Engine::TestPlayer>();
        std::filesystem::create_directories(folder / "files");
        player->context().device().set_dataFolder(std::make_unique<Engine::PersistentDataFolder>(folder / "files"));
        player->context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(folder / "prefs.db"));
        const auto load = Engine::SceneManager::LoadSceneAsync("Start");
        // The gate is set as soon as the server exists: start-up may connect before it ends.
        const auto pointAtGate = [this] {
            auto* gated = dynamic_cast<Corvel::Brolt::SocketGameServerGated*>(Corvel::Brolt::GameServer::instance());
            if (gated != nullptr && gated->serverInfo) {
                gated->serverInfo->host = "127.0.0.1";
                gated->serverInfo->port = host->gatePort();
            }
        };
        if (!StepUntil([&load, &pointAtGate] {
                pointAtGate();
                return load->failed() || Corvel::Brolt::AppEnterPoint::initFailure().has_value() ||
                       Corvel::Brolt::AppEnterPoint::initProgress() >= 1.0f;
            }) ||
            Corvel::Brolt::AppEnterPoint::initProgress() < 1.0f)
            return std::string("start-up did not finish");
        server = dynamic_cast<Corvel::Brolt::SocketGameServerGated*>(Corvel::Brolt::GameServer::instance());
        if (server == nullptr || !server->serverInfo) return std::string("no socket server");
        server->serverInfo->host = "127.0.0.1";
        server->serverInfo->port = host->gatePort();
        const Engine::RoutineHandle reconnect = server->Reconnect();
        if (!StepUntil([&reconnect] { return reconnect.isDone(); }) || !server->connected())
            return std::string("the game did not connect");
        item = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("changeUserName");
        if (!item) return std::string("no changeUserName item");

        // The bare client: its own logged-in session on the connector.
        Engine::Net::SocketClientOptions options;
        bare = std::make_unique<Engine::Net::SocketClient>(options);
        std::atomic<bool> ready{false};
        bare->Connect("127.0.0.1", host->connectorPort(),
                      [this, &ready] { bare->Handshake([&ready](const std::string&) { ready = true; }); });
        if (!Wait([&ready] { return ready.load(); })) return std::string("the bare client did not connect");
        std::atomic<bool> loggedIn{false};
        const std::string login =
            R"({"messageGuid":"bare-login","ids":["bench-bare-token"],"socialIds":[],"defaultUserName":"Bare",)"
            R"("appVersion":"1.0.0","initial":true,"bestRegionCode":"none","regionsPing":{}})";
        bare->Request("connector.entryHandler.login", login, [&loggedIn](const std::string& reply) {
            if (reply.find("\"result\":true") != std::string::npos) loggedIn = true;
        });
        if (!Wait([&loggedIn] { return loggedIn.load(); })) return std::string("the bare client did not log in");
        return {};
    }
    ~Setup() {
        bare.reset();
        player.reset();
        if (host) host->Stop();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    template <typename Condition>
    bool StepUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            player->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::string error;
    std::filesystem::path folder;
    std::unique_ptr<Tools::GameServer::GameServerHost> host;
    std::unique_ptr<Engine::TestPlayer> player;
    Corvel::Brolt::SocketGameServerGated* server = nullptr;
    Engine::Ref<Corvel::Brolt::GameServerCommandInfo> item;
    std::unique_ptr<Engine::Net::SocketClient> bare;
    // The next bare request's guid number; never reused within the process.
    int64_t bareGuids = 0;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_TransportChangeUserName(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    int64_t count = 0;
    int64_t failed = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        ServerCommandPtr command = setup.server->CreateCommand(*setup.item);
        command->data->SetValue("userName", Engine::Any(std::string(count % 2 == 0 ? "RiderOne" : "RiderTwo")));
        command->start();
        // Frames back to back; no time passes on the player's clock, so no deadline is reached.
        while (!command->finished) {
            setup.player->Step(0.0f);
            ++frames;
        }
        if (!Corvel::Brolt::ServerCommandUtils::GetResultFlag(*command)) ++failed;
        ++count;
    }
    if (failed > 0) state.SkipWithError("a name change failed");
    state.counters["commands_per_second"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
    state.counters["frames_per_command"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["longest_lock_hold_us"] =
        std::chrono::duration<double, std::micro>(setup.server->longestLockHold()).count();
}
BENCHMARK(BM_TransportChangeUserName)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bare requests follow one another on the client's io thread: each reply's callback
// sends the next, so no thread spins or is woken per command (either would stall a command
// by a scheduler tick on a busy machine), and the caller sleeps until the last reply.
class BareChain {
public:
    // `nextGuid` numbers the requests' message guids across runs: the server replays the
    // stored reply to a guid it has seen, without the transaction, so a guid used again would
    // let the limit skip the work our side does.
    BareChain(Engine::Net::SocketClient& client, int64_t total, int64_t& nextGuid)
        : client_(client), total_(total), nextGuid_(nextGuid) {}

    // Sends the requests and waits for the last reply; false when one was refused or failed.
    bool Run() {
        Send();
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return done_; });
        return !refused_ && succeeded_ == total_;
    }

private:
    void Send() {
        const std::string body = std::string(R"({"messageGuid":"bare-)") + std::to_string(nextGuid_++) +
                                 R"(","userName":")" + (sent_ % 2 == 0 ? "BareOne" : "BareTwo") + "\"}";
        ++sent_;
        if (!client_.Request(kRoute, body, [this](const std::string& reply) { Replied(reply); })) {
            Finish(true);
        }
    }
    void Replied(const std::string& reply) {
        if (reply.find("\"result\":true") != std::string::npos) ++succeeded_;
        if (sent_ < total_) {
            Send();
        } else {
            Finish(false);
        }
    }
    void Finish(bool refused) {
        std::lock_guard lock(mutex_);
        refused_ = refused;
        done_ = true;
        finished_.notify_one();
    }

    Engine::Net::SocketClient& client_;
    const int64_t total_;
    // Both touched by one thread at a time: the caller, then the replies in turn.
    int64_t sent_ = 0;
    int64_t& nextGuid_;
    int64_t succeeded_ = 0;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool refused_ = false;
};

void BM_BareChangeUserName(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    // One batch of all the run's iterations: the chain times them together.
    while (state.KeepRunningBatch(state.max_iterations)) {
        BareChain chain(*setup.bare, state.max_iterations, setup.bareGuids);
        if (!chain.Run()) {
            state.SkipWithError("a bare name change was refused or failed");
            return;
        }
    }
    state.counters["commands_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareChangeUserName)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
