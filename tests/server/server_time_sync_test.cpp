#include "server/server_time_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/time_source.h"
#include "engine/core/transform.h"
#include "engine/lang/clock.h"
#include "server/game_server_command_info.h"
#include "server/server_time_providers.h"
#include "server/support/local_server_test.h"
#include "utility/reflection/corvel_types.h"

namespace ServerTimeSyncTests {

using namespace Corvel::Brolt;
using Corvel::SyncTime;
using Engine::DateTime;
using Engine::TimeSpan;

// Answers its queries one frame after they were made, with scripted round trips; a round
// trip below 0 never answers. Each answer's server time is a different whole hour, so a
// test can tell which query set the clock. With `failAtOnce` every query fails inside
// CreateRequest, as the game server's does without a connection.
class ScriptedTimeProvider : public Engine::Behaviour, public IServerTimeProvider {
public:
    std::shared_ptr<ServerTimeRequest> CreateRequest(Corvel::Json::JsonView) override {
        auto request = std::make_shared<ServerTimeRequest>();
        request->startedAt = SyncTime::utcTimer().now();
        ++made;
        madeInFrames.push_back(Engine::Time::frameCount());
        if (failAtOnce) {
            request->Finish(false, DateTime());
        } else {
            pending.push_back(request);
        }
        return request;
    }
    void Update() override {
        while (!pending.empty()) {
            auto request = pending.front();
            pending.pop_front();
            const auto index = static_cast<size_t>(answered);
            const int64_t rtt = index < roundTrips.size() ? roundTrips[index] : -1;
            ++answered;
            arrivals.push_back(request->startedAt.AddTicks(std::max<int64_t>(rtt, 0) * TimeSpan::TicksPerMillisecond));
            if (rtt < 0) continue;
            request->finishedAt = arrivals.back();
            request->Finish(true, ServerTime(answered));
        }
    }
    static DateTime ServerTime(int answer) {
        return DateTime(2030, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc).AddTicks(answer * TimeSpan::TicksPerHour);
    }

    std::vector<int64_t> roundTrips;
    std::vector<DateTime> arrivals;
    std::deque<std::shared_ptr<ServerTimeRequest>> pending;
    std::vector<int32_t> madeInFrames;
    bool failAtOnce = false;
    int made = 0;
    int answered = 0;
};

class ServerTimeSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        AppModules::Reset();
        SyncTime::Reset();
        root = &Engine::SceneNode::Create("AppModules");
        root->AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("Time");
        node.transform().SetParent(&root->transform());
        sync = &node.AddComponent<ServerTimeSynchronizer>();
    }
    void TearDown() override {
        AppModules::Reset();
        SyncTime::Reset();
    }
    ScriptedTimeProvider& AddProvider() {
        Engine::SceneNode& node = Engine::SceneNode::Create("Provider");
        node.transform().SetParent(&root->transform());
        return node.AddComponent<ScriptedTimeProvider>();
    }
    void RunSync(const char* reply, float frameSeconds = 0.05f, int maxFrames = 1000) {
        sync->SyncTimer(Corvel::Json::Hash::FromString(reply));
        for (int i = 0; i < maxFrames && sync->syncInProcess(); ++i) player.Step(frameSeconds);
    }
    // How far the server clock stands ahead of the local UTC clock, in milliseconds.
    static int64_t ServerAheadMs() {
        return (SyncTime::serverTimer().now() - SyncTime::utcTimer().now()).Ticks() / TimeSpan::TicksPerMillisecond;
    }

    Engine::TestPlayer player;
    Engine::SceneNode* root = nullptr;
    ServerTimeSynchronizer* sync = nullptr;
};

