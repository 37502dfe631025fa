// The shipped race frames over a race of four, headless on the recording backend: the HUD's
// ranking strip, the local racer's place, the emote buttons on their keys and the gauges, and
// the finish frame's result rows, rewards and rating colour.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/extended/text/custom_localization.h"
#include "economy/counters/game_counter_info.h"
#include "economy/economy_services.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_input.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_sprite.h"
#include "engine/widgets/widget_texture.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"
#include "online/room_data.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/support/race_test_support.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/ride_player_perks.h"
#include "race/unit/ride_unit_smiles.h"
#include "screens/race/gui_view_ride.h"
#include "screens/race/gui_view_ride_finish.h"
#include "screens/race/ride_loading.h"
#include "screens/shipped_gui_support.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/buttons/gui_button_keyboard_input_key_info.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace ShippedRaceFramesTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Ref;
using RaceTests::TestRidePlayer;

// The node pointers stay null, and units stays empty, until a helper or a test creates the nodes.
// TearDown therefore knows what there is to destroy, however early an assertion ended the test.
class ShippedRaceFramesTest : public ::testing::Test {
protected:
    // The types are registered, the statics cleared and the data root set before MakeModule runs;
    // one step then passes before the test body. If the ASSERT fires, gtest skips the body but
    // still calls TearDown, with module null.
    void SetUp() override {
        RaceTests::RegisterTestTypes();
        Corvel::RegisterCorvelTypes();
        Reset();
        player.context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr) << Logged();
        player.Step();
    }
    // The nodes go at once rather than at a later frame, the race first and the shipped module
    // last, while player still exists. Reset comes after them, so the statics are cleared once
    // these nodes are gone.
    void TearDown() override {
        if (race != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(&race->sceneNode()));
        if (loadingModule != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(loadingModule));
        if (texts != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(texts));
        for (Engine::SceneNode* unit : units) Engine::Object::DestroyImmediate(Ref<Engine::Object>(unit));
        if (module != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(module));
        Reset();
    }
    // This state is static and outlasts a fixture. Clearing it in both SetUp and TearDown keeps a
    // test independent of what ran before it and keeps its own race out of the next test.
    static void Reset() {
        ShippedGUISupport::ResetScreens();
        Brolt::Ride::ResetStatics();
        RaceTests::ClearRideEvents();
        Brolt::RideUnitSmiles::ResetStatics();
        Brolt::RideReward::ResetEvents();
        Brolt::RideLoading::ResetState();
        Corvel::DB::DBList::Clear();
    }

    // The race of "Me" (local) and three bots, each on a unit with emotes and perks; with the
    // shipped reward module when asked.
    void MakeRace(bool withReward = false) {
        // The node is inactive while TestRide is added and is switched on afterwards, so the
        // module records below are already edited when the race becomes active.
        Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
        node.SetActive(false);
        if (withReward) {
            // Only the reward module of the shipped list, for a race of no kind.
            for (const Ref<Brolt::RideModuleInfo>& info : Corvel::DB::DBList::GetItems<Brolt::RideModuleInfo>()) {
                // Reports stays on beside Reward because the finish test ends in the report popup;
                // every other module in the list is switched off. The loop writes to the
                // database's own records through their Ref, so the change lasts until Reset clears
                // the list.
                info->enabled = info->name() == "Reward" || info->name() == "Reports";
                info->rides.clear();
            }
        }
        race = &node.AddComponent<RaceTests::TestRide>();
        node.SetActive(true);
        if (withReward) race->InitModules(true);
        const Ref<Brolt::SmilePackInfo> pack = Corvel::DB::DBList::GetItem<Brolt::SmilePackInfo>("DefaultSmiles");
        // In a helper a fatal assertion returns from the helper only. Without the pack the calling
        // test goes on with racers empty, and its first racers.at() throws.
        ASSERT_TRUE(pack);
        for (const char* name : {"Me", "Bot1", "Bot2", "Bot3"}) {
            const bool local = std::string(name) == "Me";
            auto racer = std::make_shared<TestRidePlayer>(
                name, local ? Brolt::RidePlayerType::LocalPlayer : Brolt::RidePlayerType::Bot);
            racer->data = std::make_shared<Brolt::RidePlayerData>();
            racer->data->userName = name;
            racer->data->smilesPackInfo = pack;
            // The map and the race's participants share one object per racer, so a state edited by
            // name through racers is the state the race sees. Participants keep the order Me,
            // Bot1, Bot2, Bot3, while the map iterates by name, with Me last.
            racers[name] = racer;
            race->participants.push_back(racer);
        }
        // With no unit item this logs a "No unit template" line, which Problems leaves out.
        race->CreateUnits();
        // The race's own units need a unit item; these stand in for them.
        for (auto& [name, racer] : racers) {
            Engine::SceneNode& unitNode = Engine::SceneNode::Create("Unit" + name);
            // The unit is assembled while its node is inactive: perks are listed and racer and
            // unit linked before SetActive(true), so no component becomes active on a half-built
            // unit.
            unitNode.SetActive(false);
            Brolt::RideUnit& unit = unitNode.AddComponent<Brolt::RideUnit>();
            unitNode.AddComponent<Brolt::RideUnitSmiles>();
            auto& perks = unitNode.AddComponent<Brolt::RidePlayerPerks>();
            auto& nitro = unitNode.AddComponent<Brolt::PlayerNitro>();
            auto& durability = unitNode.AddComponent<Brolt::PlayerDurability>();
            // The perks component gets its list by hand, pointing at the nitro and durability
            // components of the same node. The HUD test later changes durability through that same
            // component.
            perks.perks = {Ref<Brolt::RidePlayerPerk>(&nitro), Ref<Brolt::RidePlayerPerk>(&durability)};
            unit.set_ridePlayer(racer);
            // The link is made in both directions: the unit knows its racer, and racer->unit()
            // leads the tests back to the unit.
            racer->set_unit(&unit);
            unitNode.SetActive(true);
            units.push_back(&unitNode);
        }
    }
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // A form without a record reads as None, so callers can poll the state before the form exists
    // and need no null check.
    static Forms::GUILayerFormState State(const std::string& name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // Opening is spread over frames, so this steps until the form is Ready, ten steps at most,
    // which keeps a form that never gets there from hanging the test. The check is an EXPECT
    // because gtest's ASSERT macros need a void function; callers assert on the returned form
    // instead.
    Ref<Forms::GUIForm> Open(const std::string& name) {
        Forms::GUIFormManagerUtils::SimpleOpen(Info(name));
        for (int i = 0; i < 10 && State(name) != Forms::GUILayerFormState::Ready; ++i) player.Step();
        EXPECT_EQ(State(name), Forms::GUILayerFormState::Ready) << Logged();
        return Forms::GUIFormManagerUtils::FindFormInstance(Info(name));
    }
    // A missing node or label gives a marker text instead of a null dereference. A lost "Name"
    // label, for example, fails its comparison with "<no label at Name>", which names the path in
    // the output.
    static std::string LabelAt(const Engine::Transform& root, const std::string& path) {
        const Engine::Transform* found = root.Find(path);
        const auto* label = found != nullptr ? found->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        return label != nullptr ? label->text() : "<no label at " + path + ">";
    }
    // The problems logged, but for the missing unit item the stand-in units replace and the
    // missing module registry (the text module is then found in the scene).
    std::vector<std::string> Problems() {
        // The first exemption matches by prefix, since rfind with position 0 can only match at the
        // start; "No instance" has to be the whole line. Anything else logged as a problem makes
        // the closing check of a test fail.
        std::vector<std::string> lines;
        for (const std::string& line : ShippedGUISupport::Problems(player)) {
            if (line.rfind("No unit template", 0) != 0 && line != "No instance") lines.push_back(line);
        }
        return lines;
    }
    // Unlike Problems this filters nothing, so a failure message can also show the exempt lines.
    std::string Logged() {
        std::string text;
        for (const std::string& line : ShippedGUISupport::Problems(player)) text += line + "\n";
        return text;
    }
    // Writes the place straight into the racer's state, without the race working out an order.
    // Progress is a fraction, 0.5 for half the way, and leaving it out sets it back to 0. A name
    // not in racers throws.
    void Place(const std::string& name, int32_t place, float progress = 0.0f) {
        Brolt::RidePlayerStateData& state = Brolt::Ride::EditStateData(*racers.at(name));
        state.rideResultPosition = place;
        state.rideProgress = progress;
    }

    // Declared first, so it is destroyed last, after the racers and the other members.
    Engine::TestPlayer player;
    Engine::SceneNode* module = nullptr;
    RaceTests::TestRide* race = nullptr;
    std::map<std::string, std::shared_ptr<TestRidePlayer>> racers;
    std::vector<Engine::SceneNode*> units;
    Engine::SceneNode* texts = nullptr;
    Engine::SceneNode* loadingModule = nullptr;
};

