// 10,000 commands through the game's middlewares (the items under data/) with a
// transport that writes the request's text and answers inside the send, against the bare
// limit of building the same request body (messageGuid plus three keys) and writing its JSON
// text. Per command time and heap allocations; the pipeline's "allocs" is what it allocates
// beyond the request's own (the bare limit's, counted in the same run), per middleware and
// command, so its target holds however many middlewares the data has.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_set>

#include "bench/support/allocation_counter.h"
#include "core/json/hash.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/guid.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Corvel::Json::Hash;
using Corvel::Server::ServerCommandPtr;

constexpr int32_t kCommands = 10000;

// What the socket transport does around the pipeline, without the socket: a fresh body with
// "messageGuid", the body's text on send, and a reply recorded at once.
class AnsweringServer final : public Corvel::Brolt::GameServer {
public:
    bool connected() const override { return true; }
    void InitCommand(const ServerCommandPtr& command) override {
        GameServer::InitCommand(command);
        command->data = std::make_shared<Hash>();
        command->data->SetValue("messageGuid", Engine::Any(command->guid));
        command->options = std::make_shared<Hash>();
    }
    void StartCommand(const ServerCommandPtr& command) override {
        std::string text = command->data->ToString();
        benchmark::DoNotOptimize(text);
        auto reply = std::make_shared<Hash>();
        reply->SetValue("messageGuid", Engine::Any(command->guid));
        reply->SetValue("result", Engine::Any(true));
        FinishCommand(command, std::move(reply));
    }
};

struct Setup {
    Setup() {
        Corvel::RegisterCorvelTypes();
        server = &Engine::SceneNode::Create("Server").AddComponent<AnsweringServer>();
        item.set_name("buy");
        item.commandName = "buy";
        item.input = {"item", "count"};
        item.output = {"result"};
        item.sync = true;
        item.checkResult = true;
    }
    Engine::TestPlayer player;
    AnsweringServer* server = nullptr;
    Corvel::Brolt::GameServerCommandInfo item;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// The request's own work: its body built and written, as the transport would send it.
void WriteRequest() {
    auto data = std::make_shared<Hash>();
    data->SetValue("messageGuid", Engine::Any(Engine::Guid::NewGuid().ToString()));
    data->SetValue("item", Engine::Any(std::string("Helmet")));
    data->SetValue("count", Engine::Any(int32_t{2}));
    data->SetValue("price", Engine::Any(int32_t{150}));
    std::string text = data->ToString();
    benchmark::DoNotOptimize(text);
}

// The distinct middlewares of both lists (most take part in both).
size_t MiddlewareCount(const AnsweringServer& server) {
    std::unordered_set<const Corvel::Server::ServerMiddleware*> distinct;
    for (const auto& middleware : server.preProcessors()) distinct.insert(middleware.get());
    for (const auto& middleware : server.postProcessors()) distinct.insert(middleware.get());
    return distinct.size();
}

void BM_ServerPipeline10000Commands(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (setup.server->preProcessors().size() != 8 || setup.server->postProcessors().size() != 13) {
        state.SkipWithError("the game's middleware items did not load");
        return;
    }
    const double middlewares = static_cast<double>(MiddlewareCount(*setup.server));
    const int64_t requestBefore = BenchSupport::AllocationCount();
    for (int32_t i = 0; i < kCommands; ++i) WriteRequest();
    const double requestAllocs = static_cast<double>(BenchSupport::AllocationCount() - requestBefore) / kCommands;
    int64_t finished = 0;
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        for (int32_t i = 0; i < kCommands; ++i) {
            ServerCommandPtr command = setup.server->CreateCommand(setup.item);
            command->data->SetValue("item", Engine::Any(std::string("Helmet")));
            command->data->SetValue("count", Engine::Any(int32_t{2}));
            command->data->SetValue("price", Engine::Any(int32_t{150}));
            command->callback = [&finished] { ++finished; };
            command->start();
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    if (finished != state.iterations() * kCommands) state.SkipWithError("a command did not end inside start");
    const double perCommand = static_cast<double>(BenchSupport::AllocationCount() - before) / iterations / kCommands;
    state.counters["allocs"] = (perCommand - requestAllocs) / middlewares;
    state.counters["allocs_per_command"] = perCommand;
    state.counters["request_allocs_per_command"] = requestAllocs;
    state.counters["middlewares"] = middlewares;
    state.counters["ns_per_command"] =
        benchmark::Counter(iterations * kCommands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ServerPipeline10000Commands)->Unit(benchmark::kMillisecond);

void BM_BareRequest10000(benchmark::State& state) {
    TheSetup();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        for (int32_t i = 0; i < kCommands; ++i) WriteRequest();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(BenchSupport::AllocationCount() - before) / iterations;
    state.counters["ns_per_command"] =
        benchmark::Counter(iterations * kCommands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareRequest10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
