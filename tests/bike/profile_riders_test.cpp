/*
 * Follows suit and style choices from the profile into ProfileRiders, through local edits, and out
 * again as a save command. A suit entry keeps the profile's style beside the current one, and both
 * HasChanges() and SaveSuits() work from the difference. A reload with reset copies the profile
 * over the edits, while one without it moves the profile side alone. The second fixture adds a
 * server that records commands; as saving changes nothing locally, its tests play the server's
 * answer back with a reload of their own.
 */
#include "bike/rider/profile_riders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/rider_test_support.h"
#include "core/json/hash.h"
#include "core/json/json_utils.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"

namespace ProfileRidersTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Engine::Ref;

// Suits A (index 1, styles A1, A2) and B (index 2, styles B1, B2), and a disabled suit.
class ProfileRidersTest : public BikeTests::RiderItemsTest {
protected:
    void SetUp() override {
        RiderItemsTest::SetUp();
        // The event is static. Tests add handlers that capture locals and do not remove them, so
        // it is cleared here and in TearDown().
        ProfileRiders::riderChanged.Clear();
        AddRider("R");
        // B is added before A, so the order the tests see comes from the index and not from
        // insertion. Off has index 0 and would come first if disabled suits were let in.
        AddSuit("B", 2, "R");
        AddSuit("A", 1, "R");
        AddSuit("Off", 0, "R", false);
        AddStyle("A1", 0, "A");
        AddStyle("A2", 1, "A");
        AddStyle("B1", 0, "B");
        AddStyle("B2", 1, "B");
        AddItems();
        Load();
        riders = &Engine::SceneNode::Create("Riders").AddComponent<ProfileRiders>();
    }
    void TearDown() override {
        ProfileRiders::riderChanged.Clear();
        RiderItemsTest::TearDown();
    }

    // Runs before Load(), so a derived fixture can add items that are loaded together with the
    // suits.
    virtual void AddItems() {}
    ServerProfileData Profile(const char* json) {
        return ServerProfileData(Corvel::Json::Hash::FromString(json), "p1");
    }
    static Ref<RiderSuitInfo> Suit(const char* name) { return DBList::GetItem<RiderSuitInfo>(name); }
    static Ref<RiderSuitStyleInfo> Style(const char* name) { return DBList::GetItem<RiderSuitStyleInfo>(name); }
    std::string CurrentStyle(const char* suit) const {
        const auto style = riders->GetSuitStyle(Suit(suit).get());
        return style ? style->name() : "<none>";
    }
    std::string ProfileStyle(const char* suit) const {
        // The suit must have an entry, so this works for A and B but not for Off.
        const auto style = riders->GetSuitEntry(Suit(suit).get())->profileStyleInfo();
        return style ? style->name() : "<none>";
    }

    ProfileRiders* riders = nullptr;
};

TEST_F(ProfileRidersTest, EntriesFollowTheEnabledSuitsByIndex) {
    std::vector<std::string> names;
    for (const auto& [key, entry] : riders->suits()) names.push_back(entry->info->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(riders->GetSuitEntry(Suit("Off").get()), nullptr);
    EXPECT_EQ(riders->GetSuitEntry(nullptr), nullptr);
    EXPECT_EQ(ProfileRiders::defaultRider()->name(), "R");
}

TEST_F(ProfileRidersTest, AProfileWithoutRiderDataGetsAnEmptyOneAndTheDefaultLook) {
    const ServerProfileData profile = Profile(R"({"level": 3})");
    // The reload writes into the profile it is given, even through a const reference. The profile
    // is kept in a variable here so that the added key can be checked.
    riders->Reload(true, profile);
    EXPECT_FALSE(riders->riderSuit());
    ASSERT_NE(profile.data().Get("currentRiderData"), nullptr);
    EXPECT_EQ(profile.data().ToString(), R"({"level":3,"currentRiderData":{}})");
    EXPECT_EQ(riders->currentRiderData(), nullptr);
    EXPECT_FALSE(riders->HasChanges());
    // No current suit: the first enabled suit by name, with its default style.
    const auto look = riders->CreateRiderData();
    EXPECT_EQ(look->suitInfo()->name(), "A");
    EXPECT_EQ(look->styleInfo()->name(), "A1");
    // Every suit still has its default style.
    EXPECT_EQ(CurrentStyle("A"), "A1");
    EXPECT_EQ(CurrentStyle("B"), "B1");
}

TEST_F(ProfileRidersTest, AStyleOfAnotherSuitGivesWayToTheSuitsDefault) {
    riders->Reload(true, Profile(R"({"currentRiderData": {"suit": "B"}, "B@style": "A2", "A@style": "A2",
                                     "B@stylesMask": 5})"));
    // A2 belongs to suit A, so B falls back to B1 on both the profile side and the current side,
    // with a single warning for the two.
    EXPECT_EQ(riders->riderSuit()->name(), "B");
    EXPECT_EQ(ProfileStyle("B"), "B1");
    EXPECT_EQ(CurrentStyle("B"), "B1");
    EXPECT_EQ(CurrentStyle("A"), "A2");
    EXPECT_EQ(Count(Engine::LogType::Warning, "Incorrect style"), 1);
    EXPECT_EQ(riders->GetSuitEntry(Suit("B").get())->stylesMask(), 5);
    // A suit without a stylesMask key reads as 0, while B's 5 is taken as it stands.
    EXPECT_EQ(riders->GetSuitEntry(Suit("A").get())->stylesMask(), 0);
    const auto current = riders->currentRiderData();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->suitInfo()->name(), "B");
    EXPECT_EQ(current->styleInfo()->name(), "B1");
    // The fallback is applied to both sides, so it does not count as an edit that needs saving.
    EXPECT_FALSE(riders->HasChanges());
}

