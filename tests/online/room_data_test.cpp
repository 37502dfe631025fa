/*
 * Checks how RoomData::Decode turns a JSON room description into a room: defaults for missing
 * keys, tolerance of bad values, the length limit on lists, and what a second decode replaces. The
 * tests parse text with Hash::FromString, decode it and compare the fields. A missing creation
 * time is taken from the server clock, which is shared state, so the fixture resets it before and
 * after each test.
 */
#include "online/room_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "engine/core/log_entry.h"
#include "engine/lang/date_time.h"
#include "race/ride_custom_params.h"
#include "race/ride_player_data.h"
#include "race/track/ride_scene_info.h"
#include "support/item_data_test.h"

namespace RoomDataTests {

using Corvel::Brolt::RidePlayerData;
using Corvel::Brolt::RoomData;
using Corvel::Brolt::RoomLoadingData;
using Corvel::Json::Hash;
using Engine::LogType;
using Names = std::vector<std::string>;

class RoomDataTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::SyncTime::Reset();
        // Gives the "Offline" room type an item to resolve to. No scene item is written, so a
        // scene name finds nothing.
        WriteItem("Items/Offline", "Corvel.Brolt.RideRoomInfo,Corvel.Brolt", "Offline");
        WriteLoader(R"([{"name": "Offline", "path": "Items/Offline", "guid": "gOffline"}])");
    }
    void TearDown() override {
        Corvel::SyncTime::Reset();
        ItemDataTest::TearDown();
    }

    // Comparing ids instead of pointers makes a failed check print readable names in order.
    static Names Ids(const std::vector<std::shared_ptr<RidePlayerData>>& players) {
        Names ids;
        for (const auto& player : players) ids.push_back(player->id());
        return ids;
    }
    // A JSON list of `count` players "<prefix>0", "<prefix>1", … (bots with difficulty i / 10).
    static std::string List(const std::string& prefix, int count, bool difficult = false) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) {
            text += std::string(i > 0 ? ", " : "") + R"({"id": ")" + prefix + std::to_string(i) + "\"";
            // Dividing by 10.0 keeps the fraction: bot 31 gets 3.1, where integer division would
            // give 3.
            if (difficult) text += R"(, "difficult": )" + std::to_string(i / 10.0);
            text += "}";
        }
        return text + "]";
    }
};

TEST_F(RoomDataTest, AnEmptyObjectGivesTheDefaults) {
    // A fixed date far from the device's own makes the source of the default visible: the year
    // 2030 can only come from the synced server clock.
    Corvel::SyncTime::serverTimer().Sync(Engine::DateTime(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc));
    RoomData room;
    room.Decode(Hash::FromString("{}"));
    EXPECT_EQ(room.roomId, "");
    EXPECT_EQ(room.trackString, "");
    EXPECT_FALSE(room.sceneInfo);
    EXPECT_FALSE(room.roomInfo);
    EXPECT_TRUE(room.users.empty());
    EXPECT_TRUE(room.bots.empty());
    EXPECT_TRUE(room.botDifficults.empty());
    EXPECT_EQ(room.createdAt, Corvel::SyncTime::serverTimer().now());
    EXPECT_EQ(room.createdAt.Year(), 2030);
    EXPECT_EQ(room.waitUsersTime, 0.0f);
    // The parameters object exists even when its key is absent; only the data inside it is null.
    ASSERT_NE(room.customParams, nullptr);
    EXPECT_EQ(room.customParams->data, nullptr);
    EXPECT_EQ(room.masterId, "");
    EXPECT_EQ(room.ticket, "");
}

