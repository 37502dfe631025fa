/*
 * Decodes JSON records into user and clan objects and checks what full, missing, wrongly typed and
 * repeated fields turn into. The fixture writes a small item database first, because countries,
 * looks and clan logos arrive as names and are resolved to items. The last test passes login
 * results to the Clans component and follows its static events, so these are reset both before and
 * after each test.
 */
#include "social/users/user_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/bike_data.h"
#include "bike/rider/rider_data.h"
#include "core/json/hash.h"
#include "race/ride_player_data.h"
#include "race/smile_pack_info.h"
#include "server/country_info.h"
#include "server/profile_cosmetics.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_data_details.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"
#include "social/users/user_data_details.h"
#include "support/item_data_test.h"

namespace UserDataTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

// Gives a null item a printable name, so a failed lookup shows up as a mismatch instead of a
// crash.
std::string Name(const Engine::Ref<Corvel::DB::IDBItem>& item) { return item ? item->name() : "(none)"; }

// Free looks of every kind (so the defaults picked from an id vary), the countries XX and
// FR and one clan logo.
class UserDataTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // The cosmetics picker and the clan events are static and outlive a test, so both are
        // reset here and again in TearDown.
        ProfileCosmeticsPick::Reset();
        Clans::ResetEvents();
        std::string loader = "[";
        // Writes one item file and its loader entry: "XX" is stored at Items/XX with the guid gXX.
        // The comma is left out while the loader text holds only its opening bracket.
        const auto add = [&](const char* type, const std::string& name, const std::string& fields) {
            WriteItem("Items/" + name, type, name, fields);
            loader += std::string(loader.size() > 1 ? ", " : "") + R"({"name": ")" + name + R"(", "path": "Items/)" +
                      name + R"(", "guid": "g)" + name + R"("})";
        };
        TestSupport::AddProfileLookItems(add);
        add("Corvel.Brolt.CountryInfo,Corvel.Brolt", "XX", "{}");
        add("Corvel.Brolt.CountryInfo,Corvel.Brolt", "FR", "{}");
        add("Corvel.Brolt.ClanLogoInfo,Corvel.Brolt", "Logo1", "{}");
        // Written last, since the loader must list every item added above.
        WriteLoader(loader + "]");
    }
    void TearDown() override {
        Clans::ResetEvents();
        ProfileCosmeticsPick::Reset();
        ItemDataTest::TearDown();
    }

    // Parses the text and decodes it into an object that a shared_ptr already owns. The clan
    // members test relies on this when it compares a member's clanData() with the returned
    // pointer.
    template <typename T>
    static std::shared_ptr<T> Decode(std::string_view text) {
        auto data = std::make_shared<T>();
        data->Decode(Hash::FromString(text));
        return data;
    }
};

TEST_F(UserDataTest, AnEmptyRecordGivesTheDefaultsAndTheRacersAvatar) {
    const auto user = Decode<UserData>("{}");
    EXPECT_EQ(user->id(), "");
    EXPECT_EQ(user->name(), "");
    EXPECT_EQ(user->avatarUrl(), "");
    EXPECT_EQ(Name(user->country()), "XX");
    EXPECT_EQ(user->rating(), 0);
    EXPECT_EQ(user->clanId, "");
    ASSERT_NE(user->avatar(), nullptr);
    // Without an id, a user and a racer must end up with the same default avatar. The null check
    // before this keeps two missing avatars from passing as equal.
    EXPECT_EQ(user->avatar(), Decode<RidePlayerData>("{}")->avatar());

    // With only an id present, nested records stay null instead of becoming empty objects, while
    // the looks are still filled in from the id.
    const auto details = Decode<UserDataDetails>(R"({"id": "u2"})");
    EXPECT_EQ(details->bikeData(), nullptr);
    EXPECT_EQ(details->riderData(), nullptr);
    EXPECT_EQ(details->clanData(), nullptr);
    EXPECT_EQ(details->avatar(), AvatarInfoUtils::GetAvatarById("u2"));
    // The expected looks come from the same helpers, given an empty record and the same id, so the
    // test does not depend on which item is picked for "u2".
    const auto looks = Hash::FromString("{}");
    EXPECT_EQ(details->profileBackground(), ProfileBackgroundInfoUtils::GetBackgroundOrDefault(looks, "u2"));
    EXPECT_EQ(details->profileAnimation(), ProfileAnimationInfoUtils::GetAnimationOrDefault(looks, "u2"));
    EXPECT_EQ(details->smilesPack(), SmilesPackInfoUtils::GetSmilesPackOrDefault(looks, "u2"));
    ASSERT_NE(details->smilesPack(), nullptr);
}

