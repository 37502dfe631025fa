/*
 * Checks that the local player's record answers from the profile, clan and bike modules as they
 * are at each read, and that clan rights are worked out from the same state. The fixture scripts a
 * login reply, starts the server, adds the modules and then initialises the profile; each test
 * runs the login itself. From there the tests change a module and read the record again. Clan
 * events are static and shared between tests, so the fixture resets them on both sides.
 */
#include "social/users/local_player_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/bike_data.h"
#include "bike/profile_bike.h"
#include "core/json/hash.h"
#include "server/country_info.h"
#include "server/server_profile_support.h"
#include "social/clans/clan_data.h"
#include "social/clans/clans.h"
#include "social/users/user_data_details.h"
#include "social/users/user_data_utils.h"

namespace LocalPlayerDataTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

// Builds a user by decoding JSON. An empty clanId leaves the "clanData" key out altogether instead
// of sending an empty id. The ids are pasted in unescaped, so they must not hold quotes or
// backslashes.
std::shared_ptr<UserDataDetails> User(const std::string& id, const std::string& clanId = "") {
    auto user = std::make_shared<UserDataDetails>();
    user->Decode(Hash::FromString(clanId.empty()
                                      ? R"({"id": ")" + id + "\"}"
                                      : R"({"id": ")" + id + R"(", "clanData": {"_id": ")" + clanId + "\"}}"));
    return user;
}

// The clans module beside the profile (not one of its loaders), over a login whose result
// carries the player's clan.
class LocalPlayerDataTest : public ServerTests::LoginTest {
protected:
    // The order matters: the reply is in place before the server starts, and the modules exist
    // before PostInitialize runs the loaders.
    void SetUp() override {
        LoginTest::SetUp();
        Clans::ResetEvents();
        AddLoginItems();
        loginReply = R"({"result": true, "id": "p1", "profileData": {"userName": "Rider", "countryCode": "FR",
            "globalRating": 990}, "clanData": {"_id": "c1", "clanName": "Mud", "members": [{"id": "p1", "role": 10}]}})";
        Start();
        // The virtual call picks the module's place. It works because SetUp runs after
        // construction; from a constructor the derived override would not be reached.
        clans = &(ClansUnderProfile() ? AddLoaderNode("Clans") : AddModule("Clans")).AddComponent<Clans>();
        bikes = &AddModule("Bikes").AddComponent<ProfileBike>();
        Clans::currentClanChanged.Add([this] { ++clanChanges; });
        profile->PostInitialize();  // the loaders, then the local record
    }
    // Events are reset before the base tears down, because their handlers capture the fixture or a
    // test's local variables, which a late event must not touch.
    void TearDown() override {
        Clans::ResetEvents();
        LoginTest::TearDown();
    }
    virtual bool ClansUnderProfile() const { return false; }
    // Takes the member list as a raw JSON array. The clan id is fixed to "c1", so users built with
    // "c1" count as being in this clan.
    void SetClan(const std::string& members) {
        clans->SetCurrentClan(Hash::FromString(R"({"clanData": {"_id": "c1", "members": )" + members + "}}"));
    }

    Clans* clans = nullptr;
    ProfileBike* bikes = nullptr;
    // Counts from SetUp on, so the change made by the login is included.
    int clanChanges = 0;
};

