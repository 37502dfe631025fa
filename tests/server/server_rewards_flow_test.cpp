// The rewards the server holds for the player, listed and claimed by the game against the
// embedded local game server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/settings/app_setting.h"
#include "app/settings/setting_info.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/profile_bike.h"
#include "core/jobs/async_job.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_items.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/resources/resource_store.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/views/economy/fx_manager.h"
#include "screens/views/economy/gui_item_view_reward_item_data.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/profile_data.h"
#include "server/server_items.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/server_test_support.h"
#include "tools/game_server/game_server_host.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace ServerRewardsFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ProfileBike;
using Corvel::Brolt::ProfileRewards;
using Corvel::Brolt::ServerProfile;
using Json = Tools::GameServer::Json;

// Starts the game against the embedded server and logs in, so a test begins with a connected
// player and the rewards module at hand. Derived fixtures change the game's data in
// `BeforeGameStart`, the last point before the game loads it.
class ServerRewardsFlowTest : public ServerTests::GameStartTest {
protected:
    // The server's catalogue reads the game's own items, as the embedded one does.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // Without the variable the data folder is looked for in the current directory.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    // After the device is set up, before the game starts.
    virtual void BeforeGameStart() {}
    void SetUp() override {
        GameStartTest::SetUp();
        BeforeGameStart();
        StartGame();
        // A failed assertion leaves only this function. A derived SetUp therefore has to check for
        // a fatal failure before it goes on.
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<ServerProfile>()->isLoggedIn());
        rewards_ = AppModules::GetInstance<ProfileRewards>();
        ASSERT_NE(rewards_, nullptr);
    }
    // Puts the reward on the server directly for the logged-in player and returns its id. The game
    // does not know of it until it loads the list. On failure the test is marked failed and goes
    // on with an empty id.
    std::string Add(const Json& reward) {
        const std::optional<std::string> id =
            host_->AddServerReward(AppModules::GetInstance<ServerProfile>()->serverId(), reward);
        EXPECT_TRUE(id.has_value());
        return id.value_or("");
    }
    // Waits for the routine to end, which says nothing about success: a refused request ends its
    // routine too. Callers check the result separately.
    bool Run(Engine::RoutineHandle routine) {
        return StepUntil([&routine] { return routine.isDone(); });
    }
    // Reads the game's own copy of the profile, so a change here means that the server's answer
    // has reached the game.
    static int32_t Coins() { return AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("Coins@count"); }
    // Counts over the whole log so far, by type and part of the message.
    int32_t Logged(Engine::LogType type, const std::string& part) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    // Borrowed from the game's modules and null until SetUp has logged in.
    ProfileRewards* rewards_ = nullptr;
};

