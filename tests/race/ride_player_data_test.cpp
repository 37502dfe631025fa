/*
 * Checks how a racer's data record is built: decoded from JSON, cloned, generated at random, or
 * taken from the local profile. The fixture first writes cosmetic and country items, because
 * decoding turns names into items and picks a default look from the id when a cosmetic name is
 * absent or unknown. The tests then read the finished record through its getters; the last two
 * cover the kind checks on racers and the custom parameter sections. Profile state outlives a test
 * body, so tests that create a Profile reset it at their end.
 */
#include "race/ride_player_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bike/bike_data.h"
#include "bike/profile_bike.h"
#include "bike/rider/rider_data.h"
#include "core/json/hash.h"
#include "race/ride_custom_params.h"
#include "race/ride_player_utils.h"
#include "race/smile_pack_info.h"
#include "race/support/race_test_support.h"
#include "server/country_info.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/profile_data.h"
#include "social/clans/clan_data.h"
#include "social/clans/clans.h"
#include "support/item_data_test.h"

namespace RidePlayerDataTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

// Free cosmetics of every kind (so the defaults picked from an id vary) and two countries.
class RidePlayerDataTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // Reset here and in TearDown, so picks made by one test can't reach another in either
        // direction.
        ProfileCosmeticsPick::Reset();
        std::string loader = "[";
        // Writes the item's file and appends its entry to the loader list. A comma goes in only
        // once the text is longer than the opening bracket; FR adds {"name": "FR", "path":
        // "Items/FR", "guid": "gFR"}.
        const auto add = [&](const char* type, const std::string& name, const std::string& fields) {
            WriteItem("Items/" + name, type, name, fields);
            loader += std::string(loader.size() > 1 ? ", " : "") + R"({"name": ")" + name + R"(", "path": "Items/)" +
                      name + R"(", "guid": "g)" + name + R"("})";
        };
        TestSupport::AddProfileLookItems(add);
        add("Corvel.Brolt.CountryInfo,Corvel.Brolt", "FR", "{}");
        add("Corvel.Brolt.CountryInfo,Corvel.Brolt", "World", "{}");
        WriteLoader(loader + "]");
    }
    void TearDown() override {
        ProfileCosmeticsPick::Reset();
        RaceTest::TearDown();
    }

    static std::shared_ptr<RidePlayerData> Decode(std::string_view text) {
        auto data = std::make_shared<RidePlayerData>();
        data->Decode(Hash::FromString(text));
        return data;
    }
    // A null item gives "none", so a failed lookup shows up in the failure text instead of
    // crashing the test.
    static std::string Name(const Engine::Ref<Corvel::DB::IDBItem>& item) { return item ? item->name() : "none"; }
};

TEST_F(RidePlayerDataTest, AnEmptyObjectGivesTheDefaultsOfTheEmptyId) {
    const auto data = Decode("{}");
    EXPECT_EQ(data->id(), "");
    EXPECT_EQ(data->name(), "");
    EXPECT_EQ(data->rating(), 0);
    EXPECT_EQ(data->avatarUrl(), "");
    EXPECT_EQ(data->bikeData(), nullptr);
    EXPECT_EQ(data->riderData(), nullptr);
    EXPECT_EQ(data->clanData(), nullptr);
    EXPECT_FALSE(data->country());
    EXPECT_EQ(data->avatar(), AvatarInfoUtils::GetAvatarById(""));
    // Without this, two null avatars would pass the comparison above.
    EXPECT_TRUE(data->avatar());
    EXPECT_EQ(data->profileBackground(), ProfileBackgroundInfoUtils::GetBackgroundById(""));
    EXPECT_EQ(data->profileAnimation(), ProfileAnimationInfoUtils::GetById(""));
    EXPECT_EQ(data->smilesPack(), SmilesPackInfoUtils::GetPackById(""));
    // Decoding leaves a parameter object even when the key is missing, so a section can be asked
    // for without a null test. The generated and local records below have none, so code that takes
    // those must test first.
    ASSERT_NE(data->customParams, nullptr);
    EXPECT_EQ(data->customParams->GetParams("respawn"), nullptr);
}

