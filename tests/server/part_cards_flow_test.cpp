// The bike screen's part cards and its disassembly panel against the embedded local game
// server: the starter engine E1 (Speed 10) is equipped, and the server stores two more
// engines, E2 (Speed 12) and E3 (Speed 10), each worth 20 Coins when disassembled. The
// buttons are pressed by clicks on their nodes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/icons/bike_part_renderer.h"
#include "bike/profile_bike.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_texture.h"
#include "forms/binding/selection_item_component.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/bike_disassemble_menu.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_menu_views.h"
#include "screens/garage/bike_part_card.h"
#include "screens/garage/camera_modes.h"
#include "screens/views/economy/gui_view_purchase_get_more_resoures.h"
#include "server/server_profile.h"
#include "server/support/garage_game_test.h"
#include "tools/game_server/game_server_host.h"

namespace PartCardsFlowTests {

namespace Brolt = Corvel::Brolt;
namespace Forms = Corvel::Forms;
using Brolt::AppModules;
using Json = Tools::GameServer::Json;

// Each test starts with the Bike form open on the engine tab and three engines in the profile.
// SetUp stores the extra engines on the host first and reconnects afterwards, then waits until the
// client lists them before it opens the screen. Tests press buttons through Click or ClickCard,
// let frames run with StepUntil until the reply shows, and compare the host's request counts with
// a value read beforehand.
class PartCardsFlowTest : public ServerTests::GarageGameTest {
protected:
    void SetUp() override {
        GarageGameTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // Read before any engine is added, while the bike still carries the starter engine.
        e1_ = bikes_->currentBikeData->GetPart(EngineType().get())->id();
        // One reward shared by both added engines: 20 Coins each, which is where the 20 and 40 in
        // the tests come from.
        const Json reward = {
            {"hasReward", true},
            {"reward", {{"rewardItems", Json::array({{{"type", "Currency"}, {"item", "Coins"}, {"count", 20}}})}}}};
        Json parts = Json::array();
        // The order matters: the ids come back in the order of this list, so ids->at(0) is the
        // Speed 12 engine and ids->at(1) the Speed 10 one. Apart from Speed the two are identical,
        // and their upgrade costs 0 Coins, so it needs no conversion.
        for (int speed : {12, 10})
            parts.push_back({{"partType", "FixtureEngine"},
                             {"part", "FixtureEngineModel"},
                             {"style", "FixtureRed"},
                             {"level", 1},
                             {"stats", Json::array({{{"stat", "Speed"}, {"value", speed}}})},
                             {"upgradeData",
                              {{"hasUpgrade", true},
                               {"level", 2},
                               {"blueprints", Json::array()},
                               {"price", {{"gameResource", "Coins"}, {"count", 0}}}}},
                             {"disassembleData", reward}});
        const auto ids = host_->AddBikeParts(ProfileId(), parts);
        ASSERT_TRUE(ids.has_value());
        e2_ = ids->at(0);
        e3_ = ids->at(1);
        // Counted before the reconnect, while the client's list still lacks the two new engines;
        // the wait below ends only when both have arrived.
        const size_t owned = bikes_->bikeParts().size() + 2;
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(StepUntil([&] { return bikes_->bikeParts().size() == owned; }));
        OpenEngineTab();
    }
    void TearDown() override {
        // The garage logs no error on any of these paths.
        for (const Engine::LogEntry& entry : player.log().entries()) {
            // EXPECT and not ASSERT, so that each bad entry is reported and the base TearDown
            // still runs.
            EXPECT_NE(entry.type, Engine::LogType::Error) << entry.message;
            EXPECT_NE(entry.type, Engine::LogType::Exception) << entry.message;
        }
        GarageGameTest::TearDown();
    }
    static std::string ProfileId() { return AppModules::GetInstance<Brolt::ServerProfile>()->serverId(); }
    // Reads the balance at the moment of the call, so a test has to take it before the action and
    // compare afterwards.
    static int32_t Coins() {
        return AppModules::GetInstance<Brolt::ServerProfile>()->profileData().GetInt32("Coins@count");
    }
    static int32_t Gems() {
        return AppModules::GetInstance<Brolt::ServerProfile>()->profileData().GetInt32("Gems@count");
    }
    static Engine::Ref<Brolt::BikePartType> EngineType() {
        return Corvel::DB::DBList::GetItem<Brolt::BikePartType>("FixtureEngine");
    }
    static Engine::Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // A form with no record counts as not ready, just like one in another state, so tests also
    // wait on !Ready to see a form close.
    static bool Ready(const std::string& name) {
        const auto record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr && record->formState() == Forms::GUILayerFormState::Ready;
    }
    Engine::Ref<Forms::GUIForm> Form(const std::string& name) {
        return Forms::GUIFormManagerUtils::FindFormInstance(Info(name));
    }
    // Opens the Bike form, waits until it is ready and selects the tab whose info is the engine
    // type. The cards are looked up under Pages only after a few more frames.
    void OpenEngineTab() {
        Forms::GUIFormManagerUtils::SimpleOpen(Info("Bike"));
        ASSERT_TRUE(StepUntil([] { return Ready("Bike"); }));
        const auto form = Form("Bike");
        ASSERT_TRUE(form);
        for (auto* tab : form->transform()
                             .Find("PartTypes")
                             ->sceneNode()
                             .GetComponentsInChildren<Brolt::GUIItemViewBikePartType>(false)) {
            if (tab->info() == EngineType())
                tab->sceneNode().GetComponent<Forms::Binding::SelectionItemComponent>()->Select();
        }
        // Frames for the screen to react to the selection before a test looks for cards.
        for (int i = 0; i < 3; ++i) player.Step();
    }
    // The shown cards by part id.
    Brolt::GUIItemViewBikePartDataMenu* Card(const std::string& id) {
        // The search runs anew on each call and gives null when no shown card has the part. Tests
        // ask again after each change and do not keep a card pointer across frames, because the
        // set of cards changes as parts come and go.
        for (auto* card : Form("Bike")
                              ->transform()
                              .Find("Pages")
                              ->sceneNode()
                              .GetComponentsInChildren<Brolt::GUIItemViewBikePartDataMenu>(false)) {
            // A card may have no part bound to it, so its data is checked before the id is read.
            if (card->partData() && card->partData()->id() == id) return card;
        }
        return nullptr;
    }
    // Counts every card found, including one without part data, which Card would skip.
    size_t CardCount() {
        return Form("Bike")
            ->transform()
            .Find("Pages")
            ->sceneNode()
            .GetComponentsInChildren<Brolt::GUIItemViewBikePartDataMenu>(false)
            .size();
    }
    // A click on the node at `path` below `root`, as the interface camera reports one.
    static bool Click(const Engine::Transform& root, const std::string& path) {
        const Engine::Transform* node = root.Find(path);
        // A missing node and a hidden one both give false, which is how the tests check that a
        // button is not offered.
        if (node == nullptr || !node->sceneNode().activeInHierarchy()) return false;
        // The event is raised with the node itself, with no screen position involved. True
        // therefore means only that the click was sent, not that a handler acted on it.
        Engine::WidgetCamera::onClick.Invoke(&node->sceneNode());
        return true;
    }
    // False can also mean that the card is not there. A test that expects a hidden button must
    // first know that the card exists.
    bool ClickCard(const std::string& id, const std::string& path) {
        Brolt::GUIItemViewBikePartDataMenu* card = Card(id);
        return card != nullptr && Click(card->transform(), path);
    }
    // The engine the server's record names, as the last profile change reported it.
    static std::string RecordedEngine() {
        const auto& data = AppModules::GetInstance<Brolt::ServerProfile>()->profileData().data();
        const auto bike = Corvel::Json::JsonValuesUtils::GetChild<Corvel::Json::JsonObjectPtr>(data, "currentBikeData");
        // Empty when the record holds no bike, so callers can compare the result without a null
        // check.
        return bike ? Corvel::Json::JsonValuesUtils::GetString(bike, "FixtureEngine") : std::string();
    }
    // Looks at profileBikeData, the saved bike, and not at currentBikeData or the menu's own bike,
    // which can name another engine during a preview. Empty when there is no saved bike or it has
    // no engine.
    std::string SavedEngine() const {
        const auto part = bikes_->profileBikeData ? bikes_->profileBikeData->GetPart(EngineType().get()) : nullptr;
        return part ? part->id() : std::string();
    }
    // Closes the reward popup once it is up; true when it was.
    bool CloseRewardPopup() {
        if (!StepUntil([] { return Ready("RewardItemsPopup"); })) return false;
        Forms::GUIFormManagerUtils::SimpleClose(Info("RewardItemsPopup"), true);
        return true;
    }

