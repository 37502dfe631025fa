#include "server/server_time_sync.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "app/app_modules.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Corvel::SyncTime;
using Engine::DateTime;
using Engine::TimeSpan;

// Answers its queries one frame after they were made, with scripted round trips; a round
// trip below 0 never answers. Each answer's server time is a different whole hour, so a
// test can tell which query set the clock.
class ScriptedTimeProvider : public Engine::Behaviour, public IServerTimeProvider {
public:
    std::shared_ptr<ServerTimeRequest> CreateRequest(Corvel::Json::JsonView) override {
        auto request = std::make_shared<ServerTimeRequest>();
        request->startedAt = SyncTime::utcTimer().now();
        pending.push_back(request);
        ++made;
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

}  // namespace
