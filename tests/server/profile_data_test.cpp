#include "server/profile_data.h"

#include <gtest/gtest.h>

#include "core/json/hash.h"
#include "engine/core/test_player.h"
#include "utility/reflection/corvel_types.h"

namespace ProfileDataTests {

using Corvel::Brolt::ProfileReloadData;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;

TEST(ServerProfileDataTest, GettersDefaultOnMissingOrWrongKindAndChangesReplaceWholeValues) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    ServerProfileData profile(Hash::FromString(R"({"n": 3, "s": "x", "b": true, "nested": {"a": 1, "b": 2},
                                                 "Bike@level": 7, "wrong": "7"})"),
                              "id-1");
    EXPECT_EQ(profile.id(), "id-1");
    EXPECT_EQ(ServerProfileData::GetKey("Bike", "level"), "Bike@level");
    EXPECT_EQ(profile.GetInt32(ServerProfileData::GetKey("Bike", "level")), 7);
    EXPECT_EQ(profile.GetInt32("missing", 9), 9);
    EXPECT_EQ(profile.GetString("s"), "x");
    EXPECT_TRUE(profile.GetBool("b"));
    EXPECT_FALSE(profile.GetBool("s", false));
    EXPECT_EQ(profile.GetSingle("missing", 1.5f), 1.5f);

    profile.SetChanges(*Hash::FromString(R"({"nested": {"c": 3}, "n": 4, "new": "y"})"));
    EXPECT_EQ(profile.data().ToString(),
              R"({"n":4,"s":"x","b":true,"nested":{"c":3},"Bike@level":7,"wrong":"7","new":"y"})");

    // An empty profile before any login.
    ServerProfileData empty;
    EXPECT_EQ(empty.id(), "");
    EXPECT_EQ(empty.data().Count(), 0);

    ProfileReloadData reload(std::make_shared<const ServerProfileData>(std::move(profile)));
    reload.reset = true;
    reload.customChangesList.push_back(Hash::FromString(R"({"a": 1})"));
    reload.profileChangesList.push_back(Hash::FromString(R"({"b": 1})"));
    reload.Clear();
    EXPECT_TRUE(reload.reset);
    EXPECT_TRUE(reload.customChangesList.empty());
    EXPECT_TRUE(reload.profileChangesList.empty());
    EXPECT_EQ(reload.profileData().id(), "id-1");
}

}  // namespace ProfileDataTests