TEST_F(ServerTimeSyncTest, TheShortestRoundTripSetsTheClockWithHalfOfIt) {
    struct Case {
        std::vector<int64_t> roundTrips;
        int used;      // 1-based answer that set the clock; 0: none
        int64_t half;  // ms added
    };
    const Case cases[] = {
        {{120, 80, 80}, 2, 40},  // ties go to the earlier query
        {{81, -1, -1}, 1, 40},
        {{200, -1, 150}, 3, 75},
    };
    for (const Case& c : cases) {
        auto& provider = AddProvider();
        provider.roundTrips = c.roundTrips;
        RunSync(R"({"syncTimeAttempts": 3, "syncTimeAttemptTimeout": 500})");
        EXPECT_TRUE(sync->success);
        EXPECT_TRUE(SyncTime::serverTimer().synced());
        // The server clock reads the used answer's server time + half its round trip as of
        // the moment that answer arrived.
        const DateTime arrived = provider.arrivals[static_cast<size_t>(c.used - 1)];
        const int64_t expected =
            (ScriptedTimeProvider::ServerTime(c.used) - arrived).Ticks() / TimeSpan::TicksPerMillisecond + c.half;
        EXPECT_EQ(ServerAheadMs(), expected);
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&provider.sceneNode()));
    }
}

TEST_F(ServerTimeSyncTest, AttemptsTimeOutsAndMissingProvider) {
    // No provider module.
    RunSync("{}");
    EXPECT_FALSE(sync->success);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "No IServerTimeProvider instance"));

    auto& provider = AddProvider();
    // No attempt: no query.
    RunSync(R"({"syncTimeAttempts": 0})");
    EXPECT_EQ(provider.made, 0);
    EXPECT_FALSE(sync->success);

    // An unanswered query with the default time-out ends after one second of real time.
    provider.roundTrips = {-1};
    sync->SyncTimer(Corvel::Json::Hash::FromString(R"({"syncTimeAttempts": 1})"));
    const double start = Engine::Time::realtimeSinceStartupAsDouble();
    while (sync->syncInProcess()) player.Step(0.1f);
    EXPECT_NEAR(Engine::Time::realtimeSinceStartupAsDouble() - start, 1.1, 0.11);
    EXPECT_FALSE(sync->success);

    // An answer that comes after its deadline is ignored: one frame of 0.3 s passes a 200 ms
    // time-out before the provider answers.
    provider.made = provider.answered = 0;
    provider.roundTrips = {10};
    RunSync(R"({"syncTimeAttempts": 1, "syncTimeAttemptTimeout": 200})", 0.3f);
    EXPECT_EQ(provider.answered, 1);
    EXPECT_FALSE(sync->success);

    // A new sync restarts and resets success at its first step.
    provider.made = provider.answered = 0;
    provider.roundTrips = {10, -1};
    RunSync(R"({"syncTimeAttempts": 1})");
    EXPECT_TRUE(sync->success);
    sync->SyncTimer(Corvel::Json::Hash::FromString(R"({"syncTimeAttempts": 1, "syncTimeAttemptTimeout": 50})"));
    EXPECT_FALSE(sync->success);
    while (sync->syncInProcess()) player.Step(0.05f);
    EXPECT_FALSE(sync->success);
}

// The count comes from the server: it is held to the bound, and every attempt starts in a
// frame of its own, even after a query that ended inside CreateRequest, so no count can
// freeze the frame the sync starts in.
TEST_F(ServerTimeSyncTest, AttemptsAreBoundedAndStartInFramesOfTheirOwn) {
    struct Case {
        int32_t attempts;
        bool failAtOnce;
        int made;
    };
    const Case cases[] = {
        {3, true, 3},
        {1000, true, ServerTimeSynchronizer::kMaxAttempts},
        {50, false, ServerTimeSynchronizer::kMaxAttempts},
    };
    for (const Case& c : cases) {
        auto& provider = AddProvider();
        provider.failAtOnce = c.failAtOnce;
        provider.roundTrips.assign(static_cast<size_t>(c.attempts), 10);
        RunSync(("{\"syncTimeAttempts\": " + std::to_string(c.attempts) + "}").c_str(), 0.05f, 200);
        EXPECT_FALSE(sync->syncInProcess()) << c.attempts;
        EXPECT_EQ(provider.made, c.made) << c.attempts;
        EXPECT_EQ(sync->success, !c.failAtOnce) << c.attempts;
        const auto sameFrame = std::adjacent_find(provider.madeInFrames.begin(), provider.madeInFrames.end(),
                                                  [](int32_t a, int32_t b) { return b <= a; });
        EXPECT_EQ(sameFrame, provider.madeInFrames.end()) << c.attempts << ": two queries in one frame";
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&provider.sceneNode()));
    }
}

}  // namespace ServerTimeSyncTests