// Follows one reward from the list to the claim and then claims it again. A second reward, added
// in between, tells a fresh list from an old one.
TEST_F(ServerRewardsFlowTest, TheListedRewardIsWhatTheClaimGrantsOnce) {
    const std::string first =
        Add({{"type", "Gift"},
             {"texts", {{"English", "A gift"}, {"Russian", "Podarok"}}},
             {"reward", Json::array({{{"item", "Coins"}, {"count", 30}},
                                     {{"type", "Blueprint"}, {"item", "FixtureFrameBlueprint"}, {"count", 2}}})}});
    ASSERT_TRUE(Run(rewards_->LoadServerRewards()));
    ASSERT_EQ(rewards_->currentServerRewards().size(), 1u);
    const auto& listed = *rewards_->currentServerRewards()[0];
    EXPECT_EQ(listed.id, first);
    EXPECT_EQ(listed.type, "Gift");
    // The profile's language setting reads "English".
    EXPECT_EQ(listed.text, "A gift");
    ASSERT_EQ(listed.rewardData->items.size(), 2u);
    EXPECT_EQ(listed.rewardData->items[0]->count(), 30);
    EXPECT_EQ(listed.rewardData->items[1]->rewardInfo()->name(), "FixtureFrameBlueprint");
    // No such warning means that both entries were understood, the one without a type as well as
    // the blueprint.
    EXPECT_EQ(Logged(Engine::LogType::Warning, "Unknown reward item type"), 0);

    // A second reward and a failed load (a language the server refuses): the list stays. The
    // settings module would set a language it does not know back to the default at once, so it
    // stands aside while the setting holds the refused text.
    Add({{"reward", Json::array({{{"item", "Gems"}, {"count", 1}}})}});
    Corvel::Brolt::SettingInfo& language = *AppModules::GetInstance<Corvel::Brolt::Profile>()->languageSettingInfo;
    auto* settings = AppModules::GetInstance<Corvel::Brolt::AppSettings>();
    ASSERT_NE(settings, nullptr);
    const Engine::Ref<Corvel::Brolt::AppSetting> applier =
        settings->GetSetting(dynamic_cast<const Corvel::Brolt::AppSettingInfo*>(&language));
    ASSERT_TRUE(applier);
    applier->set_enabled(false);
    language.set_text(std::string(129, 'x'));
    // The routine ends although the server refuses the request. The server holds two rewards by
    // now, so a list of one shows that the failed load left the old list alone.
    ASSERT_TRUE(Run(rewards_->LoadServerRewards()));
    EXPECT_EQ(rewards_->currentServerRewards().size(), 1u);
    // The known text goes back before the setting is enabled again, so the settings module finds
    // nothing to correct.
    language.set_text("English");
    applier->set_enabled(true);
    // Taken just before the claim, so the checks below do not depend on what the player started
    // with.
    const int32_t coins = Coins();
    ASSERT_TRUE(Run(rewards_->ClaimServerReward(first)));
    EXPECT_EQ(Coins(), coins + 30);
    EXPECT_EQ(AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("FixtureFrameBlueprint@count"), 2);
    // The claimed reward leaves the list without a new load. The second one is not listed yet,
    // because the load that would have brought it failed.
    EXPECT_TRUE(rewards_->currentServerRewards().empty());

    // Claimed already: refused, nothing more granted.
    ASSERT_TRUE(Run(rewards_->ClaimServerReward(first)));
    EXPECT_EQ(Coins(), coins + 30);
    ASSERT_TRUE(Run(rewards_->LoadServerRewards()));
    ASSERT_EQ(rewards_->currentServerRewards().size(), 1u);
    // The reward left after a fresh load is the second one, so the server has dropped the claimed
    // one.
    EXPECT_NE(rewards_->currentServerRewards()[0]->id, first);
}

using ServerTests::HoldJob;