    // Ids and not part pointers, so a test can still ask for a part after it has been removed and
    // expect null.
    std::string e1_, e2_, e3_;
};

TEST_F(PartCardsFlowTest, EquipSendsTheChangedPartOnceAndTheCardsFollowTheReply) {
    // The starter engine plus the two that SetUp added.
    ASSERT_EQ(CardCount(), 3u);
    ASSERT_TRUE(Card(e2_));
    EXPECT_TRUE(Card(e1_)->isCurrent());
    // Speed 12 against the equipped 10 is better; the 10 of E3 against 10 is not, so the
    // comparison is strict.
    EXPECT_TRUE(Card(e2_)->isBetterThenCurrent());
    EXPECT_FALSE(Card(e3_)->isBetterThenCurrent()) << "equal sums";

    // A click on the card previews it.
    ASSERT_TRUE(ClickCard(e2_, "Preview/Back"));
    EXPECT_TRUE(Card(e2_)->isCurrentInMenu());
    EXPECT_FALSE(Card(e1_)->isCurrentInMenu());
    EXPECT_EQ(Brolt::BikeMenu::instance()->bikeData()->GetPart(EngineType().get())->id(), e2_);

    // Taken after the preview, so the difference counts only what the Equip button and the later
    // direct call send.
    const uint64_t equips = host_->requestsCount("bike.bikeHandler.equipBikeParts");
    ASSERT_TRUE(ClickCard(e2_, "Equip/Button"));
    ASSERT_TRUE(StepUntil([&] { return SavedEngine() == e2_; }));
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.equipBikeParts"), equips + 1);
    // The card is looked up on each pass and may be null for a while, as the cards follow the
    // reply after the saved bike has changed.
    ASSERT_TRUE(StepUntil([&] { return Card(e2_) != nullptr && Card(e2_)->isCurrent(); }));
    EXPECT_EQ(Brolt::BikeMenu::instance()->bikeData()->GetPart(EngineType().get())->id(), e2_);
    // Its Equip button is hidden now; the part already saved for its type sends nothing.
    EXPECT_FALSE(ClickCard(e2_, "Equip/Button"));
    // Calls the method directly, since the hidden button cannot be clicked; this checks that Equip
    // itself holds the command back.
    Card(e2_)->Equip();
    // Something that must not happen cannot be waited for, so a fixed number of frames gives a
    // stray request time to reach the host.
    for (int i = 0; i < 20; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.equipBikeParts"), equips + 1);
}

TEST_F(PartCardsFlowTest, EachCardShowsItsLooksIconOnceTheMainScenesRendererHasDrawnIt) {
    // Returns null if the card, its icon node, the widget or the texture is missing, so StepUntil
    // can keep polling until the icon is drawn.
    const auto iconOf = [this](const std::string& id) -> const Engine::Texture* {
        Brolt::GUIItemViewBikePartDataMenu* card = Card(id);
        const Engine::Transform* icon = card != nullptr ? card->transform().Find("Icon") : nullptr;
        const auto* widget = icon != nullptr ? icon->sceneNode().GetComponent<Engine::WidgetTexture>() : nullptr;
        return widget != nullptr ? widget->mainTexture().get() : nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return iconOf(e1_) && iconOf(e2_) && iconOf(e3_); }));
    for (const std::string& id : {e1_, e2_, e3_}) {
        const std::shared_ptr<Brolt::BikePartData> part = bikes_->GetPart(id);
        EXPECT_TRUE(Brolt::BikePartRenderer::HasIcon(*part)) << id;
        // Compares texture pointers: the card must show the very texture the renderer holds, not
        // an equal copy.
        EXPECT_EQ(iconOf(id), Brolt::BikePartRenderer::GetIcon(*part, false).get()) << id << ": the cached icon";
    }
    // E2 and E3 look alike: one icon for both.
    EXPECT_EQ(iconOf(e2_), iconOf(e3_));
}