TEST_F(ProfileRidersTest, AReloadWithoutResetKeepsTheEditedChoicesAndAResetDropsThem) {
    int32_t changed = 0;
    ProfileRiders::riderChanged.Add([&changed] { ++changed; });
    riders->Reload(true, Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A1", "B@style": "B1"})"));
    // A reload does not raise riderChanged, not even with reset; the setters do.
    EXPECT_EQ(changed, 0);

    riders->set_riderSuit(Suit("B"));
    // Setting the suit it already has raises nothing, so the count stays at 1.
    riders->set_riderSuit(Suit("B"));
    EXPECT_EQ(changed, 1);
    riders->SetSuitStyle(Suit("B").get(), Style("B2"));
    // Styles differ from suits here: setting the same style again still raises the event, which
    // takes the count from 1 to 3.
    riders->SetSuitStyle(Suit("B").get(), Style("B2"));
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(riders->GetSuitEntry(Suit("B").get())->hasChanges());
    EXPECT_EQ(riders->currentRiderData()->styleInfo()->name(), "B2");
    const auto made = riders->CreateRiderData();
    EXPECT_EQ(made->suitInfo()->name(), "B");
    EXPECT_EQ(made->styleInfo()->name(), "B2");
    // CreateRiderData() builds a separate object with the same look and does not hand out the
    // current one.
    EXPECT_NE(made, riders->currentRiderData());
    EXPECT_TRUE(riders->HasChanges());

    // Without reset: the profile's values move, the edits stay.
    riders->Reload(false, Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A2", "B@style": "B1"})"));
    EXPECT_EQ(riders->riderSuit()->name(), "B");
    // A was never edited, but its current style stays A1 while the profile moves to A2. From here
    // on A differs from the profile as well, not just B.
    EXPECT_EQ(CurrentStyle("A"), "A1");
    EXPECT_EQ(ProfileStyle("A"), "A2");
    EXPECT_EQ(CurrentStyle("B"), "B2");
    EXPECT_TRUE(riders->HasChanges());

    // With reset: everything is the profile's again.
    riders->Reload(true, Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A2", "B@style": "B1"})"));
    EXPECT_EQ(riders->riderSuit()->name(), "A");
    EXPECT_EQ(CurrentStyle("A"), "A2");
    EXPECT_EQ(CurrentStyle("B"), "B1");
    EXPECT_FALSE(riders->HasChanges());
    EXPECT_EQ(changed, 3);
}

TEST_F(ProfileRidersTest, ASuitWithoutEntryIsNoCurrentLook) {
    riders->Reload(true, Profile(R"({"currentRiderData": {"suit": "Off"}})"));
    // The profile's suit is kept even though it is disabled. It has no entry, so there is no
    // current look, and a look made without naming a suit falls back to A.
    EXPECT_EQ(riders->riderSuit()->name(), "Off");
    EXPECT_EQ(riders->currentRiderData(), nullptr);
    EXPECT_EQ(riders->CreateRiderData()->suitInfo()->name(), "A");
    // A suit that is asked for by name is used as it is. Off has no styles, so the style stays
    // null.
    const auto forOff = riders->CreateRiderData(Suit("Off").get());
    EXPECT_EQ(forOff->suitInfo()->name(), "Off");
    EXPECT_FALSE(forOff->styleInfo());
}

