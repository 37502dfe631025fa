// One profile reload after a command's changes: a logged-in profile of 5,000 keys (about
// 1 MB of JSON) read by 30 loaders of 50 keys each through the typed getters; one
// SyncChanges of 20 keys, then ReloadProfile (the common data loader runs too). The bare
// limit does the same 20 writes and 1,500 typed reads directly on the Hash. Per reload
// time and heap allocations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "bench/support/allocation_counter.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/profile_identity.h"
#include "server/server_profile.h"
#include "server/server_time_sync.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;
using Corvel::Json::HashPtr;
using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerCommandPtr;

// A single Setup builds the module tree, logs in through an in-process server that replies at
// once, and keeps a second, separate copy of the profile. Both benchmarks share it and replay the
// same two change sets in turn: one sends them through ServerProfile, the other writes them into
// the bare copy and reads it back with ReadKeys. The loaders and ReadKeys walk the same key
// sequence, so Value, ReadKeys and ReadingLoader::Reload must agree on the type each index holds.
// Setup and login are finished before a timing loop starts.
constexpr int kKeys = 5000;
constexpr int kLoaders = 30;
constexpr int kReadsPerLoader = 50;
constexpr int kChangedKeys = 20;

std::string Key(int i) { return "Item" + std::to_string(i) + "@value"; }

// Every fourth key holds a long text (the bulk of the megabyte), the others numbers and flags.
Engine::Any Value(int i, int generation) {
    // The index alone picks the type and the generation shifts just the content, so a key keeps
    // its type when a change overwrites it. Key 1 holds the integer 1 in generation 0 and 2 in
    // generation 1.
    switch (i % 4) {
        case 0:
            // 1,250 of the 5,000 keys land here, which gives 950,000 characters of text.
            return Engine::Any(std::string(760, static_cast<char>('a' + (i + generation) % 26)));
        case 1:
            return Engine::Any(int64_t{i + generation});
        case 2:
            return Engine::Any(((i + generation) % 2) == 0);
        default:
            return Engine::Any(0.5 * (i + generation));
    }
}

// What a loader does with the profile: typed reads of its own keys.
int64_t ReadKeys(Corvel::Json::JsonView data, int first) {
    int64_t sum = 0;
    for (int k = 0; k < kReadsPerLoader; ++k) {
        // The stride 97 leaves remainder 1 when divided by 4, and 5,000 divides by 4, so
        // successive reads cycle through the four types even across the wrap. With starts 50
        // apart, the 30 loaders touch 1,500 distinct keys. The loader starting at 1450 ends at
        // (1450 + 49 * 97) % 5000 = 1203.
        const int i = (first + k * 97) % kKeys;
        const std::string key = Key(i);
        switch (i % 4) {
            case 0:
                sum += static_cast<int64_t>(JsonValuesUtils::GetString(data, key).size());
                break;
            case 1:
                sum += JsonValuesUtils::GetInt32(data, key);
                break;
            case 2:
                sum += JsonValuesUtils::GetBool(data, key) ? 1 : 0;
                break;
            default:
                sum += static_cast<int64_t>(JsonValuesUtils::GetSingle(data, key));
        }
    }
    return sum;
}

// The measured counterpart of ReadKeys: its loop must keep the same key sequence and type switch,
// or the two benchmarks stop doing comparable reads.
class ReadingLoader final : public Engine::Behaviour, public IProfileLoader {
public:
    int first = 0;
    // Runs on across reloads and is not reset between them.
    int64_t sum = 0;
    void Reload(bool, const ServerProfileData& data) override {
        // The profile data's own getters, as modules read it.
        for (int k = 0; k < kReadsPerLoader; ++k) {
            const int i = (first + k * 97) % kKeys;
            const std::string key = Key(i);
            switch (i % 4) {
                case 0:
                    sum += static_cast<int64_t>(data.GetString(key).size());
                    break;
                case 1:
                    sum += data.GetInt32(key);
                    break;
                case 2:
                    sum += data.GetBool(key) ? 1 : 0;
                    break;
                default:
                    sum += static_cast<int64_t>(data.GetSingle(key));
            }
        }
    }
};

class BenchIdentity final : public ProfileUniqueIdentifier {
public:
    std::string GetIdentifier() override { return "bench-token"; }
};

// Completes the request before handing it back, with equal start and finish times, so the time
// exchange has no round trip to wait for.
class InstantTime final : public Engine::Behaviour, public IServerTimeProvider {
public:
    std::shared_ptr<ServerTimeRequest> CreateRequest(Corvel::Json::JsonView) override {
        auto request = std::make_shared<ServerTimeRequest>();
        request->startedAt = Corvel::SyncTime::utcTimer().now();
        request->finishedAt = request->startedAt;
        request->Finish(true, Engine::DateTime(2030, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc));
        return request;
    }
};

HashPtr MakeProfile() {
    auto profile = std::make_shared<Hash>();
    // Room for all keys is reserved up front, as the final count is known.
    profile->EnsureCapacity(kKeys);
    for (int i = 0; i < kKeys; ++i) profile->SetValue(Key(i), Value(i, 0));
    return profile;
}