TEST_F(ShippedRaceFramesTest, TheLoadingPopupShowsEachSlotWithItsNumberNameAndPreview) {
    const Ref<Engine::SceneNode> prefab =
        Engine::Resources::Load<Engine::SceneNode>("DB/App/Modules/RideLoading@Prefab");
    ASSERT_TRUE(prefab);
    // The instance goes into the member rather than a local, so TearDown destroys it even when an
    // assertion below ends the test.
    loadingModule = &Engine::Object::Instantiate(*prefab);
    Brolt::RideLoading* model = loadingModule->GetComponent<Brolt::RideLoading>();
    ASSERT_NE(model, nullptr);
    const auto record = [](const std::string& name) {
        auto data = std::make_shared<Brolt::RidePlayerData>();
        data->id_ = name;
        data->userName = name;
        return data;
    };
    Brolt::RoomLoadingData loading;
    loading.localPlayer = record("Me");
    // The model gets the local player alone before the form opens, so the first check sees one
    // taken slot and three free ones.
    model->UpdatePlayers(&loading);
    const Ref<Forms::GUIForm> form = Open("RidePlayers");
    ASSERT_TRUE(form);
    const std::vector<const Engine::Transform*> rows = ShippedGUISupport::ListElements(*form, "Rows");
    // Free slots have rows too: with one player known there are still four, numbered 1 to 4, and
    // the last three have an empty name.
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LabelAt(*rows[i], "Number"), std::to_string(i + 1));
        EXPECT_EQ(LabelAt(*rows[i], "Name"), i == 0 ? "Me" : "");
        const auto* preview = rows[i]->Find("Preview")->sceneNode().GetComponent<Engine::WidgetTexture>();
        ASSERT_NE(preview, nullptr);
        // Compares texture pointers, so a row showing another slot's camera fails even if the
        // pictures look alike.
        EXPECT_EQ(preview->mainTexture().get(), model->players()[i]->unitLoading->cameraTexture().get());
    }
    // The bots fill the free slots as they come.
    loading.bots = {record("B1"), record("B2"), record("B3")};
    // The same loading record is passed again with the bots added. The rows fetched earlier are
    // then read without a new lookup, so the test relies on the names changing in place.
    model->UpdatePlayers(&loading);
    player.Step();
    const char* names[] = {"Me", "B1", "B2", "B3"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(LabelAt(*rows[i], "Name"), names[i]) << i;
    EXPECT_TRUE(Problems().empty()) << Logged();
}