TEST_F(RoomDataTest, EveryKeyIsRead) {
    RoomData room;
    // The bare 5 among the users is skipped without disturbing its neighbours, and "Nowhere"
    // leaves the scene empty while the rest is still read.
    room.Decode(Hash::FromString(R"({"roomId": "r1", "track": "a|b", "scene": "Nowhere", "roomType": "Offline",
        "users": [{"id": "u1"}, 5, {"id": "u2"}], "bots": [{"id": "b1", "difficult": 0.5}, {"id": "b2"},
        {"id": "b3", "difficult": 2}], "createdAt": "2026-03-01T10:00:00Z", "waitUsersTime": 7.5,
        "customParams": {"laps": {"n": 2}}, "masterId": "u2", "ticket": "t.sig"})"));
    EXPECT_EQ(room.roomId, "r1");
    EXPECT_EQ(room.trackString, "a|b");
    EXPECT_FALSE(room.sceneInfo);
    ASSERT_TRUE(room.roomInfo);
    EXPECT_EQ(room.roomInfo->name(), "Offline");
    EXPECT_EQ(Ids(room.users), (Names{"u1", "u2"}));
    // Bots keep their order, with 0 for a missing difficulty.
    EXPECT_EQ(Ids(room.bots), (Names{"b1", "b2", "b3"}));
    // Difficulties pair with bots by index, so b2 needs its 0 or b3's value would slide onto it.
    // The 2 also shows that values above 1 are not clamped.
    EXPECT_EQ(room.botDifficults, (std::vector<float>{0.5f, 0.0f, 2.0f}));
    EXPECT_EQ(room.createdAt.Year(), 2026);
    EXPECT_EQ(room.createdAt.Month(), 3);
    EXPECT_EQ(room.waitUsersTime, 7.5f);
    ASSERT_NE(room.customParams, nullptr);
    EXPECT_NE(room.customParams->GetParams("laps"), nullptr);
    EXPECT_EQ(room.masterId, "u2");
    EXPECT_EQ(room.ticket, "t.sig");
}

TEST_F(RoomDataTest, AnUnreadableCreationTimeCountsAsAbsent) {
    // A string that is no date, an array and an object all fall back to the server clock, as a
    // missing key does.
    for (const char* text : {R"({"createdAt": "soon"})", R"({"createdAt": [1]})", R"({"createdAt": {}})"}) {
        SCOPED_TRACE(text);
        RoomData room;
        room.Decode(Hash::FromString(text));
        EXPECT_EQ(room.createdAt, Corvel::SyncTime::serverTimer().now());
    }
}

TEST_F(RoomDataTest, LongListsAreCutAndTheDifficultiesFollowTheKeptBots) {
    RoomData room;
    // Both lists pass the limit of 32, one by far and one by a single entry. The first 32 are
    // kept, so the last ids are u31 and b31, and each list logs its own warning with its original
    // length.
    room.Decode(Hash::FromString(R"({"users": )" + List("u", 40) + R"(, "bots": )" + List("b", 33, true) + "}"));
    ASSERT_EQ(room.users.size(), 32u);
    EXPECT_EQ(room.users.back()->id(), "u31");
    ASSERT_EQ(room.bots.size(), 32u);
    EXPECT_EQ(room.bots.back()->id(), "b31");
    ASSERT_EQ(room.botDifficults.size(), 32u);
    // The last kept bot has index 31, hence 31 / 10 = 3.1; the value for b32 must go with its bot.
    EXPECT_FLOAT_EQ(room.botDifficults.back(), 3.1f);
    EXPECT_EQ(Count(LogType::Warning, "Room list too long: 40"), 1);
    EXPECT_EQ(Count(LogType::Warning, "Room list too long: 33"), 1);

    // Exactly 32 is still allowed and logs nothing, which pins the limit from the other side.
    RoomData exact;
    exact.Decode(Hash::FromString(R"({"users": )" + List("u", 32) + "}"));
    EXPECT_EQ(exact.users.size(), 32u);
    EXPECT_EQ(Count(LogType::Warning, "Room list too long: 32"), 0);
}

TEST_F(RoomDataTest, ARefreshReplacesTheListsAndKeepsTheLocalPlayerAndVersion) {
    RoomLoadingData loading;
    loading.localPlayer = std::make_shared<RidePlayerData>();
    loading.localPlayer->id_ = "me";
    loading.version = 4;
    // An old user is put in place so that the empty list after decoding proves a missing key
    // clears the list.
    loading.users = {std::make_shared<RidePlayerData>()};
    loading.Decode(Hash::FromString(R"({"bots": [{"id": "b1"}, {"id": "b2"}]})"));
    EXPECT_TRUE(loading.users.empty());
    EXPECT_EQ(Ids(loading.bots), (Names{"b1", "b2"}));
    EXPECT_EQ(loading.localPlayer->id(), "me");
    EXPECT_EQ(loading.version, 4);
    // The reverse case: users arrive and the bots from the previous decode disappear, while the
    // version is still untouched.
    loading.Decode(Hash::FromString(R"({"users": [{"id": "u1"}]})"));
    EXPECT_EQ(Ids(loading.users), (Names{"u1"}));
    EXPECT_TRUE(loading.bots.empty());
    EXPECT_EQ(loading.version, 4);
}

}  // namespace RoomDataTests