TEST_F(PartCardsFlowTest, RecycleRemovesThePartShowsItsRewardAndAnEquippedPartLeavesTheBike) {
    const int32_t coins = Coins();
    const uint64_t sent = host_->requestsCount("bike.bikeHandler.disassembleBikePart");
    ASSERT_TRUE(ClickCard(e3_, "Recycle/Button"));
    // The part leaves the client's list only after the command, so this wait covers the round
    // trip.
    ASSERT_TRUE(StepUntil([&] { return bikes_->GetPart(e3_) == nullptr; }));
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.disassembleBikePart"), sent + 1);
    EXPECT_TRUE(CloseRewardPopup());
    EXPECT_EQ(Coins(), coins + 20);
    // Three cards less the recycled E3. The wait is needed because the cards may follow the part
    // list some frames later.
    ASSERT_TRUE(StepUntil([&] { return CardCount() == 2u; }));
    EXPECT_EQ(Card(e3_), nullptr);

    // The equipped engine: the server drops it from the bike on record, the client shows the
    // other engine, and the next save equips it.
    ASSERT_TRUE(ClickCard(e1_, "Recycle/Button"));
    ASSERT_TRUE(StepUntil([&] { return bikes_->GetPart(e1_) == nullptr; }));
    // The record and the shown bike differ from here on: the record has no engine, while
    // currentBikeData falls back to E2, the only engine left now that E3 and E1 are gone.
    ASSERT_TRUE(StepUntil([&] { return RecordedEngine().empty(); })) << "the server names no engine";
    const auto shown = bikes_->currentBikeData->GetPart(EngineType().get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id(), e2_);
    const uint64_t equips = host_->requestsCount("bike.bikeHandler.equipBikeParts");
    ASSERT_TRUE(StepUntil([&] { return Card(e2_) != nullptr; }));
    // Although E2 is already shown on the bike, it is not the saved engine, so this call does send
    // a command, unlike the repeated Equip in the first test.
    Card(e2_)->Equip();
    EXPECT_TRUE(StepUntil([&] { return RecordedEngine() == e2_; }));
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.equipBikeParts"), equips + 1);
    // The last engine cannot be recycled.
    ASSERT_TRUE(StepUntil([&] { return CardCount() == 1u; }));
    EXPECT_FALSE(Card(e2_)->canRecycle());
    // The card was just used above, so false here means that the button is hidden.
    EXPECT_FALSE(ClickCard(e2_, "Recycle/Button"));
}