TEST_F(RidePlayerDataTest, AFullRecordReadsEveryKey) {
    const auto data = Decode(R"({"id": "u42", "name": "Rider", "country": "FR", "rating": 1250,
        "bikeData": {}, "riderData": {}, "avatarUrl": "https://example.invalid/a.png",
        "userBackground": "B3", "userAnimation": "N3", "userSmiles": "S3",
        "clanData": {"_id": "c7", "clanName": "Mud"}, "customParams": {"respawn": {"policies": []}},
        "avatar": "A3"})");
    EXPECT_EQ(data->id(), "u42");
    EXPECT_EQ(data->name(), "Rider");
    EXPECT_EQ(Name(data->country()), "FR");
    EXPECT_EQ(data->rating(), 1250);
    // An empty object is enough to give data, while a missing key leaves null.
    EXPECT_NE(data->bikeData(), nullptr);
    EXPECT_NE(data->riderData(), nullptr);
    EXPECT_EQ(data->avatarUrl(), "https://example.invalid/a.png");
    EXPECT_EQ(Name(data->profileBackground()), "B3");
    EXPECT_EQ(Name(data->profileAnimation()), "N3");
    EXPECT_EQ(Name(data->smilesPack()), "S3");
    ASSERT_NE(data->clanData(), nullptr);
    EXPECT_EQ(data->clanData()->id(), "c7");
    EXPECT_EQ(data->clanData()->name(), "Mud");
    ASSERT_NE(data->customParams, nullptr);
    EXPECT_NE(data->customParams->GetParams("respawn"), nullptr);
    // The avatar is never read from the record: always the default of the id.
    EXPECT_EQ(data->avatar(), AvatarInfoUtils::GetAvatarById("u42"));
}

TEST_F(RidePlayerDataTest, UnreadableValuesGiveDefaultsAndTheSameIdPicksTheSameLook) {
    // Apart from the id, each value is of the wrong kind or names an unknown item. It falls back
    // by itself without spoiling the rest: rating "many" reads as 0, the unknown country as no
    // country, and smiles "S9" as the pick for u42.
    const auto data = Decode(R"({"id": "u42", "country": "Nowhere", "rating": "many",
        "bikeData": 3, "riderData": "plain", "clanData": [1], "customParams": "none", "userSmiles": "S9"})");
    EXPECT_EQ(data->rating(), 0);
    EXPECT_FALSE(data->country());
    EXPECT_EQ(data->bikeData(), nullptr);
    EXPECT_EQ(data->riderData(), nullptr);
    EXPECT_EQ(data->clanData(), nullptr);
    ASSERT_NE(data->customParams, nullptr);
    // Decoded from the id alone, so equal looks mean that the choice follows the id and ignores
    // the bad keys.
    const auto again = Decode(R"({"id": "u42"})");
    EXPECT_EQ(data->avatar(), again->avatar());
    EXPECT_EQ(data->profileBackground(), again->profileBackground());
    EXPECT_EQ(data->profileAnimation(), again->profileAnimation());
    EXPECT_EQ(data->smilesPack(), again->smilesPack());
    EXPECT_EQ(again->smilesPack(), SmilesPackInfoUtils::GetPackById("u42"));
}

TEST_F(RidePlayerDataTest, CloneSharesTheLookAndDropsTheIdentity) {
    const auto source = Decode(R"({"id": "u42", "name": "Rider", "country": "FR", "rating": 1250,
        "bikeData": {}, "riderData": {}, "clanData": {"id": "c7"}})");
    const auto clone = RidePlayerDataUtils::CloneRidePlayerData(*source);
    EXPECT_EQ(clone->name(), "Rider");
    EXPECT_EQ(clone->avatar(), source->avatar());
    // Pointers are compared: the clone shares the bike and rider objects, so a change made through
    // one record is seen through the other.
    EXPECT_EQ(clone->bikeData(), source->bikeData());
    EXPECT_EQ(clone->riderData(), source->riderData());
    EXPECT_EQ(clone->id(), "");
    EXPECT_FALSE(clone->country());
    EXPECT_EQ(clone->rating(), 0);
    EXPECT_EQ(clone->clanData(), nullptr);
}

TEST_F(RidePlayerDataTest, GeneratedRacersHaveARandomNameAndTheDefaultCountry) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Profile");
    // Inactive until defaultCountry is set, so the component wakes with it in place.
    node.SetActive(false);
    Profile& profile = node.AddComponent<Profile>();
    profile.defaultCountry = Corvel::DB::DBList::GetItem<CountryInfo>("World");
    node.SetActive(true);
    // Names are random, so many are drawn to test the length bounds of 5 and 29.
    for (int i = 0; i < 50; ++i) {
        const auto data = RidePlayerDataUtils::GeneratePlayerData();
        const size_t length = data->name().size();
        EXPECT_GE(length, 5u);
        EXPECT_LE(length, 29u);
        for (const char c : data->name()) {
            // The cast gives the byte's value from 0 to 255 whether plain char is signed or not,
            // so both bounds are tested on the same scale.
            EXPECT_GE(static_cast<unsigned char>(c), 32u);
            EXPECT_LE(static_cast<unsigned char>(c), 127u);
        }
        EXPECT_EQ(Name(data->country()), "World");
        EXPECT_EQ(data->id(), "");
        EXPECT_EQ(data->customParams, nullptr);
    }
    Profile::Reset();
}