// The reference is taken before the login and kept, so the later values have to arrive without
// asking instance() again.
TEST_F(LocalPlayerDataTest, ReadsTheProfileModulesAtEachRead) {
    const std::shared_ptr<LocalPlayerData>& local = LocalPlayerData::instance();
    ASSERT_NE(local, nullptr);
    // Before any login nobody is the local player, not even a record without an id.
    EXPECT_FALSE(UserDataUtils::IsLocalPlayer(User("").get()));
    EXPECT_FALSE(UserDataUtils::IsLocalPlayer(User("p1").get()));
    EXPECT_EQ(local->clanId(), "");

    RunLogin();
    ASSERT_TRUE(serverProfile->isLoggedIn());
    EXPECT_EQ(local->id(), "p1");
    EXPECT_EQ(local->name(), "Rider");
    ASSERT_NE(local->country(), nullptr);
    EXPECT_EQ(local->country()->name(), "FR");
    EXPECT_EQ(local->rating(), 990);
    // Compared with what the profile itself returns, not with fixed values, so the checks hold
    // whatever the profile has there, null included.
    EXPECT_EQ(local->avatar(), profile->userAvatarInfo());
    EXPECT_EQ(local->profileBackground(), profile->profileBackgroundInfo());
    EXPECT_EQ(local->smilesPack(), profile->smilesPackInfo());
    EXPECT_EQ(local->avatarUrl(), "");       // no social module
    EXPECT_EQ(local->riderData(), nullptr);  // no riders module
    EXPECT_TRUE(UserDataUtils::IsLocalPlayer(User("p1").get()));
    EXPECT_FALSE(UserDataUtils::IsLocalPlayer(User("p2").get()));

    // The login result's clan, taken once from the server profile's event.
    EXPECT_EQ(clanChanges, 1);
    EXPECT_EQ(local->clanId(), "c1");
    ASSERT_NE(local->clanData(), nullptr);
    EXPECT_EQ(local->clanData()->name(), "Mud");

    // The bike is replaced directly in the module and the record is not told, so equality shows
    // that it reads through.
    bikes->currentBikeData = std::make_shared<BikeData>();
    EXPECT_EQ(local->bikeData(), bikes->currentBikeData);
    serverProfile->SyncChanges(Hash::FromString(R"({"userName": "Renamed"})"), nullptr);
    serverProfile->ReloadProfile();
    EXPECT_EQ(local->name(), "Renamed");
    // An object without "clanData" clears the clan: the id reads as empty and the data as null.
    clans->SetCurrentClan(Hash::FromString("{}"));
    EXPECT_EQ(local->clanId(), "");
    EXPECT_EQ(local->clanData(), nullptr);
}

// The roles are compared as numbers and the local player's must be strictly higher: 10 over 5
// passes, 5 over 5 fails. A missing role ranks like 0, and 12 still beats 10 although it is not a
// listed code.
TEST_F(LocalPlayerDataTest, OnlyAHigherRankInTheSameClanManagesAMember) {
    RunLogin();
    struct Case {
        const char* name;
        const char* members;  // the current clan's, "" for no clan
        std::string user;
        // The clan named by the user's own record, independent of the list above: "u" is listed in
        // c1 but refused when this says c2.
        std::string userClan;
        bool result;
    };
    const Case cases[] = {
        {"owner, moderator", R"([{"id": "p1", "role": 10}, {"id": "u", "role": 5}])", "u", "c1", true},
        {"owner, member", R"([{"id": "p1", "role": 10}, {"id": "u", "role": 0}])", "u", "c1", true},
        {"moderator, member", R"([{"id": "p1", "role": 5}, {"id": "u"}])", "u", "c1", true},
        {"moderator, moderator", R"([{"id": "p1", "role": 5}, {"id": "u", "role": 5}])", "u", "c1", false},
        {"member, member", R"([{"id": "p1"}, {"id": "u"}])", "u", "c1", false},
        {"owner, himself", R"([{"id": "p1", "role": 10}])", "p1", "c1", false},
        {"owner, another clan's member", R"([{"id": "p1", "role": 10}, {"id": "u"}])", "u", "c2", false},
        {"owner, a user not in the list", R"([{"id": "p1", "role": 10}])", "u", "c1", false},
        {"an unlisted code above the owner's", R"([{"id": "p1", "role": 12}, {"id": "u", "role": 10}])", "u", "c1",
         true},
        {"no current clan", "", "u", "c1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.members).empty()) {
            clans->SetCurrentClan(Hash::FromString("{}"));
        } else {
            SetClan(c.members);
        }
        EXPECT_EQ(UserDataUtils::CanManageClanMember(User(c.user, c.userClan).get()), c.result);
    }
    // The last case left no current clan, so one is set again. "u" is not in its list, yet the
    // matching clan id is enough for InSameClan.
    SetClan(R"([{"id": "p1", "role": 10}])");
    EXPECT_TRUE(UserDataUtils::InSameClan(User("u", "c1").get()));
    EXPECT_FALSE(UserDataUtils::InSameClan(User("u").get()));
    EXPECT_FALSE(UserDataUtils::InClan(User("u").get()));
}

// Under the profile the module is one of its login loaders too: the result is still taken once.
class LocalPlayerDataLoaderTest : public LocalPlayerDataTest {
protected:
    // Now both the loader run and the profile's event can deliver the same login result, which is
    // what the test below counts.
    bool ClansUnderProfile() const override { return true; }
};

TEST_F(LocalPlayerDataLoaderTest, TheLoginResultIsTakenOnce) {
    int reloads = 0;
    Clans::reloadClandData.Add([&](const Corvel::Json::JsonObjectPtr&) { ++reloads; });
    RunLogin();
    ASSERT_TRUE(serverProfile->isLoggedIn());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(clanChanges, 1);
    EXPECT_EQ(LocalPlayerData::instance()->clanId(), "c1");
}

}  // namespace LocalPlayerDataTests