TEST_F(UserDataTest, AFullRecordFillsEveryFieldAndWrongTypesGiveDefaults) {
    // riderData is an empty object on purpose: it still gives a rider, so null means that the
    // record was absent or not an object.
    const auto user = Decode<UserDataDetails>(R"({"id": "u7", "name": "Mia", "avatarUrl": "https://pics.example/a.png",
        "country": "FR", "rating": 1234, "clanId": "c1", "bikeData": {"parts": [{"id": "no type"}]},
        "riderData": {}, "userBackground": "B3", "userAnimation": "N2", "userSmiles": "S1",
        "clanData": {"_id": "c1", "clanName": "Mud"}})");
    EXPECT_EQ(user->id(), "u7");
    EXPECT_EQ(user->name(), "Mia");
    EXPECT_EQ(user->avatarUrl(), "https://pics.example/a.png");
    EXPECT_EQ(Name(user->country()), "FR");
    EXPECT_EQ(user->rating(), 1234);
    EXPECT_EQ(user->clanId, "c1");
    EXPECT_EQ(user->avatar(), AvatarInfoUtils::GetAvatarById("u7"));
    EXPECT_EQ(Name(user->profileBackground()), "B3");
    EXPECT_EQ(Name(user->profileAnimation()), "N2");
    EXPECT_EQ(Name(user->smilesPack()), "S1");
    ASSERT_NE(user->riderData(), nullptr);
    ASSERT_NE(user->clanData(), nullptr);
    EXPECT_EQ(user->clanData()->name(), "Mud");
    // The received bike is repaired: a part without a type is dropped.
    ASSERT_NE(user->bikeData(), nullptr);
    EXPECT_TRUE(user->bikeData()->parts.empty());

    // Each field apart from the id has the wrong JSON type. "S1" names a real item, but inside an
    // array it is not accepted and the default for "u8" is used.
    const auto wrong = Decode<UserDataDetails>(R"({"id": "u8", "country": 5, "rating": "high",
        "bikeData": 3, "riderData": "plain", "clanData": [1], "userSmiles": ["S1"]})");
    EXPECT_EQ(Name(wrong->country()), "XX");
    EXPECT_EQ(wrong->rating(), 0);
    EXPECT_EQ(wrong->bikeData(), nullptr);
    EXPECT_EQ(wrong->riderData(), nullptr);
    EXPECT_EQ(wrong->clanData(), nullptr);
    EXPECT_EQ(wrong->smilesPack(), SmilesPackInfoUtils::GetSmilesPackOrDefault(Hash::FromString("{}"), "u8"));
}

TEST_F(UserDataTest, ClanRecordsReadTheirOwnKeys) {
    // An empty clan record has no logo at all, while its country still falls back to the item XX.
    const auto empty = Decode<ClanData>("{}");
    EXPECT_EQ(empty->id(), "");
    EXPECT_EQ(empty->name(), "");
    EXPECT_EQ(empty->logo(), nullptr);
    EXPECT_EQ(Name(empty->country()), "XX");
    EXPECT_EQ(empty->memberCount() + empty->maxMemberCount() + empty->ratingRestriction() + empty->rating() +
                  empty->level() + empty->exp() + empty->nextLevelExp(),
              0);
    EXPECT_FALSE(empty->privateMode());
    EXPECT_EQ(empty->description(), "");

    // The plain "id" and "name" keys are decoys: user records use them, but a clan is read from
    // "_id" and "clanName".
    const auto full = Decode<ClanData>(R"({"_id": "c1", "clanName": "Mud", "clanLogo": "Logo1", "memberCount": 3,
        "maxMemberCount": 30, "clanCountry": "FR", "userRatingRestriction": 500, "clanDescription": "Fast",
        "privateMode": true, "rating": 2100, "currentLevel": 4, "currentExp": 70, "nextLevelExp": 100,
        "id": "not the id", "name": "not the name"})");
    EXPECT_EQ(full->id(), "c1");
    EXPECT_EQ(full->name(), "Mud");
    EXPECT_EQ(Name(full->logo()), "Logo1");
    EXPECT_EQ(full->memberCount(), 3);
    EXPECT_EQ(full->maxMemberCount(), 30);
    EXPECT_EQ(Name(full->country()), "FR");
    EXPECT_EQ(full->ratingRestriction(), 500);
    EXPECT_EQ(full->description(), "Fast");
    EXPECT_TRUE(full->privateMode());
    EXPECT_EQ(full->rating(), 2100);
    EXPECT_EQ(full->level(), 4);
    EXPECT_EQ(full->exp(), 70);
    EXPECT_EQ(full->nextLevelExp(), 100);

    // A logo name that matches no item gives null, with no default logo. The level 2.5 is not cut
    // down to 2 but rejected, which leaves 0.
    const auto wrong = Decode<ClanData>(R"({"clanLogo": "NoSuchLogo", "clanCountry": 7, "memberCount": "many",
        "currentLevel": 2.5})");
    EXPECT_EQ(wrong->logo(), nullptr);
    EXPECT_EQ(Name(wrong->country()), "XX");
    EXPECT_EQ(wrong->memberCount(), 0);
    EXPECT_EQ(wrong->level(), 0);
}