// The player's bike inventory against the embedded server. The shipped data has no bike
// inventory module and no bike commands: the test's copy of the game's data adds the bike
// route context and commands, and the inventory is put under the profile module.
class ServerRewardsBikeFlowTest : public ServerRewardsFlowTest {
protected:
    // Works on a copy of the data in the test's folder, so the source tree stays unchanged. Five
    // items are added, one route context and four commands, and the game is pointed at the copy
    // before it starts.
    void BeforeGameStart() override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        const std::filesystem::path data = folder_.path() / "game_data";
        std::filesystem::copy(std::filesystem::path(source ? source : ".") / "data", data,
                              std::filesystem::copy_options::recursive);
        Json loader;
        {
            // The inner block closes the input stream before the same file is written again below.
            std::ifstream in(data / "DBLoader@Data.json");
            loader = Json::parse(in);
        }
        // A reference into `loader`, so records added through it are part of what is written back
        // at the end.
        Json& records = loader.at(0).at("fields").at("items");
        // An item needs two things: its own file with type and fields, and a record in the
        // loader's list that leads to it by path.
        auto add = [&](const std::string& name, const std::string& type, const Json& fields) {
            const std::string path = "DB/TestBike/" + name;
            std::filesystem::create_directories(data / "DB/TestBike");
            std::ofstream(data / (path + ".json"))
                << Json::array({{{"type", type}, {"name", name}, {"fields", fields}}}).dump();
            // The number has twelve digits and grows with the list, so each added record gets its
            // own guid: with 40 records present the last group is 100000000040.
            records.push_back({{"name", name},
                               {"path", path},
                               {"guid", "0e5b1c7a-95aa-4d2e-8f00-" + std::to_string(100000000000 + records.size())},
                               {"item", nullptr},
                               {"components", Json::array()}});
        };
        add("TestBikeHandler", "Corvel.Brolt.GameServerCommandContextInfo,Corvel.Brolt",
            {{"server", "bike"}, {"handler", "bikeHandler"}});
        // The prefix keeps these item names apart from the plain command names; SetUp looks them
        // up with the same prefix. `contextInfo` refers to the handler by path, not by name.
        for (const char* command :
             {"equipBikeParts", "upgradeBikePart", "disassembleBikePart", "disassembleBikeParts"}) {
            add(std::string("TestBike_") + command, "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt",
                {{"commandName", command},
                 {"contextInfo", "DB/TestBike/TestBikeHandler"},
                 {"sync", true},
                 {"requireLogin", true},
                 {"checkResult", true}});
        }
        std::ofstream(data / "DBLoader@Data.json") << loader.dump(1);
        // Set before the list is cleared and before the game starts, so the items looked up from
        // then on come from the copy.
        player.context().resources().set_dataRoot(data);
        Corvel::DB::DBList::Clear();
    }
    void SetUp() override {
        // The part records are process-wide; the inventory here joins after the login.
        Corvel::Brolt::ServerItems::Reset();
        ServerRewardsFlowTest::SetUp();
        // The base class may have stopped halfway, with modules missing that the lines below use.
        if (HasFatalFailure()) return;
        auto* profile = AppModules::GetInstance<Corvel::Brolt::Profile>();
        ASSERT_NE(profile, nullptr);
        Engine::SceneNode& node = Engine::SceneNode::Create("ProfileBike");
        // Loaders are looked for among the profile's child nodes, so the inventory has to hang
        // directly under it.
        node.transform().SetParent(&profile->sceneNode().transform());
        bike_ = &node.AddComponent<ProfileBike>();
        auto command = [](const char* name) {
            return Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(std::string("TestBike_") + name);
        };
        bike_->equipBikePartCommand = command("equipBikeParts");
        bike_->upgradeBikePartCommand = command("upgradeBikePart");
        bike_->disassembleBikePartCommand = command("disassembleBikePart");
        bike_->disassembleBikePartsCommand = command("disassembleBikeParts");
        // An item that was not loaded would give an empty reference here, so this also shows that
        // the records added to the copy were read.
        ASSERT_TRUE(bike_->disassembleBikePartCommand);
        // The profile had its loaders before this node existed. Without the update, later profile
        // changes would not reach the inventory.
        profile->UpdateLoaders();
    }
    // Lists and claims a reward of one random Rare part; the part the claim added, or null.
    std::shared_ptr<Corvel::Brolt::BikePartData> ClaimRarePart() {
        const std::string id =
            Add({{"reward", Json::array({{{"type", "RandomBikePart"}, {"rarity", "Rare"}, {"count", 1}}})}});
        // The function returns a value, so fatal assertions cannot be used in it. Callers test the
        // returned part for null instead.
        EXPECT_TRUE(Run(rewards_->LoadServerRewards()));
        if (rewards_->currentServerRewards().size() != 1) return nullptr;
        const auto& items = rewards_->currentServerRewards()[0]->rewardData->items;
        // A null here covers both a list of the wrong length and an item of another kind; the next
        // check reports either.
        const auto* listed =
            items.size() == 1 ? dynamic_cast<const Corvel::Brolt::RewardItemBikePartData*>(items[0].get()) : nullptr;
        if (listed == nullptr || !listed->record || !listed->record->bikePartData) {
            ADD_FAILURE() << "the listed reward is not one bike part";
            return nullptr;
        }
        // Copied before the claim, because the claim removes the reward from the list, and `items`
        // and `listed` point into it.
        const std::string partId = listed->record->bikePartData->id();
        // The inventory was added after the login, so it has seen no profile data yet. The claim's
        // changes are the first to fill it.
        EXPECT_TRUE(bike_->bikeParts().empty());
        EXPECT_TRUE(Run(rewards_->ClaimServerReward(id)));
        // The part the player was shown is the one the inventory now holds.
        return bike_->GetPart(partId);
    }

    // The game goes down first, then the process-wide part records are dropped so the next test
    // does not find them.
    void TearDown() override {
        ServerRewardsFlowTest::TearDown();
        Corvel::Brolt::ServerItems::Reset();
    }

    // Belongs to its scene node; null until SetUp has created it.
    ProfileBike* bike_ = nullptr;
};

