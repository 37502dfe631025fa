/*
 * Times a player step with a hundred pending wait steps in a flow, and the same step followed by a
 * plain polling loop. Frame does the preparation for both: it writes the flow's data to a
 * temporary folder, creates the modules and a server with running commands, and starts the flow if
 * asked to. Each benchmark then runs three untimed frames, checks that no wait has ended, times
 * its loop and checks again. A wait that ends aborts the program, because later frames would have
 * less to do and the figures would no longer compare.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bench/support/allocation_counter.h"
#include "core/json/hash.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/resources/resource_store.h"
#include "forms/gui_frames.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/wait_steps.h"
#include "server/game_server.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "utility/reflection/corvel_types.h"

// One frame of a flow whose group runs 100 wait steps whose conditions stay false: the login
// wait (nobody logged in, the server not connected), the server-command wait (20 background
// commands and one foreground one running) and the screen-state wait (no frame layer). The
// limit is the same frame without the flow, plus a hand-written loop over 100 records that
// tests the same conditions and keeps a state per record. Both frames run the server's 21
// command pipelines. Allocations are reported per frame ("allocs").

namespace {

constexpr int kWaits = 100;
constexpr int kBackgroundCommands = 20;

// A transport that never answers: commands stay running.
class SilentServer : public Corvel::Brolt::GameServer {
public:
    // Being unconnected is enough to hold the hand-written login test at false, whatever the
    // profile says.
    bool connected() const override { return false; }
    void StartCommand(const Corvel::Server::ServerCommandPtr& command) override { (void)command; }
};

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The flow "Waits": a group over the 100 waits, kinds in turn.
std::filesystem::path WriteData() {
    // The folder name is fixed and its content is wiped first, so two Frames must not be alive at
    // once. Each benchmark keeps a single local one, which is gone before the next starts.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "corvel_bench_flow_waits";
    std::filesystem::remove_all(root);
    const std::string guid = "0f10a000-0000-4000-8000-00000000b001";
    Write(root / "DBLoader.json", R"([{"type": "Corvel.DB.DBLoaderResources,Corvel.Brolt", "name": "DBLoader"}])");
    Write(root / "DBLoader@Data.json",
          R"([{"type": "Corvel.DB.DBLoaderResourcesData,Corvel.Brolt", "fields": {"items": [
              {"name": "Waits", "path": "Flows/Waits", "guid": ")" +
              guid + R"(", "item": null, "components": []}]}}])");
    Write(root / "Flows/Waits.json", R"([{"type": "Corvel.Brolt.AppActionInfo,Corvel.Brolt", "name": "Waits"}])");
    const char* kinds[] = {"Corvel.Brolt.Actions.AppActionWaitLogin,Corvel.Brolt",
                           "Corvel.Brolt.Actions.AppActionWaitForServerCommand,Corvel.Brolt",
                           "Corvel.Brolt.Actions.AppActionWaitForGUIState,Corvel.Brolt"};
    std::string children;
    // With 100 waits and three kinds, the login wait occurs 34 times and the other two 33 times
    // each. HandFrame uses the same i % 3, so the order of kinds must stay equal to the order of
    // its cases.
    for (int i = 0; i < kWaits; ++i) {
        char name[8];
        // "w%03d" gives names from w000 to w099, four characters and the terminator, which fit the
        // buffer of 8.
        std::snprintf(name, sizeof(name), "w%03d", i);
        if (i > 0) children += ", ";
        children += std::string(R"({"name": ")") + name + R"(", "components": [{"type": ")" + kinds[i % 3] + R"("}]})";
    }
    // The root node carries the group, and the waits are its child nodes. The guid here is the
    // same text as in the index entry, so both refer to one item.
    Write(root / "Flows/Waits@Prefab.json",
          R"([{"type": "Engine.SceneNode,Engine", "name": "Waits", "components": [
              {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": "Waits", "itemGuid": ")" +
              guid + R"("}}},
              {"type": "Corvel.Brolt.AppActionRoot,Corvel.Brolt"},
              {"type": "Corvel.Brolt.Actions.ActionsGroup,Corvel.Brolt"}],
            "children": [)" +
              children + "]}]");
    return root;
}

struct Frame {
    Engine::TestPlayer player;
    // Runs as a member initialiser, so the files are on disk before the constructor's body points
    // the resources at them.
    std::filesystem::path data = WriteData();
    Corvel::Brolt::AppActionRoot* flow = nullptr;
    // The hand-written side's state per record.
    std::array<bool, kWaits> satisfied{};

    // The data root is set and the item list cleared before the flow's item is asked for by name,
    // so the lookup works on the files just written. The commands are started before the flow, so
    // the command wait finds them running from its first frame.
    explicit Frame(bool withFlow) {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(data);
        Corvel::DB::DBList::Clear();
        Engine::SceneNode& modules = Engine::SceneNode::Create("AppModules");
        modules.AddComponent<Corvel::Brolt::AppModules>();
        Engine::SceneNode& profile = Engine::SceneNode::Create("ServerProfile");
        profile.transform().SetParent(&modules.transform());
        profile.AddComponent<Corvel::Brolt::ServerProfile>();
        auto& server = Engine::SceneNode::Create("Server").AddComponent<SilentServer>();
        // The bound is inclusive, giving 21 commands: i from 0 to 19 are background ones and i =
        // 20 is not.
        for (int i = 0; i <= kBackgroundCommands; ++i) {
            const Corvel::Server::ServerCommandPtr command = server.CreateCommand(std::string("refresh"));
            command->maxTime = 1e9f;
            // The last one is a foreground command, found after the 20 background ones.
            command->options->SetValue("background", Engine::Any(i < kBackgroundCommands));
            command->start();
        }
        if (withFlow) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Actions");
            node.transform().SetParent(&modules.transform());
            auto& manager = node.AddComponent<Corvel::Brolt::AppActionsManager>();
            flow = manager.GetAction(Corvel::DB::DBList::GetItem<Corvel::Brolt::AppActionInfo>("Waits").get()).get();
            // Without a running flow the benchmark would time a nearly empty frame and look very
            // fast, so a failed start aborts.
            if (flow == nullptr || !flow->StartAction(true)) {
                std::fprintf(stderr, "flow waits bench: the flow did not start\n");
                std::abort();
            }
        }
    }
    ~Frame() {
        Corvel::DB::DBList::Clear();
        std::filesystem::remove_all(data);
    }

    void FlowFrame() { player.Step(); }

    // Steps the player exactly as FlowFrame does, then polls the records. The profile and the
    // server are looked up once per frame, not once per record.
    void HandFrame() {
        player.Step();
        const auto* profile = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ServerProfile>();
        const Corvel::Brolt::GameServer* server = Corvel::Brolt::GameServer::instance();
        for (int i = 0; i < kWaits; ++i) {
            // A finished record is not tested again. Check makes sure this never happens during a
            // measured run.
            if (satisfied[i]) continue;
            bool ready = false;
            switch (i % 3) {
                case 0:
                    // A missing server counts as no obstacle here, while an existing one has to be
                    // connected.
                    ready = profile != nullptr && profile->isLoggedIn() && (server == nullptr || server->connected());
                    break;
                case 1: {
                    // Starts from true and falls to false at the first command without the
                    // background flag, so an empty command list, or no server, would end the wait.
                    ready = true;
                    if (server != nullptr) {
                        for (const Corvel::Server::ServerCommandPtr& command : server->executedCommands()) {
                            if (!Corvel::Brolt::ServerCommandUtils::GetBackgroundFlag(*command)) {
                                ready = false;
                                break;
                            }
                        }
                    }
                    break;
                }
                default:
                    ready = static_cast<bool>(Corvel::GUIFrames::instance());
                    break;
            }
            satisfied[i] = ready;
        }
    }

    // Covers both sides at once: flow is null in the hand-written run, and satisfied stays all
    // false in the flow run, so the half that does not apply passes.
    void Check() const {
        if (flow != nullptr && !flow->executing()) {
            std::fprintf(stderr, "flow waits bench: the flow ended\n");
            std::abort();
        }
        for (bool done : satisfied) {
            if (done) {
                std::fprintf(stderr, "flow waits bench: a hand-written wait ended\n");
                std::abort();
            }
        }
    }
};

// before has to be read right ahead of the timed loop. The counter is averaged over the
// iterations, and a frame counts as 100 items, so the item rate is per wait.
void Report(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kWaits);
}

void BM_FlowWaitsFrame(benchmark::State& state) {
    Frame frame(true);
    // Work done once in the first frames, such as growing buffers, falls into these three and
    // stays out of both the time and the allocation count.
    for (int i = 0; i < 3; ++i) frame.FlowFrame();
    frame.Check();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) frame.FlowFrame();
    Report(state, before);
    frame.Check();
}
BENCHMARK(BM_FlowWaitsFrame);

void BM_HandWrittenWaitsFrame(benchmark::State& state) {
    // Made without the flow, so the step inside HandFrame carries the modules and the 21 commands
    // but no wait steps.
    Frame frame(false);
    for (int i = 0; i < 3; ++i) frame.HandFrame();
    frame.Check();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) frame.HandFrame();
    Report(state, before);
    frame.Check();
}
BENCHMARK(BM_HandWrittenWaitsFrame);

}  // namespace

BENCHMARK_MAIN();
