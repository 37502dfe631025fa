/*
 * Checks what a ProfileBike sends to the game server when parts are equipped, upgraded or
 * disassembled, and what it does with the replies. The fixture loads the command items, hangs the
 * module under an AppModules node and feeds it a login result, then a reset reload, so a test
 * starts with three owned parts and a bike made of f1 and w1. Tests read the traffic back through
 * Sent() and pick replies with Answer(), which has to come before the operation it is meant for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "bike/profile_bike.h"
#include "bike/support/bike_fixture.h"
#include "core/json/hash.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/support/scripted_game_server.h"

namespace ProfileBikeCommandsTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// The commands go through a scripted server; their replies change nothing locally.
class ProfileBikeCommandsTest : public BikeTests::BikeTest {
protected:
    // Order matters here: items are declared before Load() and fetched with Get() after it, and
    // the AppModules node exists before the bike's node is parented to it. The static server and
    // module state is reset here and again in TearDown(), so nothing carries over between tests.
    void SetUp() override {
        BikeTest::SetUp();
        GameServer::Reset();
        AppModules::Reset();
        constexpr const char* kCommand = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
        Item(kCommand, "Equip", R"({"commandName": "equip"})");
        Item(kCommand, "Upgrade", R"({"commandName": "upgrade"})");
        Item(kCommand, "Disassemble", R"({"commandName": "disassemble"})");
        Item(kCommand, "DisassembleMany", R"({"commandName": "disassembleMany"})");
        Load();
        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("ProfileBike");
        node.transform().SetParent(&root.transform());
        bike_ = &node.AddComponent<ProfileBike>();
        bike_->equipBikePartCommand = Get<GameServerCommandInfo>("Equip");
        bike_->upgradeBikePartCommand = Get<GameServerCommandInfo>("Upgrade");
        bike_->disassembleBikePartCommand = Get<GameServerCommandInfo>("Disassemble");
        bike_->disassembleBikePartsCommand = Get<GameServerCommandInfo>("DisassembleMany");
        // The event is static and the handler captures this, so TearDown() has to remove it before
        // the fixture goes away.
        removed_ = ProfileBike::partsRemoved.Add([this] { ++partsRemoved_; });

        // The login result brings the owned parts, and the reload then looks up the record's ids
        // among them, so the login must come first.
        bike_->LoadLoginResult(*Hash::FromString(Login()));
        ProfileReloadData reload(std::make_shared<ServerProfileData>(
            Hash::FromString(R"({"currentBikeData": {"Frame": "f1", "Wheel": "w1"}})"), "player"));
        // With reset set, the current bike is taken from the record too, so both bikes start
        // equal.
        reload.reset = true;
        bike_->Reload(reload);
    }
    void TearDown() override {
        ProfileBike::partsRemoved.Remove(removed_);
        GameServer::Reset();
        AppModules::Reset();
        BikeTest::TearDown();
    }
    static std::string Login() {
        return R"({"bikeParts": [)" + PartJson("f1", "Frame", {10}) + "," + PartJson("w1", "Wheel", {5}) + "," +
               PartJson("f2", "Frame", {30}) + "]}";
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> sent;
        for (const auto& command : server_->sent()) {
            // Works on a copy, so the recorded command keeps its messageGuid. Without that key the
            // text can be compared exactly, for example as equip {"partIds":["f2"]}.
            auto body = std::make_shared<Hash>(*command->data);
            body->Remove("messageGuid");
            sent.push_back(command->commandName + " " + body->ToString());
        }
        return sent;
    }
    void Answer(const std::string& commandName, const std::string& reply) {
        ScriptedGameServer::Script script;
        // The reply text is captured by value because the script runs later, after the caller's
        // string may be gone.
        script.reply = [reply](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(reply); };
        server_->ScriptCommand(commandName, script);
    }

    // Both components belong to their scene nodes; the fixture only borrows the pointers.
    ScriptedGameServer* server_ = nullptr;
    ProfileBike* bike_ = nullptr;
    int32_t partsRemoved_ = 0;
    Engine::Event<>::Handler removed_;
};

TEST_F(ProfileBikeCommandsTest, SaveCurrentBikeSendsExactlyTheDifferingParts) {
    // Both bikes hold f1 and w1 at this point, so there is no difference and no command goes out.
    bike_->SaveCurrentBike();
    EXPECT_TRUE(server_->sent().empty());
    // Only the frame differs now, f2 against f1, so w1 is left out of the partIds.
    bike_->currentBikeData->SetPart(bike_->GetPart("f2"));
    bike_->SaveCurrentBike();
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(equip {"partIds":["f2"]})"}));
    // Nothing changes before the profile sync reports it.
    EXPECT_EQ(bike_->profileBikeData->parts[0], bike_->GetPart("f1"));
    EXPECT_EQ(bike_->currentBikeData->GetPart(Get<BikePartType>("Frame").get()), bike_->GetPart("f2"));
    EXPECT_EQ(bike_->bikeParts().size(), 3u);
}

TEST_F(ProfileBikeCommandsTest, EachOperationSendsItsDataKeys) {
    bike_->UpgradePart(*bike_->GetPart("f1"));
    bike_->DisassemblePart(*bike_->GetPart("w1"));
    bike_->DisassembleParts({bike_->GetPart("f1"), bike_->GetPart("f2")});
    bike_->EquipParts({bike_->GetPart("w1")});
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{R"(upgrade {"partId":"f1"})", R"(disassemble {"partId":"w1"})",
                                        R"(disassembleMany {"partIds":["f1","f2"]})", R"(equip {"partIds":["w1"]})"}));
    EXPECT_EQ(bike_->bikeParts().size(), 3u);
    // The event counts commands, not parts: three ids were sent for disassembly, but in two
    // commands, so the count is 2.
    EXPECT_EQ(partsRemoved_, 2);  // both disassemblies answered true
}

TEST_F(ProfileBikeCommandsTest, DisassemblyReportsATrueResultAndHandsEveryReplyToTheRewards) {
    // Without a rewards module the hand-over does nothing.
    Answer("disassemble", R"({"result": true, "reward": {"rewardItems": [{"type": "Blueprint"}]}})");
    bike_->DisassemblePart(*bike_->GetPart("w1"));
    EXPECT_EQ(partsRemoved_, 1);
    // The rewards module warns about this reward type, so the number of warnings shows whether a
    // reply reached it. The event fires even with no module to take the reward.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Blueprint\""), 0);

    Engine::SceneNode& node = Engine::SceneNode::Create("Rewards");
    // The rewards node goes under the AppModules node, like the bike's own, before the same
    // scripted reply is used again.
    node.transform().SetParent(&AppModules::instance()->sceneNode().transform());
    node.AddComponent<Rewards>();
    bike_->DisassemblePart(*bike_->GetPart("w1"));
    EXPECT_EQ(partsRemoved_, 2);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Blueprint\""), 1);

    // A false result raises no partsRemoved and adds no warning, so the counts stay at 2 and 1.
    Answer("disassembleMany", R"({"result": false, "reward": {"rewardItems": [{"type": "Blueprint"}]}})");
    bike_->DisassembleParts({bike_->GetPart("f1")});
    EXPECT_EQ(partsRemoved_, 2);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Blueprint\""), 1);
}

}  // namespace ProfileBikeCommandsTests

namespace ProfileBikeCommandsTests {

// The server's record names no frame (its part was disassembled): the inventory's stand-in
// frame shows on both bikes, and the next save equips it, as nothing saved it yet.
TEST_F(ProfileBikeCommandsTest, APartStandingInForOneTheRecordLacksIsSavedByTheNextSave) {
    ProfileReloadData reload(
        std::make_shared<ServerProfileData>(Hash::FromString(R"({"currentBikeData": {"Wheel": "w1"}})"), "player"));
    // SetUp() already loaded a full record, so the reset makes the current bike follow this
    // shorter one as well.
    reload.reset = true;
    bike_->Reload(reload);
    const auto frame = bike_->currentBikeData->GetPart(Get<BikePartType>("Frame").get());
    ASSERT_TRUE(frame);
    EXPECT_EQ(bike_->profileBikeData->GetPart(Get<BikePartType>("Frame").get()), frame);
    bike_->SaveCurrentBike();
    // The wheel is on record, so only the frame is sent. The expected id is read from the frame
    // itself, as either f1 or f2 may have been drawn.
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(equip {"partIds":[")" + frame->id() + R"("]})"}));
}

}  // namespace ProfileBikeCommandsTests