TEST_F(UserDataTest, ClanMembersAreOnePerIdAndSetTheCount) {
    // The second "a" replaces the first and takes its place at the end, so the order is b, a. The
    // entry 7 is not an object and is skipped. The two members left override the memberCount of
    // 40.
    const auto clan = Decode<ClanDataDetails>(R"({"_id": "c1", "memberCount": 40, "members": [
        {"id": "a", "name": "First", "role": 10}, {"id": "b"}, {"id": "a", "name": "Again", "role": 5}, 7]})");
    ASSERT_EQ(clan->members().size(), 2u);
    EXPECT_EQ(clan->memberCount(), 2);
    const auto& b = clan->members()[0];
    const auto& a = clan->members()[1];
    EXPECT_EQ(b->id(), "b");
    // This member has no role in the record, so Member is the default. The role of "a" comes from
    // its later entry, 5, and not from the earlier 10.
    EXPECT_EQ(b->role(), ClanMemberRoleCode::Member);
    EXPECT_EQ(a->id(), "a");
    EXPECT_EQ(a->role(), ClanMemberRoleCode::Moderator);
    ASSERT_NE(a->userData(), nullptr);
    EXPECT_EQ(a->userData()->name(), "Again");
    EXPECT_EQ(a->clanData(), clan);

    // The count follows the list after decoding too: removing "b" takes it from 2 to 1, and adding
    // "c" brings it back to 2.
    clan->RemoveUser("b");
    EXPECT_EQ(clan->memberCount(), 1);
    clan->AddUser(std::string("c"));
    EXPECT_EQ(clan->memberCount(), 2);

    // A role number outside the named ones is kept as it is, not replaced by the default.
    const auto unlisted = Decode<ClanDataDetails>(R"({"members": [{"id": "x", "role": 7}]})");
    EXPECT_EQ(static_cast<int32_t>(unlisted->members()[0]->role()), 7);
    // Without a members list there is nothing to count, so the number in the record stands.
    EXPECT_EQ(Decode<ClanDataDetails>(R"({"memberCount": 40})")->memberCount(), 40);
}

TEST_F(UserDataTest, TheCurrentClanIsSetFromTheLoginResult) {
    Clans& clans = Engine::SceneNode::Create("Clans").AddComponent<Clans>();
    std::vector<std::string> events;
    // Tells null data, noted as "reload none", from a clan record without an id, noted as "reload
    // {}". Both handlers refer to a local list, and TearDown removes them before another test can
    // raise the events.
    Clans::reloadClandData.Add([&](const Corvel::Json::JsonObjectPtr& data) {
        const Engine::Any* id = data ? data->Get("_id") : nullptr;
        events.push_back(!data ? "reload none" : id ? "reload " + id->ToString() : "reload {}");
    });
    Clans::currentClanChanged.Add([&] { events.push_back("changed"); });

    clans.LoadLoginResult(*Hash::FromString(R"({"clanData": {"_id": "c1", "members": [{"id": "a"}]}})"));
    // The order matters: the reload with the new data comes before the change notice.
    EXPECT_EQ(events, (std::vector<std::string>{"reload c1", "changed"}));
    ASSERT_TRUE(clans.hasCurrentClan());
    EXPECT_EQ(clans.currentClanData()->id(), "c1");
    EXPECT_EQ(clans.currentClanData()->members().size(), 1u);
    // These are separate objects that share only an id with the current clan or differ in it, so
    // the check must compare ids and not addresses.
    ClanData same;
    same.id_ = "c1";
    ClanData other;
    other.id_ = "c2";
    EXPECT_TRUE(ClanDataUtils::IsLocalClan(&same));
    EXPECT_FALSE(ClanDataUtils::IsLocalClan(&other));

    events.clear();
    // A login result without clanData clears the current clan, and both events are still raised,
    // the reload with null data.
    clans.LoadLoginResult(*Hash::FromString("{}"));
    EXPECT_EQ(events, (std::vector<std::string>{"reload none", "changed"}));
    EXPECT_FALSE(clans.hasCurrentClan());
    EXPECT_FALSE(ClanDataUtils::IsLocalClan(&same));

    // A current clan without an id is no one's.
    clans.SetCurrentClan(Hash::FromString(R"({"clanData": {}})"));
    ASSERT_TRUE(clans.hasCurrentClan());
    // Both ids are empty here, so a bare comparison would find them equal; an empty id must be
    // ruled out separately.
    ClanData unnamed;
    EXPECT_FALSE(ClanDataUtils::IsLocalClan(&unnamed));
}

}  // namespace UserDataTests