TEST_F(ShippedRaceFramesTest, TheHudShowsTheStripLateThenTheLocalPlaceTheEmoteKeysAndTheGauges) {
    MakeRace();
    // Places are set before the form opens, so the strip's first drawing already has an order to
    // show.
    Place("Bot1", 1);
    Place("Me", 2, 0.5f);
    Place("Bot2", 3);
    Place("Bot3", 4);
    Brolt::RideUnit* mine = racers.at("Me")->unit();
    auto* durability = mine->GetComponent<Brolt::PlayerDurability>();
    // A value of 1 against a power of 4 is the quarter that the gauge is checked for at the end of
    // the test.
    durability->durabilityPower = 4.0f;
    durability->durabilityValue = 1.0f;
    const Ref<Forms::GUIForm> form = Open("Ride");
    ASSERT_TRUE(form);

    // The strip shows a second of game time after the frame.
    const Engine::Transform* strip = form->transform().Find("Strip/Entries");
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->sceneNode().activeInHierarchy());
    // Twelve frames of 0.1 s make 1.2 s, enough to pass the one-second delay. The strip was still
    // hidden just after opening.
    player.Frames(12, 0.1f);
    ASSERT_TRUE(strip->sceneNode().activeInHierarchy());
    const std::vector<const Engine::Transform*> entries = ShippedGUISupport::ListElements(*form, "Strip/Entries");
    // Each racer's marker sits by place, the leader at the top, the last at the bottom.
    const std::map<std::string, float> heights = {{"Bot1", 240.0f}, {"Me", 160.0f}, {"Bot2", 80.0f}, {"Bot3", 0.0f}};
    ASSERT_EQ(entries.size(), 4u);
    // Heights are collected by the name on the marker, so the order of the list's entries does not
    // matter. Two markers with the same name would share one key, and the size check below would
    // fail.
    std::map<std::string, float> seen;
    for (const Engine::Transform* entry : entries) {
        const Engine::Transform* marker = entry->Find("Marker");
        ASSERT_NE(marker, nullptr);
        seen[LabelAt(*marker, "Name")] = marker->localPosition().y;
    }
    ASSERT_EQ(seen.size(), heights.size());
    for (const auto& [name, y] : heights) EXPECT_NEAR(seen[name], y, 1e-3f) << name;
    // A new order reaches the strip at its next redraw.
    Place("Me", 1, 0.5f);
    Place("Bot1", 2);
    player.Frames(6, 0.1f);
    for (const Engine::Transform* entry : entries) {
        const Engine::Transform* marker = entry->Find("Marker");
        if (LabelAt(*marker, "Name") == "Me") {
            EXPECT_NEAR(marker->localPosition().y, 240.0f, 1e-3f);
        }
    }
    // Place over number of racers, after the swap; the progress of 0.5 given to Place appears as
    // 50%.
    EXPECT_EQ(LabelAt(form->transform(), "Local/Place"), "1/4");
    EXPECT_EQ(LabelAt(form->transform(), "Local/Progress"), "50%");

    // The pack's three emotes, each on its own key, shown on the local unit.
    const std::vector<const Engine::Transform*> buttons = ShippedGUISupport::ListElements(*form, "Smiles/Buttons");
    ASSERT_EQ(buttons.size(), 3u);
    const Engine::KeyCode keys[] = {Engine::KeyCode::Alpha1, Engine::KeyCode::Alpha2, Engine::KeyCode::Alpha3};
    for (size_t i = 0; i < 3; ++i) {
        const auto* key = buttons[i]->Find("Button")->sceneNode().GetComponent<Brolt::GUIButtonKeyboardInputKeyInfo>();
        ASSERT_NE(key, nullptr);
        ASSERT_TRUE(key->keyInfo) << i;
        EXPECT_EQ(key->keyInfo->keys, std::vector<Engine::KeyCode>{keys[i]}) << i;
    }
    // The key goes down before the step so that this frame sees the press. Alpha2 belongs to the
    // second button, hence Smile2 below, and reading the result from the local racer's own unit
    // shows that the emote reached it.
    player.input().PressKey(Engine::KeyCode::Alpha2);
    player.Step();
    player.input().ReleaseKey(Engine::KeyCode::Alpha2);
    const Ref<Brolt::SmileInfo> used = mine->GetComponent<Brolt::RideUnitSmiles>()->lastSmileUsage();
    ASSERT_TRUE(used);
    EXPECT_EQ(used->name(), "Smile2");

    // The durability bar fills a quarter of its width at its next redraw.
    player.Frames(6, 0.1f);
    const Engine::Transform* fill = form->transform().Find("Perks/DurabilityGauge/Fill");
    ASSERT_NE(fill, nullptr);
    // 55 is the quarter given by 1 / 4, which puts the full bar at 220.
    EXPECT_EQ(fill->sceneNode().GetComponent<Engine::WidgetSprite>()->width(), 55);
    EXPECT_TRUE(Problems().empty()) << Logged();
}