// The server picks the part at random, so the test cannot name it. It checks instead that the
// part's type is among those of the Rare templates.
TEST_F(ServerRewardsBikeFlowTest, ARandomRarePartIsMadeFromARareTemplateAndJoinsTheInventory) {
    const std::shared_ptr<Corvel::Brolt::BikePartData> part = ClaimRarePart();
    ASSERT_NE(part, nullptr);
    // It joins the new profile's starter parts.
    ASSERT_EQ(bike_->bikeParts().size(), config_.starterBike["parts"].size() + 1);
    // Compares the pointers: a second lookup gives the same object, not an equal copy.
    EXPECT_EQ(bike_->GetPart(part->id()), part);
    ASSERT_TRUE(part->rarityInfo);
    EXPECT_EQ(part->rarityInfo->name(), "Rare");
    std::set<std::string> rareTypes;
    for (const Json& entry : config_.bikePartTemplates) {
        // A template without a rarity counts as not Rare and is skipped. A Rare one without a
        // "part" object throws, which fails the test.
        if (entry.value("rarity", "") == "Rare") rareTypes.insert(entry.at("part").value("partType", ""));
    }
    ASSERT_FALSE(rareTypes.empty());
    ASSERT_TRUE(part->partType);
    EXPECT_TRUE(rareTypes.contains(part->partType->name())) << part->partType->name();
    EXPECT_EQ(Logged(Engine::LogType::Warning, "Unknown reward item type"), 0);
}