HashPtr MakeChanges(int generation) {
    auto changes = std::make_shared<Hash>();
    // The indices are 1, 251, 501 up to 4751, all existing keys, so the profile's key count stays
    // at 5,000. Their remainders by 4 alternate between 1 and 3, so the changes rewrite integers
    // and fractions but none of the long texts or flags.
    for (int c = 0; c < kChangedKeys; ++c) changes->SetValue(Key(c * 250 + 1), Value(c * 250 + 1, generation));
    return changes;
}

// Answers the login at once with the large profile.
class LoginServer final : public GameServer {
public:
    bool connected() const override { return true; }
    void InitCommand(const ServerCommandPtr& command) override {
        GameServer::InitCommand(command);
        command->data = std::make_shared<Hash>();
        command->options = std::make_shared<Hash>();
    }
    // Any command gets this same successful login reply, and FinishCommand runs before
    // StartCommand returns.
    void StartCommand(const ServerCommandPtr& command) override {
        auto reply = std::make_shared<Hash>();
        reply->SetValue("result", Engine::Any(true));
        reply->SetValue("id", Engine::Any(std::string("bench-player")));
        reply->SetValue("syncTimeAttempts", Engine::Any(int64_t{1}));
        reply->SetValue("profileData", Engine::Any(Corvel::Json::JsonObjectPtr(MakeProfile())));
        FinishCommand(command, std::move(reply));
    }
};

struct Setup {
    Setup() {
        Corvel::RegisterCorvelTypes();
        AppModules::Reset();
        Corvel::SyncTime::Reset();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        auto child = [&root](const char* name) -> Engine::SceneNode& {
            Engine::SceneNode& node = Engine::SceneNode::Create(name);
            node.transform().SetParent(&root.transform());
            return node;
        };
        child("Identity").AddComponent<BenchIdentity>();
        Engine::SceneNode& time = child("Time");
        time.AddComponent<ServerTimeSynchronizer>();
        time.AddComponent<InstantTime>();
        Engine::SceneNode& profileNode = child("Profile");
        profile = &profileNode.AddComponent<Profile>();
        // The loaders are placed under the profile's node before PostInitialize is called below.
        // Their starts are 0, 50, 100 up to 1450, matching the arguments the bare benchmark gives
        // to ReadKeys.
        for (int l = 0; l < kLoaders; ++l) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Loader");
            node.transform().SetParent(&profileNode.transform());
            node.AddComponent<ReadingLoader>().first = l * kReadsPerLoader;
        }
        profile->PostInitialize();
        server = &Engine::SceneNode::Create("Server").AddComponent<LoginServer>();
        item.set_name("login");
        item.commandName = "login";
        serverProfile = &child("ServerProfile").AddComponent<ServerProfile>();
        serverProfile->loginCommand = Engine::Ref<GameServerCommandInfo>(&item);
        serverProfile->Login(true);
        // Gives the login at most 100 steps, 2 simulated seconds. Running out is not reported
        // here; the reload benchmark checks the outcome before it measures.
        for (int i = 0; i < 100 && serverProfile->loginInProcess(); ++i) player.Step(0.02f);
        // A separate Hash with the contents the server sent, so the bare writes do not touch the
        // logged-in profile.
        bareData = MakeProfile();
        // Generations 1 and 2 differ from each other and from the profile's 0, so alternating them
        // gives each write a new value.
        for (int g = 0; g < 2; ++g) changes.push_back(MakeChanges(g + 1));
    }
    // Declared first, so it exists before the constructor body creates nodes and is destroyed
    // after the other members.
    Engine::TestPlayer player;
    GameServerCommandInfo item;
    Profile* profile = nullptr;
    LoginServer* server = nullptr;
    ServerProfile* serverProfile = nullptr;
    HashPtr bareData;
    std::vector<HashPtr> changes;
};

// Built on the first call and reused afterwards. The library may call a benchmark function several
// times while it looks for an iteration count, and those calls then skip the login.
Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_SyncChangesAndReload(benchmark::State& state) {
    Setup& setup = TheSetup();
    // Without a finished login and the full key count the loop would time reads of a missing or
    // partial profile, so the run is marked as failed instead.
    if (!setup.serverProfile->isLoggedIn() || setup.serverProfile->profileData().data().Count() != kKeys) {
        state.SkipWithError("the login did not complete");
        return;
    }
    size_t n = 0;
    // Taken after the setup, so the average covers the loop alone.
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        // The changes go in first so that the reload that follows has them to deliver.
        setup.serverProfile->SyncChanges(setup.changes[n++ % 2], nullptr);
        setup.serverProfile->ReloadProfile();
    }
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_Bare1520HashWritesAndReads(benchmark::State& state) {
    Setup& setup = TheSetup();
    Hash& data = *setup.bareData;
    size_t n = 0;
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        // 20 writes here and 30 * 50 reads below make up the 1520 in the name.
        for (const auto& [key, value] : *setup.changes[n++ % 2]) data.SetValue(key, value);
        int64_t sum = 0;
        for (int l = 0; l < kLoaders; ++l) sum += ReadKeys(&data, l * kReadsPerLoader);
        // The sum is the sole result of the reads; keeping it alive stops the optimiser from
        // dropping them.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SyncChangesAndReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare1520HashWritesAndReads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