namespace ServerTimeSyncTests {

using Corvel::Brolt::DefaultServerTimeProvider;
using Corvel::Brolt::GameServerCommandInfo;
using Host = Tools::GameServer::GameServerHost;

constexpr const char* kServerTimeRoute = "connector.entryHandler.getServerTime";

// The clock sync as the game runs it: the game server's time query over the socket
// transport to the local server, whose clock is the machine's. The device's own date (the
// player's wall clock) is stepped before or during a query, as a user, NTP or a suspend
// would; the server clock must still come out as the server's.
class ServerTimeSyncOverSocketTest : public ServerTests::LocalServerTest {
protected:
    void SetUp() override {
        LocalServerTest::SetUp();
        AppModules::Reset();
        SyncTime::Reset();
        // The clocks are made at start-up, long before any date change.
        SyncTime::utcTimer();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("Time");
        node.transform().SetParent(&root.transform());
        sync = &node.AddComponent<ServerTimeSynchronizer>();
        provider = &node.AddComponent<DefaultServerTimeProvider>();
        AddGameItems();
        CreateTransport();
        provider->getServerTimeCommand = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("getServerTime");
    }
    void TearDown() override {
        AppModules::Reset();
        SyncTime::Reset();
        LocalServerTest::TearDown();
    }
    void StepDeviceDate(int64_t ticks) { player.clock().SetUtcTicks(player.clock().UtcTicks() + ticks); }
    // Seconds the synced server clock stands from the local server's own.
    static double ServerClockErrorSeconds() {
        const DateTime server(Engine::Clock::SystemUtcNowTicks(), Engine::DateTimeKind::Utc);
        return static_cast<double>((SyncTime::serverTimer().now() - server).Ticks()) / TimeSpan::TicksPerSecond;
    }

    ServerTimeSynchronizer* sync = nullptr;
    DefaultServerTimeProvider* provider = nullptr;
};

TEST_F(ServerTimeSyncOverSocketTest, ADeviceDateChangeMovesNeitherTheRoundTripNorTheServerClock) {
    ASSERT_TRUE(ConnectNow());
    struct Case {
        const char* name;
        int64_t before;  // device date step before the sync
        int64_t during;  // and while the query is out
    };
    const Case cases[] = {
        {"a day ahead before", TimeSpan::TicksPerDay, 0},
        {"a day back during", 0, -TimeSpan::TicksPerDay},
        {"a day ahead during", 0, TimeSpan::TicksPerDay},
    };
    for (const Case& c : cases) {
        player.log().Clear();
        StepDeviceDate(c.before);
        host_->SetReplyMode(kServerTimeRoute, Host::ReplyMode::Hold);
        const uint64_t asked = host_->requestsCount(kServerTimeRoute);
        sync->SyncTimer(Corvel::Json::Hash::FromString(R"({"syncTimeAttempts": 1, "syncTimeAttemptTimeout": 5000})"));
        ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kServerTimeRoute) > asked; })) << c.name;
        StepDeviceDate(c.during);
        host_->ReleaseHeldReplies(kServerTimeRoute);
        ASSERT_TRUE(StepUntil([&] { return !sync->syncInProcess(); })) << c.name;
        ASSERT_TRUE(sync->success) << c.name;
        // The frames stepped and the machine's load separate the two clocks by far less.
        EXPECT_NEAR(ServerClockErrorSeconds(), 0.0, 30.0) << c.name;
        EXPECT_FALSE(player.log().Contains(Engine::LogType::Log, "Server time synced rtt: -")) << c.name;
    }
    EXPECT_EQ(host_->requestsCount(kServerTimeRoute), 3u);
}

}  // namespace ServerTimeSyncTests