TEST_F(ProfileRidersTest, SaveWritesTheCurrentStyleName) {
    riders->Reload(true, Profile(R"({"A@style": "A2"})"));
    auto local = std::make_shared<Corvel::Json::Hash>();
    // Save() adds the key of its own suit to the hash it is given; B does not appear.
    riders->GetSuitEntry(Suit("A").get())->Save(local);
    EXPECT_EQ(local->ToString(), R"({"A@style":"A2"})");
}

// A server that records what it is handed and answers at once.
class RecordingServer : public GameServer {
public:
    bool connected() const override { return true; }
    // The command is recorded first and finished inside this call, so the reply has been handled
    // by the time SaveSuits() returns. Sent commands stay readable through the shared pointers.
    void StartCommand(const Corvel::Server::ServerCommandPtr& command) override {
        sent.push_back(command);
        FinishCommand(command, Corvel::Json::Hash::FromString(R"({"result": true})"));
    }
    std::vector<Corvel::Server::ServerCommandPtr> sent;
};

class ProfileRidersSaveTest : public ProfileRidersTest {
protected:
    void SetUp() override {
        GameServer::Reset();
        ProfileRidersTest::SetUp();
        server = &Engine::SceneNode::Create("Server").AddComponent<RecordingServer>();
        // Looked up after the base SetUp(), which has called AddItems() and Load() by then.
        riders->equipCommand = DBList::GetItem<GameServerCommandInfo>("EquipRider");
    }
    void TearDown() override {
        GameServer::Reset();
        ProfileRidersTest::TearDown();
    }
    void AddItems() override {
        AddItem("Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt", "EquipRider", R"({"commandName": "equipRider"})");
    }

    RecordingServer* server = nullptr;
};

TEST_F(ProfileRidersSaveTest, SavingSendsTheCurrentSuitAndTheChangedStylesOnly) {
    riders->Reload(true, Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A1", "B@style": "B1"})"));
    riders->SaveSuits();
    // The current choices equal the profile, so there is nothing to save.
    EXPECT_TRUE(server->sent.empty());

    riders->SetSuitStyle(Suit("B").get(), Style("B2"));
    riders->SaveSuits();
    ASSERT_EQ(server->sent.size(), 1u);
    EXPECT_EQ(server->sent[0]->commandName, "equipRider");
    // The suit sent is the current one, A, even though the changed style belongs to B. A1 is
    // unchanged and is left out.
    EXPECT_EQ(Corvel::Json::JsonUtils::ToString(server->sent[0]->data), R"({"suit":"A","styles":["B2"]})");
    // Nothing changes locally: the server's profile change comes back through a reload.
    EXPECT_TRUE(riders->HasChanges());
    EXPECT_EQ(ProfileStyle("B"), "B1");

    // A changed suit alone sends no styles.
    riders->Reload(true, Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A1", "B@style": "B2"})"));
    // The reload has brought B2 into the profile, so the edit is no longer a difference. The save
    // sends nothing and the count stays at 1.
    riders->SaveSuits();
    EXPECT_EQ(server->sent.size(), 1u);
    riders->set_riderSuit(Suit("B"));
    riders->SaveSuits();
    ASSERT_EQ(server->sent.size(), 2u);
    // The styles key is still sent, as an empty list.
    EXPECT_EQ(Corvel::Json::JsonUtils::ToString(server->sent[1]->data), R"({"suit":"B","styles":[]})");
}

TEST_F(ProfileRidersSaveTest, WithoutACurrentSuitEntryNothingIsSent) {
    riders->Reload(true, Profile(R"({"currentRiderData": {"suit": "Off"}})"));
    riders->set_riderSuit(Suit("A"));
    // Clears the current suit. With the style edit below there is something to save but no suit to
    // send it with, so each of the two saves warns and sends nothing.
    riders->set_riderSuit({});
    riders->SetSuitStyle(Suit("A").get(), Style("A2"));
    riders->SaveSuits();
    riders->SaveSuits();
    EXPECT_TRUE(server->sent.empty());
    EXPECT_EQ(Count(Engine::LogType::Warning, "No current suit to save"), 2);
}

}  // namespace ProfileRidersTests