// Takes one part through disassembly, the reward queue, the popup and the effect of opening its
// row, and checks the amount both in the queue and in the profile.
TEST_F(ServerRewardsBikeFlowTest, APartFromAServerRewardDisassemblesIntoItsRewardOfTwentyCoins) {
    const std::shared_ptr<Corvel::Brolt::BikePartData> part = ClaimRarePart();
    ASSERT_NE(part, nullptr);
    auto* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    Corvel::Brolt::RewardQueue* queue = rewards->queue();
    ASSERT_NE(queue, nullptr);
    // Keeps the queue busy with a job that does not end by itself, so the reward of the
    // disassembly waits in `requests()` where it can be examined before a popup takes it.
    auto hold = std::make_shared<HoldJob>();
    rewards->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
    ASSERT_TRUE(queue->releasing());

    int32_t removed = 0;
    const auto handler = ProfileBike::partsRemoved.Add([&removed] { ++removed; });
    const int32_t coins = Coins();
    bike_->DisassemblePart(*part);
    const bool ended = StepUntil([&removed] { return removed > 0; });
    // Removed before the assertion, which may leave the test: the event is static and the handler
    // refers to a local counter.
    ProfileBike::partsRemoved.Remove(handler);
    ASSERT_TRUE(ended);

    // Only the disassembly's reward is waiting; the held request is already being released and is
    // no longer in the list.
    ASSERT_EQ(queue->requests().size(), 1u);
    const std::shared_ptr<Corvel::Brolt::RewardData> reward = queue->requests()[0].rewardData;
    ASSERT_NE(reward, nullptr);
    ASSERT_EQ(reward->items.size(), 1u);
    EXPECT_NE(dynamic_cast<const Corvel::Brolt::RewardItemCurrencyData*>(reward->items[0].get()), nullptr);
    ASSERT_TRUE(reward->items[0]->rewardInfo());
    EXPECT_EQ(reward->items[0]->rewardInfo()->name(), "Coins");
    EXPECT_EQ(reward->items[0]->count(), 20);
    EXPECT_EQ(Logged(Engine::LogType::Warning, "Unknown reward item type"), 0);
    // The server granted what the queue shows, and the part is gone from the inventory.
    EXPECT_EQ(Coins(), coins + 20);
    EXPECT_EQ(bike_->GetPart(part->id()), nullptr);
    EXPECT_EQ(bike_->bikeParts().size(), config_.starterBike["parts"].size());

    // Lets the queue go on to the waiting reward, which opens the popup.
    hold->Finish();
    const Engine::Ref<Corvel::Forms::IGUIFormInfo> popup =
        Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("RewardItemsPopup");
    // The record may not exist in the first frames, so null means keep waiting.
    ASSERT_TRUE(StepUntil([&popup] {
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(popup);
        return record != nullptr && record->formState() == Corvel::Forms::GUILayerFormState::Ready;
    }));
    // Opening the Coins row flies one currency effect from it.
    const Engine::Ref<Corvel::Forms::GUIForm> form = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(popup);
    ASSERT_TRUE(form);
    // The rows of the list (the popup's highlight of the next item is a view of its own); a
    // row replaced by the list's refresh leaves at the end of its frame.
    std::vector<Corvel::Brolt::GUIItemViewRewardItemData*> rows;
    // Collects the rows anew on each call, since a refresh of the list can replace them and leave
    // the old pointers behind.
    const auto listed = [&form, &rows] {
        rows.clear();
        for (auto* view : form->sceneNode().GetComponentsInChildren<Corvel::Brolt::GUIItemViewRewardItemData>(false)) {
            if (view->transform().Find("OpenButton/Open") != nullptr) rows.push_back(view);
        }
        return rows.size() == 1;
    };
    ASSERT_TRUE(StepUntil(listed)) << rows.size() << " rows";
    // The player sees the row drawn before pressing it.
    for (int i = 0; i < 3; ++i) player.Step();
    // Collected again because the frames just stepped may have replaced the row; the pointers used
    // from here on are fresh.
    ASSERT_TRUE(listed());
    Engine::Transform* open = rows[0]->transform().Find("OpenButton/Open");
    // The button component sits on "Open", while the node that takes the click is its child, so
    // both are needed below.
    Engine::Transform* hit = rows[0]->transform().Find("OpenButton/Open/Button");
    ASSERT_TRUE(open != nullptr && hit != nullptr);
    auto* button = open->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>();
    ASSERT_NE(button, nullptr);
    Corvel::Brolt::FX::FXManager* effects = Corvel::Brolt::FX::FXManager::instance();
    ASSERT_NE(effects, nullptr);
    // Effects may already be in flight, so the check is for one more and not for a fixed number.
    const size_t flying = effects->effects().size();
    button->OnGlobalClick(hit->sceneNode());
    EXPECT_TRUE(rows[0]->opened());
    // Lists the names of the effects for the failure message; an entry that no longer exists reads
    // "gone".
    std::string spawned;
    for (const auto& effect : effects->effects()) spawned += (effect ? effect->sceneNode().name() : "gone") + " ";
    EXPECT_EQ(effects->effects().size(), flying + 1) << spawned;
    EXPECT_EQ(Logged(Engine::LogType::Error, "No camera for currency effects"), 0);
    // The player closes the queue's reward popup.
    EXPECT_TRUE(StepUntil([queue, &popup] {
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(popup);
        // The condition also acts: in each frame it closes the popup if it is ready, until the
        // queue has nothing waiting and nothing in progress. The test thus ends with an idle
        // queue.
        if (record != nullptr && record->formState() == Corvel::Forms::GUILayerFormState::Ready)
            Corvel::Forms::GUIFormManagerUtils::SimpleClose(popup, true);
        return !queue->hasRewards() && !queue->releasing();
    }));
}

}  // namespace ServerRewardsFlowTests