TEST_F(PartCardsFlowTest, TheUpgradePopupsPriceButtonSendsTheUpgradeAndShowsTheNewLevel) {
    ASSERT_TRUE(ClickCard(e2_, "Upgrade/Button"));
    ASSERT_TRUE(StepUntil([] { return Ready("PartUpgrade"); }));
    const auto popup = Form("PartUpgrade");
    ASSERT_TRUE(popup);
    // The popup's root carries the same component type as the cards on the Bike screen, bound to
    // the clicked part.
    auto* card = popup->sceneNode().GetComponent<Brolt::GUIItemViewBikePartDataMenu>();
    ASSERT_NE(card, nullptr);
    // The popup works on the part object from the client's list, so the new level reaches it
    // without rebinding.
    EXPECT_EQ(card->partData(), bikes_->GetPart(e2_));
    const uint64_t sent = host_->requestsCount("bike.bikeHandler.upgradeBikePart");
    ASSERT_TRUE(Click(popup->transform(), "Upgrade/Price/Buy/UpgradeButton"));
    ASSERT_TRUE(StepUntil([&] { return bikes_->GetPart(e2_)->level == 2; }));
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.upgradeBikePart"), sent + 1);
    // The wait above watches the part's data, not the label, so one more frame runs before the
    // text is read.
    player.Step();
    const Engine::Transform* level = popup->transform().Find("Level");
    ASSERT_NE(level, nullptr);
    const auto* label = level->sceneNode().GetComponent<Engine::WidgetLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "2");
    ASSERT_TRUE(Click(popup->transform(), "Close/CloseButton"));
    EXPECT_TRUE(StepUntil([] { return !Ready("PartUpgrade"); }));
}

