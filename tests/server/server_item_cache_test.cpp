/*
 * Checks a cache that gathers the ids asked for with GetData and loads them in batches through a
 * server command, in a scripted session that is already logged in. GetData answers at once, with
 * null while a record is not there; later frames send the command, and its reply fills the cache
 * and raises dataChanged. Tests steer the replies through `failing` and `missing` and judge the
 * cache by the load commands sent and the events counted. Null alone does not tell a pending id
 * from one known to be missing, so many checks count the sends as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/time.h"
#include "server/server_item_cache.h"
#include "server/server_profile_support.h"
#include "social/users/local_player_data.h"
#include "social/users/user_data_cache.h"

namespace ServerItemCacheTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Corvel::Json::HashPtr;
using Corvel::Server::ServerCommand;
using ServerTests::LoginTest;
using ServerTests::ScriptedGameServer;

class CachedRecord : public ServerItem {
public:
    std::string level;
    // Reads only the level. The id is not handled here, although the tests find it set after a
    // load.
    void Reload(Corvel::Json::JsonView row) override { level = Corvel::Json::JsonValuesUtils::GetString(row, "level"); }
};

class RecordCache : public ServerItemCache<CachedRecord, CachedRecord> {};

// Gives the requested ids in the order they were sent. A missing key or a value that is not a list
// gives an empty result, so a test comparing ids fails cleanly instead of crashing.
std::vector<std::string> RequestIds(const ServerCommand& command, const std::string& key = "ids") {
    std::vector<std::string> ids;
    const Engine::Any* list = command.data->Get(key);
    Corvel::Json::JsonListView view;
    if (list == nullptr || !Corvel::Json::JsonListView::TryFrom(*list, view)) return ids;
    for (int32_t i = 0; i < view.Count(); ++i) ids.push_back(view.Get(i).ToString());
    return ids;
}

// Logged in over the scripted server; "getRecords" answers a record for each asked id
// except those in `missing`, or fails while `failing`.
class ServerItemCacheTest : public LoginTest {
protected:
    // The command item is added before Start() and scripted before any cache exists. The change
    // counter is attached after the login, so `changes` counts only what the test itself causes.
    void SetUp() override {
        LoginTest::SetUp();
        AddLoginItems();
        AddCommand("getRecords");
        Start();
        // Calls Answer() for each command as it is sent, so a test can change `failing` or
        // `missing` in the middle and the next load already follows it.
        server->ScriptCommand("getRecords", {ScriptedGameServer::Answer::AtOnce, 0,
                                             [this](const ServerCommand& command) { return Answer(command); }});
        RunLogin();
        RecordCache::dataChanged.Clear();
        RecordCache::dataChanged.Add([this] { ++changes; });
    }
    // The event and the time scale are global and outlive the fixture. A handler left behind would
    // keep a dangling `this`, and a scale of 0 would leave later tests paused.
    void TearDown() override {
        RecordCache::dataChanged.Clear();
        Engine::Time::set_timeScale(1);
        LoginTest::TearDown();
    }

    RecordCache& MakeCache() {
        auto& made = AddModule("Cache").AddComponent<RecordCache>();
        made.loadDataCommand = DBList::GetItem<GameServerCommandInfo>("getRecords");
        return made;
    }
    // An id in `missing` is simply left out of "items", and the reply still counts as a success. A
    // failing reply has no items at all.
    HashPtr Answer(const ServerCommand& command) {
        if (failing) return ScriptedGameServer::Json(R"({"result": false})");
        auto items = std::make_shared<Corvel::Json::JsonList>();
        for (const std::string& id : RequestIds(command)) {
            if (missing.count(id) != 0) continue;
            // For the id "a" this builds {"id": "a", "level": "L-a"}. The id goes in unescaped, so
            // test ids must not contain quotes or backslashes.
            items->push_back(
                Engine::Any(ScriptedGameServer::Json(R"({"id": ")" + id + R"(", "level": "L-)" + id + "\"}")));
        }
        HashPtr reply = ScriptedGameServer::Json(R"({"result": true})");
        reply->SetValue("items", Engine::Any(items));
        return reply;
    }
    // Retries are counted too, in the order they were sent. The list is a copy, so loads sent
    // later do not show up in it.
    std::vector<Corvel::Server::ServerCommandPtr> Loads() const {
        std::vector<Corvel::Server::ServerCommandPtr> loads;
        for (const auto& command : server->sent()) {
            if (command->commandName == "getRecords") loads.push_back(command);
        }
        return loads;
    }

    // Frames of `seconds` until the next load command goes out.
    int FramesUntilNextSend(float seconds = 0.25f) {
        const size_t before = Loads().size();
        int frames = 0;
        while (Loads().size() == before && frames < 1000) {
            Frames(1, seconds);
            ++frames;
        }
        return frames;
    }

    bool failing = false;
    std::set<std::string> missing;
    int changes = 0;
};

TEST_F(ServerItemCacheTest, OneFramesLookUpsGoInOneCommandAndLeftOutIdsAreCachedAsNone) {
    RecordCache& cache = MakeCache();
    missing = {"b"};
    EXPECT_EQ(cache.GetData("a", true), nullptr);
    EXPECT_EQ(cache.GetData("b", true), nullptr);
    EXPECT_EQ(cache.GetData("a", true), nullptr);  // asked twice, requested once
    Frames(3);

    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_EQ(RequestIds(*Loads()[0]), (std::vector<std::string>{"a", "b"}));
    // The event is raised once for the batch, not once for each id.
    EXPECT_EQ(changes, 1);
    const std::shared_ptr<CachedRecord> a = cache.GetData("a", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id(), "a");
    EXPECT_EQ(a->level, "L-a");
    // A cached record is handed out again as the same object, so callers may compare pointers.
    EXPECT_EQ(cache.GetData("a", true), a);

    // The id the reply left out is known to be missing: no second request.
    EXPECT_EQ(cache.GetData("b", true), nullptr);
    Frames(3);
    EXPECT_EQ(Loads().size(), 1u);
    EXPECT_FALSE(cache.dataLoading());

    // Until it is cleared.
    missing.clear();
    // Forgets only this one id and raises the event, which takes the count from 1 to 2. "a" stays
    // cached, and the last check finds the same object as before.
    cache.ClearCacheForId("b");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(cache.GetData("b", true), nullptr);
    Frames(3);
    ASSERT_EQ(Loads().size(), 2u);
    EXPECT_EQ(RequestIds(*Loads()[1]), (std::vector<std::string>{"b"}));
    ASSERT_NE(cache.GetData("b", true), nullptr);
    EXPECT_EQ(cache.GetData("a", true), a);
}

// Null comes back in both cases, but only the empty id is logged. Neither look-up leaves anything
// pending, so no command goes out and no event is raised.
TEST_F(ServerItemCacheTest, NoLoadAndEmptyIdSendNothing) {
    RecordCache& cache = MakeCache();
    EXPECT_EQ(cache.GetData("a", false), nullptr);
    EXPECT_EQ(cache.GetData("", true), nullptr);
    Frames(3);
    EXPECT_TRUE(Loads().empty());
    EXPECT_EQ(changes, 0);
    EXPECT_NE(AllLogText().find("Cant use empty id"), std::string::npos);
}

TEST_F(ServerItemCacheTest, UsesTheConfiguredFieldNames) {
    RecordCache& cache = MakeCache();
    cache.inputFieldName = "userIds";
    cache.outputFieldName = "users";
    server->ScriptCommand("getRecords",
                          {ScriptedGameServer::Answer::AtOnce, 0, [](const ServerCommand& command) {
                               HashPtr reply = ScriptedGameServer::Json(R"({"result": true})");
                               auto users = std::make_shared<Corvel::Json::JsonList>();
                               for (const std::string& id : RequestIds(command, "userIds")) {
                                   // The row names its id "_id" instead of "id", and the cache has
                                   // to accept that as well.
                                   users->push_back(Engine::Any(ScriptedGameServer::Json(R"({"_id": ")" + id + "\"}")));
                               }
                               // An entry that is not a row must be passed over without spoiling
                               // the rest of the batch.
                               users->push_back(Engine::Any(std::string("not a row")));
                               reply->SetValue("users", Engine::Any(users));
                               return reply;
                           }});
    cache.GetData("u1", true);
    Frames(3);
    ASSERT_EQ(Loads().size(), 1u);
    // The ids went out under the configured name alone; the default key is not sent next to it.
    EXPECT_EQ(Loads()[0]->data->Get("ids"), nullptr);
    ASSERT_NE(cache.GetData("u1", true), nullptr);
    EXPECT_EQ(cache.GetData("u1", true)->id(), "u1");
}

// A look-up without a login is kept, not refused: the cache counts as loading while nothing is
// sent, and the id goes out once the login is there.
TEST_F(ServerItemCacheTest, WaitsForTheLogin) {
    RecordCache& cache = MakeCache();
    serverProfile->Logout();
    cache.GetData("a", true);
    Frames(5);
    EXPECT_TRUE(Loads().empty());
    EXPECT_TRUE(cache.dataLoading());
    cache.clearCacheOnLogin = false;  // keep the pending id across this login
    RunLogin();
    Frames(2);
    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_NE(cache.GetData("a", true), nullptr);
}

// A failing batch is sent again after 1, 2, 4 ... s of real time, also with the game
// paused by time scale 0; a success starts the waits over.
class ServerItemCacheRetryTest : public ServerItemCacheTest, public ::testing::WithParamInterface<float> {};

TEST_P(ServerItemCacheRetryTest, RetriesAfterGrowingRealTimeWaits) {
    Engine::Time::set_timeScale(GetParam());
    RecordCache& cache = MakeCache();
    failing = true;
    cache.GetData("a", true);
    Frames(1);  // the batch goes out
    ASSERT_EQ(Loads().size(), 1u);

    // With frames of 0.25 s, 4 frames make 1 s, 8 make 2 s, 16 make 4 s and 32 make 8 s. The
    // paused run must give the same numbers, so the waits cannot depend on scaled time.
    EXPECT_EQ(FramesUntilNextSend(), 4);   // 1 s
    EXPECT_EQ(FramesUntilNextSend(), 8);   // 2 s
    EXPECT_EQ(FramesUntilNextSend(), 16);  // 4 s
    EXPECT_EQ(FramesUntilNextSend(), 32);  // 8 s
    EXPECT_EQ(RequestIds(*Loads().back()), (std::vector<std::string>{"a"}));

    failing = false;
    // The server works again, but the wait that has already begun still runs its full length: 64
    // frames of 0.25 s are 16 s.
    EXPECT_EQ(FramesUntilNextSend(), 64);  // 16 s, then the batch succeeds
    ASSERT_NE(cache.GetData("a", true), nullptr);

    // The next failure waits 1 s again.
    failing = true;
    cache.GetData("b", true);
    // Two very short frames send the new batch and let it fail while using up almost nothing of
    // the wait that follows.
    Frames(2, 0.01f);
    const size_t sent = Loads().size();
    EXPECT_EQ(RequestIds(*Loads().back()), (std::vector<std::string>{"b"}));
    // Four frames of 0.25 s cover the first wait of 1 s and no more than one retry. Had the waits
    // not started over, the next send would be far off.
    Frames(4, 0.25f);
    EXPECT_EQ(Loads().size(), sent + 1);
}

// The same test runs once at normal speed and once with the game paused.
INSTANTIATE_TEST_SUITE_P(TimeScales, ServerItemCacheRetryTest, ::testing::Values(1.0f, 0.0f));

TEST_F(ServerItemCacheTest, RetryWaitsStopGrowingAtThirtySeconds) {
    RecordCache& cache = MakeCache();
    failing = true;
    cache.GetData("a", true);
    Frames(1);
    std::vector<int> waits;
    for (int i = 0; i < 7; ++i) waits.push_back(FramesUntilNextSend(0.5f));
    // With frames of 0.5 s the waits are 1, 2, 4, 8 and 16 s. The next would double to 32 s, which
    // is 64 frames, but the limit of 30 s makes it 60, and it stays there.
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 60, 60}));
}

TEST_F(ServerItemCacheTest, LargeBurstsGoOutInBatchesOfAtMostMaxBatch) {
    RecordCache& cache = MakeCache();
    std::vector<std::string> asked;
    for (int i = 0; i < 450; ++i) {
        asked.push_back("id" + std::to_string(i));
        cache.GetData(asked.back(), true);
    }
    // No frame has passed yet, so all the ids are still waiting and none has been sent.
    EXPECT_EQ(cache.pendingCount(), 450);
    Frames(10);
    const auto loads = Loads();
    ASSERT_EQ(loads.size(), 3u);
    std::vector<std::string> all;
    std::vector<size_t> sizes;
    for (const auto& load : loads) {
        const auto ids = RequestIds(*load);
        sizes.push_back(ids.size());
        all.insert(all.end(), ids.begin(), ids.end());
    }
    // 450 ids split into 200, 200 and 50. Joined together, the batches give the ids in the order
    // they were asked for, with none lost or sent twice.
    EXPECT_EQ(sizes, (std::vector<size_t>{200, 200, 50}));
    EXPECT_EQ(all, asked);
    EXPECT_EQ(changes, 3);
    // Asks without loading, so a record that is missing shows up as null instead of starting a new
    // request.
    for (const std::string& id : asked) EXPECT_NE(cache.GetData(id, false), nullptr) << id;
}

TEST_F(ServerItemCacheTest, LoginClearsTheCacheWhenConfigured) {
    RecordCache& cache = MakeCache();
    cache.GetData("a", true);
    Frames(3);
    ASSERT_NE(cache.GetData("a", false), nullptr);
    // Sets the count back so that only the event of the login is measured, not that of the load
    // before it.
    changes = 0;

    RunLogin();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cache.GetData("a", false), nullptr);

    cache.GetData("a", true);
    Frames(3);
    ASSERT_NE(cache.GetData("a", false), nullptr);
    // With the flag off the same login must neither raise the event nor drop the record.
    cache.clearCacheOnLogin = false;
    changes = 0;
    RunLogin();
    EXPECT_EQ(changes, 0);
    EXPECT_NE(cache.GetData("a", false), nullptr);
}

// The failing load sits in its wait for a retry when the cache is cleared. The 20 s of frames that
// follow would hold several retries, after 1, 2, 4 and 8 s, so an unchanged count shows that the
// wait was cancelled too.
TEST_F(ServerItemCacheTest, ClearAllStopsTheLoadAndForgetsPendingIds) {
    RecordCache& cache = MakeCache();
    failing = true;
    cache.GetData("a", true);
    Frames(1);
    ASSERT_TRUE(cache.dataLoading());
    cache.ClearAll();
    EXPECT_FALSE(cache.dataLoading());
    EXPECT_EQ(cache.pendingCount(), 0);
    const size_t sent = Loads().size();
    Frames(20, 1.0f);
    EXPECT_EQ(Loads().size(), sent);
}

TEST_F(ServerItemCacheTest, TheLocalPlayersIdIsAnsweredLocally) {
    LocalPlayerData::CreateInstance();  // as the profile module's post-initialiser does
    auto& users = AddModule("Users").AddComponent<UserDataCache>();
    users.loadDataCommand = DBList::GetItem<GameServerCommandInfo>("getRecords");
    auto& details = AddModule("Details").AddComponent<UserDataDetailsCache>();
    details.loadDataCommand = DBList::GetItem<GameServerCommandInfo>("getRecords");
    ASSERT_NE(LocalPlayerData::instance(), nullptr);
    ASSERT_EQ(LocalPlayerData::instance()->id(), "p1");
    // Both caches give back the very object of the local player. It counts as found, so nothing
    // becomes pending and no command goes out.
    EXPECT_EQ(users.GetData("p1", true), LocalPlayerData::instance());
    EXPECT_EQ(details.GetData("p1", true), LocalPlayerData::instance());
    Frames(3);
    EXPECT_TRUE(Loads().empty());
    EXPECT_FALSE(users.dataLoading());

    // Each record kind raises its own event.
    int userChanges = 0;
    int detailChanges = 0;
    UserDataCache::dataChanged.Clear();
    UserDataDetailsCache::dataChanged.Clear();
    // The handlers refer to locals of this test, so both events are cleared again at its end.
    UserDataCache::dataChanged.Add([&] { ++userChanges; });
    UserDataDetailsCache::dataChanged.Add([&] { ++detailChanges; });
    missing = {"p4"};
    for (const char* id : {"p2", "p3", "p4"}) users.GetData(id, true);
    Frames(3);
    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_EQ(RequestIds(*Loads()[0]), (std::vector<std::string>{"p2", "p3", "p4"}));
    // Both caches load with the same command, yet only the one that asked raises its event.
    EXPECT_EQ(userChanges, 1);
    EXPECT_EQ(detailChanges, 0);
    ASSERT_NE(users.GetData("p3", false), nullptr);
    EXPECT_EQ(users.GetData("p3", false)->id(), "p3");
    EXPECT_EQ(users.GetData("p4", true), nullptr);  // unknown: answered as none, not asked again
    Frames(3);
    EXPECT_EQ(Loads().size(), 1u);
    UserDataCache::dataChanged.Clear();
    UserDataDetailsCache::dataChanged.Clear();
}

}  // namespace ServerItemCacheTests

namespace ServerItemCacheTests {

// A load stopped because its node was deactivated must not block every later look-up.
TEST_F(ServerItemCacheTest, ALoadStoppedByDeactivationStartsAgainOnTheNextLookUp) {
    RecordCache& cache = MakeCache();
    failing = true;
    cache.GetData("a", true);
    Frames(1);
    ASSERT_TRUE(cache.dataLoading());
    // Done while the failed load is waiting to retry, so the deactivation interrupts a load that
    // still counts as running. The frame in between lets it take effect before the node is
    // switched on again.
    cache.sceneNode().SetActive(false);
    Frames(1);
    cache.sceneNode().SetActive(true);
    failing = false;
    // Asks for a new id, since the next look-up is what has to start the loading again. A leftover
    // loading state would leave "b" pending for good, and the check after five frames would find
    // null.
    cache.GetData("b", true);
    Frames(5);
    EXPECT_NE(cache.GetData("b", false), nullptr);
}

}  // namespace ServerItemCacheTests