TEST_F(ShippedRaceFramesTest, TheFinishFrameListsTheOrderTheRewardsAndColoursTheRatingBySign) {
    MakeRace(true);
    // The time texts come from the text modules, as in the game.
    Corvel::DB::DBText::SetCurrentLanguage(Corvel::DB::DBText::GetLanguage("English"));
    texts = &Engine::SceneNode::Create("Texts");
    texts->AddComponent<Corvel::Extended::Text::CustomLocalization>();
    // The module is there because MakeRace(true) left Reward enabled and initialised the race's
    // modules.
    Brolt::RideReward* reward = Brolt::Ride::GetModule<Brolt::RideReward>();
    ASSERT_NE(reward, nullptr) << Logged();
    const float times[] = {61.5f, 64.0f, 70.25f, 3725.0f};
    // The finishing order differs from the participants' order, which starts with Me, so rows left
    // unsorted would fail.
    const char* order[] = {"Bot2", "Me", "Bot1", "Bot3"};
    for (int32_t i = 0; i < 4; ++i) {
        Brolt::RidePlayerStateData& state = Brolt::Ride::EditStateData(*racers.at(order[i]));
        state.finished = true;
        state.set_rideTime(times[i]);
    }
    // Ranks the racers from their finished flags and times, so both must be set for all four
    // before this call. The form opens afterwards and finds the order settled.
    race->UpdatePlayersResultPosition();
    const Ref<Forms::GUIForm> form = Open("RideFinish");
    ASSERT_TRUE(form);
    const std::vector<const Engine::Transform*> rows = ShippedGUISupport::ListElements(*form, "Results");
    ASSERT_EQ(rows.size(), 4u);
    // Hours, minutes and seconds with the fraction dropped: 61.5 s gives 00:01:01, 70.25 s gives
    // 00:01:10, and 3725 s is 3600 + 120 + 5, so 01:02:05.
    const char* expectedTimes[] = {"00:01:01", "00:01:04", "00:01:10", "01:02:05"};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Engine::Transform& row = *rows[static_cast<size_t>(i)];
        EXPECT_EQ(LabelAt(row, "Place"), std::to_string(i + 1));
        EXPECT_EQ(LabelAt(row, "Name"), order[i]);
        EXPECT_EQ(LabelAt(row, "Time"), expectedTimes[i]);
    }

    // The reply's currencies as rows, and the rating change green when not negative, red below.
    const Ref<Brolt::ScoreCounterInfo> coins = Corvel::DB::DBList::GetItem<Brolt::ScoreCounterInfo>("Coins");
    ASSERT_TRUE(coins);
    const auto* rating = form->transform().Find("RatingDelta")->sceneNode().GetComponent<Engine::WidgetLabel>();
    struct Case {
        int32_t rating;
        bool green;
    };
    // Zero comes last, after the red of -7, so the label has to turn green again and cannot pass
    // on a colour it merely kept.
    for (const Case& c : {Case{12, true}, Case{-7, false}, Case{0, true}}) {
        SCOPED_TRACE(c.rating);
        reward->hasReward = true;
        reward->rewardCurrencies = {Brolt::CurrencyRewardData{120, coins}};
        reward->ratingDelta = c.rating;
        // The fields are filled before the event is raised, because the open form takes up the new
        // reward in answer to it. The step then gives the form a frame before the label is read.
        Brolt::RideReward::localPlayerGetRewards.Invoke();
        player.Step();
        EXPECT_EQ(rating->text(), std::to_string(c.rating));
        const Engine::Color color = rating->color();
        // Only the balance of green against red is checked, so the exact shades can change without
        // breaking the test.
        EXPECT_EQ(color.g > color.r, c.green) << color.r << " " << color.g;
    }
    const std::vector<const Engine::Transform*> rewards = ShippedGUISupport::ListElements(*form, "Rewards");
    // The reward event was raised three times with one currency each, yet one row is expected: a
    // new reply replaces the rows and does not add to them.
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(LabelAt(*rewards[0], "Text"), "+120 Coins");

    // Every other racer's row reports that racer through the report popup.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->Find("Report")->sceneNode().activeSelf(), std::string(order[i]) != "Me") << i;
    }
    const Engine::Transform* report = rows[0]->Find("Report");
    // Calls the click handler directly with the button's node instead of simulating a pointer. Row
    // 0 is the winner, Bot2, which is the racer the popup must hold.
    report->sceneNode().GetComponent<Brolt::WidgetChildButton>()->OnGlobalClick(report->Find("Button")->sceneNode());
    // The click opens this popup, so Open cannot be used; the same wait of at most ten steps is
    // repeated here.
    for (int i = 0; i < 10 && State("RideReport") != Forms::GUILayerFormState::Ready; ++i) player.Step();
    ASSERT_EQ(State("RideReport"), Forms::GUILayerFormState::Ready) << Logged();
    const Ref<Forms::GUIForm> popup = Forms::GUIFormManagerUtils::FindFormInstance(Info("RideReport"));
    ASSERT_TRUE(popup);
    auto* view = popup->sceneNode().GetComponent<Brolt::GUIItemViewRidePlayerReport>();
    ASSERT_NE(view, nullptr);
    // Compares the shared pointers, so the popup must hold the race's own racer and not a copy
    // with the same name.
    EXPECT_EQ(view->player(), racers.at("Bot2"));
    EXPECT_FALSE(view->hasComment());
    const auto* input = popup->transform().Find("Comment")->sceneNode().GetComponent<Engine::WidgetInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->characterLimit(), 500);
    // Setting the comment on the view must write through to the input field. The report is not
    // sent here, so Send is still showing and the "Reported" node stays hidden.
    view->set_comment("Rammed me");
    EXPECT_EQ(input->value(), "Rammed me");
    EXPECT_TRUE(popup->transform().Find("Send")->sceneNode().activeSelf());
    EXPECT_FALSE(popup->transform().Find("Reported")->sceneNode().activeSelf());
    EXPECT_TRUE(Problems().empty()) << Logged();
}

}  // namespace ShippedRaceFramesTests