TEST_F(PartCardsFlowTest, APlayerShortOfCoinsConvertsFirstAndTheUpgradeGoesOutAfterTheConversion) {
    // 950 Coins short: the popup asks 10 Gems (9.5 rounded up), which the server turns into
    // 1000 Coins, so 50 are left once the upgrade is paid.
    const int32_t coins = Coins();
    const int32_t gems = Gems();
    ASSERT_GE(gems, 10) << "a new profile can pay the conversion";
    const Json dear = {{"partType", "FixtureEngine"},
                       {"part", "FixtureEngineModel"},
                       {"style", "FixtureRed"},
                       {"level", 1},
                       {"upgradeData",
                        {{"hasUpgrade", true},
                         {"level", 2},
                         {"blueprints", Json::array()},
                         {"price", {{"gameResource", "Coins"}, {"count", coins + 950}}}}}};
    const auto ids = host_->AddBikeParts(ProfileId(), Json::array({dear}));
    ASSERT_TRUE(ids.has_value());
    const std::string id = ids->at(0);
    ASSERT_TRUE(Reconnect());
    // The engine tab is not opened again after the reconnect; the wait relies on the Bike screen
    // to show the new part's card.
    ASSERT_TRUE(StepUntil([&] { return Card(id) != nullptr; }));
    ASSERT_TRUE(ClickCard(id, "Upgrade/Button"));
    ASSERT_TRUE(StepUntil([] { return Ready("PartUpgrade"); }));
    const auto popup = Form("PartUpgrade");
    ASSERT_TRUE(popup);
    const uint64_t sent = host_->requestsCount("bike.bikeHandler.upgradeBikePart");
    const uint64_t converts = host_->requestsCount("purchases.purchasesHandler.convertGameResource");
    ASSERT_TRUE(Click(popup->transform(), "Upgrade/Price/Buy/UpgradeButton"));
    EXPECT_TRUE(StepUntil([] { return Ready("Convert"); })) << "the conversion is offered";
    // Frames in which a command sent too early would reach the host and raise one of the counts
    // checked next.
    for (int i = 0; i < 10; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.upgradeBikePart"), sent) << "nothing before the conversion";
    EXPECT_EQ(host_->requestsCount("purchases.purchasesHandler.convertGameResource"), converts);
    EXPECT_EQ(bikes_->GetPart(id)->level, 1);

    // The player accepts: the conversion goes out, and once its reply has arrived the
    // release runs the card's upgrade.
    const auto convert = Form("Convert");
    ASSERT_TRUE(convert);
    const auto* offer = convert->sceneNode().GetComponentInChildren<Brolt::GUIViewPurchaseGetMoreResoures>();
    ASSERT_NE(offer, nullptr);
    // The offer's target is the shortfall, not the full price. At 100 Coins a Gem, 950 needs 9.5
    // Gems, hence a price of 10.
    EXPECT_EQ(offer->target(), 950);
    EXPECT_EQ(offer->price(), 10);
    ASSERT_TRUE(Click(convert->transform(), "Accept/Button"));
    // Level 2 comes last in the chain, after the conversion's reply and the upgrade's own, so this
    // one wait covers both commands.
    ASSERT_TRUE(StepUntil([&] { return bikes_->GetPart(id) != nullptr && bikes_->GetPart(id)->level == 2; }))
        << "the upgrade follows the conversion";
    EXPECT_TRUE(StepUntil([] { return !Ready("Convert"); }));
    // A second conversion or upgrade would show up in these frames, before the counts are
    // compared.
    for (int i = 0; i < 20; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount("purchases.purchasesHandler.convertGameResource"), converts + 1);
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.upgradeBikePart"), sent + 1) << "once";
    EXPECT_EQ(Gems(), gems - 10);
    EXPECT_EQ(Coins(), 50);
    ASSERT_NE(Card(id), nullptr);
    EXPECT_EQ(Card(id)->partData()->level, 2);
    // Read from the upgrade popup opened before the conversion, which must show the new level
    // without being opened again.
    const Engine::Transform* level = popup->transform().Find("Level");
    ASSERT_NE(level, nullptr);
    const auto* label = level->sceneNode().GetComponent<Engine::WidgetLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "2");
}