// The local player's record from the profile modules: the profile's look, rating and
// country, and the current bike. What the social code gives later stays empty.
TEST_F(RidePlayerDataTest, TheLocalRecordTakesTheProfilesLookAndCurrentBike) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Profile");
    node.SetActive(false);
    Profile& profile = node.AddComponent<Profile>();
    // World here and FR in the server data, so the later check shows that the profile's own
    // country wins over the default.
    profile.defaultCountry = Corvel::DB::DBList::GetItem<CountryInfo>("World");
    node.SetActive(true);
    profile.PostInitialize();
    const auto server = std::make_shared<ServerProfileData>(
        Hash::FromString(R"({"userName": "Me", "countryCode": "FR", "globalRating": 990,
            "userBackground": "B2", "userAnimation": "N1", "userSmiles": "S2"})"),
        "u7");
    profile.Reload(ProfileReloadData(server));
    ProfileBike& bikes = Engine::SceneNode::Create("Bikes").AddComponent<ProfileBike>();
    bikes.currentBikeData = std::make_shared<BikeData>();

    const auto data = RidePlayerDataUtils::ToRidePlayerData();
    EXPECT_EQ(data->name(), "Me");
    EXPECT_EQ(Name(data->country()), "FR");
    EXPECT_EQ(data->rating(), 990);
    // The server data names no avatar, so the pick follows its id, u7, the second constructor
    // argument.
    EXPECT_EQ(data->avatar(), AvatarInfoUtils::GetAvatarById("u7"));
    EXPECT_EQ(Name(data->profileBackground()), "B2");
    EXPECT_EQ(Name(data->profileAnimation()), "N1");
    EXPECT_EQ(Name(data->smilesPack()), "S2");
    // The same object as the current bike, not a copy.
    EXPECT_EQ(data->bikeData(), bikes.currentBikeData);
    EXPECT_EQ(data->customParams, nullptr);
    EXPECT_EQ(data->avatarUrl(), "");
    EXPECT_EQ(data->clanData(), nullptr);

    // The current clan goes with the local racer.
    Clans& clans = Engine::SceneNode::Create("Clans").AddComponent<Clans>();
    clans.SetCurrentClan(Hash::FromString(R"({"clanData": {"_id": "c1", "clanName": "Mud"}})"));
    // The clan is read when the record is built, so a new record is needed after it is set.
    const auto withClan = RidePlayerDataUtils::ToRidePlayerData();
    ASSERT_NE(withClan->clanData(), nullptr);
    EXPECT_EQ(withClan->clanData()->name(), "Mud");
    Clans::ResetEvents();
    Profile::Reset();
}

TEST_F(RidePlayerDataTest, KindTestsAndTheRideId) {
    struct Case {
        RidePlayerType type;
        bool local, other, bot, ghost;
    };
    // Each row has exactly one true flag, so a kind that answered to two checks would fail.
    for (const Case& c : {Case{RidePlayerType::LocalPlayer, true, false, false, false},
                          Case{RidePlayerType::OtherPlayer, false, true, false, false},
                          Case{RidePlayerType::Bot, false, false, true, false},
                          Case{RidePlayerType::Ghost, false, false, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        RaceTests::TestRidePlayer racer("r", c.type);
        racer.state.playerRideId = 4;
        EXPECT_EQ(RidePlayerUtils::IsLocalPlayer(racer), c.local);
        EXPECT_EQ(RidePlayerUtils::IsOtherPlayer(racer), c.other);
        EXPECT_EQ(RidePlayerUtils::IsBot(racer), c.bot);
        EXPECT_EQ(RidePlayerUtils::IsGhost(racer), c.ghost);
        EXPECT_EQ(RidePlayerUtils::GetPlayerRideId(racer), 4);
    }
}

TEST(RideCustomParams, KeepsTheObjectAndReadsSectionsThatAreObjects) {
    const auto json = Hash::FromString(R"({"respawn": {"policies": [{"type": "BehindLeader"}]}, "flat": 3,
        "list": [{"a": 1}]})");
    RideCustomParams params;
    // Asked before any Decode, when there is no data yet, and it still answers null.
    EXPECT_EQ(params.GetParams("respawn"), nullptr);
    params.Decode(json);
    // An object already held by a shared pointer is kept by reference, with no copy.
    EXPECT_EQ(params.data.get(), json.get());
    const auto respawn = params.GetParams("respawn");
    ASSERT_NE(respawn, nullptr);
    EXPECT_NE(respawn->Get("policies"), nullptr);
    EXPECT_EQ(params.GetParams("missing"), nullptr);
    EXPECT_EQ(params.GetParams("flat"), nullptr);
    // An array isn't a section, even with an object inside it.
    EXPECT_EQ(params.GetParams("list"), nullptr);
    // An object not held by a shared pointer is copied, never borrowed.
    RidePlayerCustomParams copied;
    {
        // The local hash dies at the end of this block, before the reads below, so a kept pointer
        // to it would dangle.
        Hash local = *json;
        copied.Decode(local);
    }
    ASSERT_NE(copied.data, nullptr);
    EXPECT_NE(copied.GetParams("respawn"), nullptr);
}

}  // namespace RidePlayerDataTests