TEST_F(PartCardsFlowTest, TheDisassemblyPanelTicksTheCandidatesAndDisassemblesThemWithOneCommand) {
    const auto form = Form("Bike");
    auto* module = AppModules::GetInstance<Brolt::BikeDisassembleMenu>();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(Click(form->transform(), "Disassembly/Toggle/Button"));
    EXPECT_TRUE(module->menuEnabled());
    std::vector<std::string> ticked;
    for (const auto& part : module->selectedParts()) ticked.push_back(part->id());
    // Comparing vectors also fixes the order: E2 before E3, the order in which they were added.
    EXPECT_EQ(ticked, (std::vector<std::string>{e2_, e3_})) << "the equipped E1 is no candidate";
    // Adds up the lines of the panel's reward description, or gives 0 when there is none. It does
    // not look at the currency, which is enough here because both engines pay only Coins.
    const auto coinsOf = [module] {
        int32_t total = 0;
        if (module->hasRewardDescription() && module->rewardDescription())
            for (const auto& line : module->rewardDescription()->items) total += line.maxCount();
        return total;
    };
    // 20 for each of the two ticked engines; unticking E3 below brings it down to 20.
    EXPECT_EQ(coinsOf(), 40);
    player.Step();
    EXPECT_TRUE(Card(e3_)->disassembleSelected());
    // The same button ticks and unticks; E3 starts ticked, so this click takes it out of the
    // selection.
    ASSERT_TRUE(ClickCard(e3_, "Tick/Button"));
    EXPECT_EQ(coinsOf(), 20);
    EXPECT_FALSE(Card(e3_)->disassembleSelected());

    // The Disassemble button asks first; the player confirms.
    const uint64_t sent = host_->requestsCount("bike.bikeHandler.disassembleBikeParts");
    const int32_t coins = Coins();
    ASSERT_TRUE(Click(form->transform(), "Disassembly/Panel/Disassemble/Button"));
    ASSERT_TRUE(StepUntil([] { return Ready("Confirm"); }));
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.disassembleBikeParts"), sent) << "not before the answer";
    const auto confirm = Form("Confirm");
    ASSERT_TRUE(confirm);
    const auto* text = confirm->transform().Find("Text")->sceneNode().GetComponent<Engine::WidgetLabel>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Disassemble the ticked parts?");
    ASSERT_TRUE(Click(confirm->transform(), "OK/Button"));
    ASSERT_TRUE(StepUntil([&] { return bikes_->GetPart(e2_) == nullptr; }));
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.disassembleBikeParts"), sent + 1);
    EXPECT_TRUE(CloseRewardPopup());
    // Only E2 was still ticked, so only its 20 Coins are paid.
    EXPECT_EQ(Coins(), coins + 20);
    EXPECT_EQ(module->selectedPartCount(), 0);
    EXPECT_FALSE(module->menuEnabled()) << "the mode ends once nothing ticked is left";
    // E3 was unticked before the command and has to survive it.
    EXPECT_TRUE(bikes_->GetPart(e3_));
}

TEST_F(PartCardsFlowTest, AFailedDisassemblyRemovesNothingAndKeepsTheSelectionAndTheMode) {
    const auto form = Form("Bike");
    auto* view = form->transform().Find("Disassembly")->sceneNode().GetComponent<Brolt::GUIViewBikeDisassembleMenu>();
    auto* module = AppModules::GetInstance<Brolt::BikeDisassembleMenu>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(module, nullptr);
    // Enters the mode through the view's method; like the toggle button, it ticks both candidates,
    // E2 and E3.
    view->EnableMenu();
    ASSERT_EQ(module->selectedPartCount(), 2);
    // E3 goes on the server before the call, unseen by this client.
    ASSERT_TRUE(
        host_->DispatchAs(ProfileId(), "bike.bikeHandler.disassembleBikePart", R"({"partId": ")" + e3_ + R"("})"));
    const uint64_t sent = host_->requestsCount("bike.bikeHandler.disassembleBikeParts");
    view->DisassembleSelected();
    // Waits for the request to reach the host, since a failed call changes nothing that could be
    // waited for. The frames after it leave time for the reply to be handled.
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount("bike.bikeHandler.disassembleBikeParts") == sent + 1; }));
    for (int i = 0; i < 30; ++i) player.Step();
    // E2 still exists on the server, yet it stays too: one part that is gone fails the whole
    // command, not just its own share. TearDown's log check holds here as well, so the failure
    // must not be logged as an error.
    EXPECT_TRUE(bikes_->GetPart(e2_));
    EXPECT_TRUE(bikes_->GetPart(e3_)) << "nothing is removed locally";
    EXPECT_EQ(module->selectedPartCount(), 2);
    EXPECT_TRUE(module->menuEnabled());
}

}  // namespace PartCardsFlowTests
