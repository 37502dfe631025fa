// The part card, the upgrade and blueprint views and the disassembly selection over the
// fixture data with the shipped stat item Speed, the placeholder currency Coins and the
// fixture blueprints; the profile is loaded from records as the server sends them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/profile_bike.h"
#include "bike/profile_bike_blueprints.h"
#include "bike/support/assembly_fixture.h"
#include "binding/component_library/data_receiver_scene_node_active.h"
#include "binding/delegates/property_delegate.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/garage/bike_disassemble_menu.h"
#include "screens/garage/bike_item_views.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_menu_views.h"
#include "screens/garage/bike_part_card.h"
#include "server/profile_data.h"
#include "server/server_items.h"
#include "utility/reflection/corvel_types.h"

namespace GaragePartCardTests {

namespace Brolt = Corvel::Brolt;
using Corvel::Json::Hash;

// Counts how often the card redraws, then hands on to the real OnDataChanged so that the card
// under test behaves as it would without the counter. SetItem can add to the count, so a test
// zeroes redraws just before the step it measures.
class CountingCard : public Brolt::GUIItemViewBikePartDataMenu {
public:
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewBikePartDataMenu::OnDataChanged();
    }
};

// The same counter for a part type's tab. Its item is a part type, not a part, which lets a test
// check which parts' changes reach the tab.
class CountingTab : public Brolt::GUIItemViewBikePartType {
public:
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewBikePartType::OnDataChanged();
    }
};

// The card table's inventory: the equipped engine E1 (stat sum 10), E2 (12), E3 (10, not
// looked at yet) and the only fork F1, equipped; each engine gives 20 Coins when disassembled.
class GaragePartCardTest : public BikeTests::GameBikeTest {
protected:
    // The two counting components are registered here, before any test adds one to a node.
    // ServerItems and the BikeMenu instance are static state, so both are reset here and again in
    // TearDown to keep one test's records or menu from reaching the next. No BikeMenu is created:
    // a test that needs a preview calls Menu() itself.
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Engine::Reflect::Registry::RegisterLibrary("garage part card tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("GaragePartCardTests");
            Engine::ComponentClass<CountingCard>(module, "GaragePartCardTests.CountingCard")
                .Base<Brolt::GUIItemViewBikePartDataMenu>();
            Engine::ComponentClass<CountingTab>(module, "GaragePartCardTests.CountingTab")
                .Base<Brolt::GUIItemViewBikePartType>();
        });
        GameBikeTest::SetUp();
        Brolt::ServerItems::Reset();
        Brolt::BikeMenu::ResetInstance();
        profileBike_ = &Engine::SceneNode::Create("ProfileBike").AddComponent<Brolt::ProfileBike>();
        blueprints_ = &Engine::SceneNode::Create("Blueprints").AddComponent<Brolt::ProfileBikeBlueprints>();
        disassembly_ = &Engine::SceneNode::Create("Disassembly").AddComponent<Brolt::BikeDisassembleMenu>();
    }
    void TearDown() override {
        Brolt::BikeMenu::ResetInstance();
        Brolt::ServerItems::Reset();
        GameBikeTest::TearDown();
    }

    // Builds the value of a disassembleData field: a reward with a single currency line of count
    // Coins.
    static std::string Coins(int count) {
        return R"({"hasReward": true, "reward": {"rewardItems": [{"type": "Currency", "item": "Coins", "count": )" +
               std::to_string(count) + "}]}}";
    }
    // Builds one part record. The type is spliced into two names, so "Engine" gives the part type
    // FixtureEngine and the part FixtureEngineModel. The extra text goes in just before the
    // closing brace and must therefore start with its own comma, as in ", \"upgradeData\": {...}".
    static std::string PartJson(const std::string& id, const std::string& type, float speed,
                                const std::string& extra = "") {
        return R"({"id": ")" + id + R"(", "partType": "Fixture)" + type + R"(", "part": "Fixture)" + type +
               R"(Model", "style": "FixtureRed", "level": 3, "stats": [{"stat": "Speed", "value": )" +
               std::to_string(speed) + "}]" + extra + "}";
    }
    // The fork gets no disassembleData; the three engines share the same 20 Coins text, so two
    // ticked engines join to 40.
    static std::string Inventory() {
        const std::string reward = R"(, "disassembleData": )" + Coins(20);
        return PartJson("E1", "Engine", 10, reward) + "," + PartJson("E2", "Engine", 12, reward) + "," +
               PartJson("E3", "Engine", 10, reward) + "," + PartJson("F1", "Fork", 4);
    }
    // The equipped parts are given by id under their part type, so these ids must match records in
    // the inventory that is loaded with them.
    static constexpr const char* kBike = R"("FixtureEngine": "E1", "FixtureFork": "F1")";

    // Loads the part records first and the bike second, because the bike's entries refer to parts
    // by id. A test that changes just the bike or the blueprint counts calls Reload alone and
    // keeps its part records.
    void Login(const std::string& parts = Inventory(), const std::string& bike = kBike,
               const std::string& counts = "") {
        profileBike_->LoadLoginResult(*Hash::FromString(R"({"bikeParts": [)" + parts + "]}"));
        Reload(bike, counts);
    }
    // Feeds one server record to both the profile bike and the blueprints. The counts text follows
    // the closing brace of currentBikeData, so it must start with a comma, and its keys sit at the
    // top level, as in ", \"FixtureForkBlueprint@count\": 4".
    void Reload(const std::string& bike, const std::string& counts = "") {
        auto data = std::make_shared<Brolt::ServerProfileData>(
            Hash::FromString(R"({"currentBikeData": {)" + bike + "}" + counts + "}"), "player");
        Brolt::ProfileReloadData reload(data);
        reload.reset = true;
        profileBike_->Reload(reload);
        blueprints_->Reload(true, *data);
    }
    // Creates the menu whose preview bike the cards read. Call it after Login, since ResetBikeData
    // is expected to start the preview from the profile's bike. The bike point is assigned before
    // that call, so the menu is complete when it is first used.
    Brolt::BikeMenu& Menu() {
        Engine::SceneNode& node = Engine::SceneNode::Create("BikeMenu");
        Engine::SceneNode& point = Engine::SceneNode::Create("BikePoint");
        point.transform().SetParent(&node.transform(), false);
        auto& menu = node.AddComponent<Brolt::BikeMenu>();
        menu.bikePoint = Engine::Ref<Engine::Transform>(&point.transform());
        menu.ResetBikeData();
        return menu;
    }
    // Makes a new node and view on each call, so two calls with the same id give two independent
    // cards that hold the same part.
    template <typename T = CountingCard>
    T& Card(const std::string& id) {
        auto& card = Engine::SceneNode::Create("Card " + id).AddComponent<T>();
        card.SetItem(Engine::Any(profileBike_->GetPart(id)));
        return card;
    }
    // Looks the part up again on each call. After a second Login it gives the new record, whereas
    // a pointer kept from before still refers to the old one.
    std::shared_ptr<Brolt::BikePartData> P(const std::string& id) const { return profileBike_->GetPart(id); }

    Brolt::ProfileBike* profileBike_ = nullptr;
    Brolt::ProfileBikeBlueprints* blueprints_ = nullptr;
    Brolt::BikeDisassembleMenu* disassembly_ = nullptr;
};

// Checks each flag against two bikes: isCurrent follows the profile's bike and isCurrentInMenu the
// menu's preview. The two agree until a part is selected for preview.
TEST_F(GaragePartCardTest, CardsCompareWithTheEquippedAndThePreviewedPartOfTheirType) {
    Login();
    profileBike_->MarkAsUnviewed(*P("E3"));
    // The menu exists before the cards are read; without it menuBikeData would be null and
    // isCurrentInMenu false even for E1.
    Brolt::BikeMenu& menu = Menu();
    struct Case {
        const char* id;
        bool current, inMenu, isNew, better, recycle;
    };
    // E2 is better because 12 exceeds the equipped 10. E1 can be recycled although it is equipped,
    // because two other engines remain; the equipped state does not decide canRecycle.
    const Case cases[] = {
        {"E1", true, true, false, false, true},
        {"E2", false, false, false, true, true},
        {"E3", false, false, true, false, true},  // equal sums are not better
        {"F1", true, true, false, false, false},  // the only fork
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& card = Card(c.id);
        EXPECT_EQ(card.partData(), P(c.id));
        EXPECT_EQ(card.partType(), P(c.id)->partType);
        EXPECT_EQ(card.currentBikeData(), profileBike_->currentBikeData);
        EXPECT_EQ(card.menuBikeData(), menu.bikeData());
        EXPECT_EQ(card.isCurrent(), c.current);
        EXPECT_EQ(card.isCurrentInMenu(), c.inMenu);
        EXPECT_EQ(card.isNew(), c.isNew);
        EXPECT_EQ(card.isBetterThenCurrent(), c.better);
        EXPECT_EQ(card.canRecycle(), c.recycle);
    }

    // Previewing E2 puts it on the preview bike and rebuilds the model; the profile's bike
    // keeps E1.
    auto& e1 = Card("E1");
    auto& e2 = Card("E2");
    // Builds a first model so that there is one to compare with. The reference is taken before
    // Select, and a different node afterwards shows that the preview replaced the model and did
    // not just change the data.
    menu.RecreateCurrentBike();
    const Engine::Ref<Engine::SceneNode> before = menu.currentBike();
    e2.Select();
    EXPECT_TRUE(e2.isCurrentInMenu());
    EXPECT_FALSE(e1.isCurrentInMenu());
    EXPECT_TRUE(e1.isCurrent());
    EXPECT_EQ(menu.bikeData()->GetPart(P("E2")->partType.get()), P("E2"));
    ASSERT_TRUE(menu.currentBike());
    EXPECT_NE(menu.currentBike(), before) << "the model was built again";
    e2.Unselect();
    EXPECT_TRUE(e1.isCurrentInMenu()) << "back to the profile's part";
    // Unequip puts back the type's own part: nothing changes.
    e2.Unequip();
    EXPECT_TRUE(e1.isCurrent());
    EXPECT_FALSE(e2.isCurrent());
}

// A missing stat counts as 0 in the comparison: 3 beats 0, while -1 does not. S1 also shows that
// canRecycle counts the inventory's parts of a type, not the part on the bike.
TEST_F(GaragePartCardTest, APartComparesWithZeroForAStatTheCurrentPartLacksAndTheOnlyPartCannotBeRecycled) {
    Login(Inventory() + "," + PartJson("S1", "Seat", 3) + "," + PartJson("X1", "Exhaust", -1));
    // The bike rides seat and exhaust records outside the inventory, without stats.
    for (const char* type : {"Seat", "Exhaust"}) profileBike_->currentBikeData->SetPart(Part(type));
    const auto& seat = Card("S1");
    // Tells a current part without stats from no current part at all; the comparison with zero is
    // meant to be tested on the first case.
    ASSERT_TRUE(seat.currentBikePartData());
    EXPECT_TRUE(seat.currentBikePartData()->stats.empty());
    EXPECT_FALSE(seat.isCurrent());
    EXPECT_TRUE(seat.isBetterThenCurrent()) << "3 against 0";
    EXPECT_FALSE(seat.canRecycle()) << "the only seat, though not on the bike";
    EXPECT_FALSE(Card("X1").isBetterThenCurrent()) << "-1 against 0";
}

// Menu() is deliberately not called, and SetUp has cleared the instance, so the cards find no
// menu. They must still be readable, with null preview data and a false flag.
TEST_F(GaragePartCardTest, WithoutABikeMenuTheCardReadsNoPreviewAndSelectOnlyWarns) {
    Login();
    auto& e2 = Card("E2");
    EXPECT_EQ(e2.menuBikeData(), nullptr);
    EXPECT_EQ(e2.menuBikePartData(), nullptr);
    EXPECT_FALSE(Card("E1").isCurrentInMenu());
    // Select and Unselect each log one warning, which makes two, and neither touches the profile's
    // bike, so E1 stays current.
    e2.Select();
    e2.Unselect();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No bike menu"), 2);
    EXPECT_TRUE(Card("E1").isCurrent());
}

// One card is given several items in turn, so a flag remembered from an earlier part would show up
// as a wrong answer for the next one.
TEST_F(GaragePartCardTest, ACardReadsThePartItHoldsNowAfterEveryWriteOfItsItem) {
    Login();
    profileBike_->MarkAsUnviewed(*P("E3"));
    auto& card = Card("E1");
    ASSERT_TRUE(card.isCurrent());
    // A card of a list is handed one part after another: each flag follows the part held now.
    card.SetItem(Engine::Any(P("E3")));
    EXPECT_EQ(card.partData(), P("E3"));
    EXPECT_FALSE(card.isCurrent());
    EXPECT_TRUE(card.isNew());
    card.SetItem(Engine::Any(P("F1")));
    EXPECT_EQ(card.partType(), P("F1")->partType);
    EXPECT_TRUE(card.isCurrent());
    EXPECT_FALSE(card.canRecycle());
    // An empty card is a valid state: the part reads as null and the flags as false, without an
    // exception.
    card.ClearItem();
    EXPECT_EQ(card.partData(), nullptr);
    EXPECT_FALSE(card.isCurrent());
    EXPECT_FALSE(card.isNew());
    // An item of another type is no part: reading it throws, as it does for every item view.
    card.SetItem(Engine::Any(P("E2")));
    // Writing the wrong type succeeds; the cast fails when the part is read. The card held E2 just
    // before, so the throw also shows that the earlier part is not returned in its place.
    card.SetItem(Engine::Any(P("E2")->partType));
    EXPECT_THROW(card.partData(), Engine::InvalidCastException);
    EXPECT_THROW((void)card.isCurrent(), Engine::InvalidCastException);
}

// Pins down which events redraw a card, by exact count, so that both a missed event and a doubled
// one fail.
TEST_F(GaragePartCardTest, ACardRedrawsForThePreviewTheDisassemblyAndItsOwnOrTheCurrentPart) {
    Login();
    auto& e2 = Card("E2");
    struct Case {
        const char* name;
        std::function<void()> raise;
        int32_t redraws;
    };
    // The card holds E2 and the bike carries E1. Either one can change what the card shows, so
    // each gives one redraw. E3 is neither held nor equipped, and F1 is equipped but of another
    // type, so both give 0.
    const Case cases[] = {
        {"the preview changed", [] { Brolt::BikeMenu::bikeChanged.Invoke(); }, 1},
        {"the disassembly changed", [] { Brolt::BikeDisassembleMenu::changed.Invoke(); }, 1},
        {"its own part", [this] { P("E2")->MarkAsChanged(); }, 1},
        {"the current engine", [this] { P("E1")->MarkAsChanged(); }, 1},
        {"another engine", [this] { P("E3")->MarkAsChanged(); }, 0},
        {"the current fork", [this] { P("F1")->MarkAsChanged(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2.redraws = 0;
        c.raise();
        EXPECT_EQ(e2.redraws, c.redraws);
    }
    // MarkAsViewed clears the mark, and the card shows it.
    profileBike_->MarkAsUnviewed(*P("E2"));
    // Makes sure the mark was really set, since otherwise the false value after MarkAsViewed would
    // prove nothing.
    ASSERT_TRUE(e2.isNew());
    e2.redraws = 0;
    e2.MarkAsViewed();
    EXPECT_FALSE(e2.isNew());
    EXPECT_EQ(e2.redraws, 1);
    // The engine tab redraws for its own type's parts, so its new count follows.
    auto& tab = Engine::SceneNode::Create("Tab").AddComponent<CountingTab>();
    tab.SetItem(Engine::Any(P("E3")->partType));
    profileBike_->MarkAsUnviewed(*P("E3"));
    tab.redraws = 0;
    // A card separate from the tab clears the mark, so the tab can learn of it just through the
    // part's change.
    Card("E3").MarkAsViewed();
    EXPECT_EQ(tab.redraws, 1);
    P("F1")->MarkAsChanged();
    EXPECT_EQ(tab.redraws, 1) << "a fork";
    // A disabled card hears nothing.
    e2.sceneNode().SetActive(false);
    e2.redraws = 0;
    Brolt::BikeMenu::bikeChanged.Invoke();
    EXPECT_EQ(e2.redraws, 0);
}

// Runs a callback when its node becomes active; the callback may destroy anything.
class OnEnableHook : public Engine::Behaviour {
public:
    std::function<void()> onEnable;

protected:
    // The test below activates the hook before it assigns a callback, and calling an empty
    // std::function would throw, hence the check.
    void OnEnable() override {
        if (onEnable) onEnable();
    }
};

// A redraw's receivers read the flags as they stand: a change the card hears of during its
// redraw shows in the flags read after it, and a change no event tells of shows in the next
// read outside a redraw. A receiver may destroy the card in its redraw.
TEST_F(GaragePartCardTest, ACardsReceiversReadItsFlagsAsTheyStandAtEachRedraw) {
    using Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive;
    Login();
    auto& card = Card("E2");
    // Adds a child node that is switched on and off by one of the card's bool properties. The node
    // stays inactive while it is parented and given its source, so that its receiver starts with
    // both in place. The order of the calls matters: the first flag made is the first receiver to
    // run in a redraw.
    const auto flag = [&card](const char* property) -> Engine::SceneNode& {
        Engine::SceneNode& node = Engine::SceneNode::Create(property);
        node.SetActive(false);
        node.transform().SetParent(&card.transform(), false);
        node.AddComponent<DataReceiverSceneNodeActive>()._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(
            Engine::Ref<Brolt::GUIItemViewBikePartDataMenu>(&card), property);
        node.SetActive(true);
        return node;
    };
    // The first flag's node runs the hook each time the flag switches it on.
    Engine::SceneNode& better = flag("isBetterThenCurrent");
    // As a child of the first flag's node, the hook is enabled when that flag goes from false to
    // true, which puts its callback in the middle of the card's redraw. A flag that is already
    // true does not run it again.
    auto& hook = Engine::SceneNode::Create("Hook").AddComponent<OnEnableHook>();
    hook.transform().SetParent(&better.transform(), false);
    Engine::SceneNode& ticked = flag("disassembleSelected");
    Engine::SceneNode& current = flag("isCurrent");
    card.Show();
    ASSERT_TRUE(better.activeSelf());
    ASSERT_FALSE(ticked.activeSelf());
    ASSERT_FALSE(current.activeSelf());

    // Put on the bike by hand, which no event tells of: the card reads it at once, and shows
    // it at its next redraw.
    const auto equip = [this](const char* id) { profileBike_->currentBikeData->SetPart(P(id)); };
    equip("E2");
    // With E2 on the bike, the card compares the part with itself: 12 against 12 is not better.
    EXPECT_TRUE(card.isCurrent());
    EXPECT_FALSE(card.isBetterThenCurrent());
    // Shows the new flags and also switches the first node off, which the next step needs so that
    // it can be switched on again.
    card.MarkAsChanged();
    EXPECT_TRUE(current.activeSelf());
    EXPECT_FALSE(better.activeSelf());

    // The redraw's first receiver ticks the card: the receivers after it show the tick.
    hook.onEnable = [&card] { card.DisassembleSelect(); };
    // With E1 back on the bike, E2 is better again, 12 against 10. The redraw started by
    // bikeChanged therefore switches the first node on and runs the hook, before the other two
    // receivers have read their flags.
    equip("E1");
    Brolt::BikeMenu::bikeChanged.Invoke();
    EXPECT_TRUE(better.activeSelf());
    EXPECT_TRUE(disassembly_->IsPartSelected(P("E2").get()));
    EXPECT_TRUE(ticked.activeSelf());
    EXPECT_FALSE(current.activeSelf());

    // The redraw's first receiver destroys the card.
    equip("E2");
    card.MarkAsChanged();
    // The first node must be off before the destroying hook is set; otherwise the next redraw
    // would not enable it and the card would survive.
    ASSERT_FALSE(better.activeSelf());
    // Destroys the card's whole node during its own redraw, including the hook and the receivers
    // that have not run yet.
    hook.onEnable = [&card] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&card.sceneNode())); };
    equip("E1");
    // Taken while the card is alive, because the card reference cannot be used after the event. An
    // engine reference tests false once its node is destroyed.
    const Engine::Ref<Engine::SceneNode> node(&card.sceneNode());
    Brolt::BikeMenu::bikeChanged.Invoke();
    EXPECT_FALSE(node);
    // Anything logged as an error or exception while the redraw finished without its card fails
    // the test, even if nothing was thrown to the caller.
    for (const Engine::LogEntry& entry : player.log().entries()) {
        EXPECT_NE(entry.type, Engine::LogType::Error) << entry.message;
        EXPECT_NE(entry.type, Engine::LogType::Exception) << entry.message;
    }
}

TEST_F(GaragePartCardTest, UpgradeRowsShowTheirDeltasAndBlueprintRowsTheOwnedCounts) {
    // The first stat equals its current value and the second is lower, which gives deltas of 15 -
    // 15 = 0 and 12 - 15 = -3. The perk falls from 2 to 0, which is -2.
    const std::string upgrade = R"(, "upgradeData": {"hasUpgrade": true, "level": 4,
        "stats": [{"stat": "Speed", "value": 15, "currentLevelValue": 15},
                  {"stat": "Speed", "value": 12, "currentLevelValue": 15}],
        "perks": [{"perk": "FixtureNitroPowerPerk", "value": 0, "currentLevelValue": 2}],
        "blueprints": [{"blueprint": "FixtureEngineBlueprint", "count": 5},
                       {"blueprint": "FixtureForkBlueprint", "count": 5}],
        "price": {"gameResource": "Coins", "count": 30}})";
    // An upgrade that lists no blueprints, for the case where nothing is required.
    const std::string bare = R"(, "upgradeData": {"hasUpgrade": true, "level": 2})";
    Login(PartJson("E1", "Engine", 10, upgrade) + "," + PartJson("F1", "Fork", 4, bare), kBike,
          R"(, "FixtureEngineBlueprint@count": 12, "FixtureForkBlueprint@count": 0)");
    const auto data = P("E1")->upgradeData;
    ASSERT_TRUE(data);
    ASSERT_EQ(data->stats.size(), 2u);
    ASSERT_EQ(data->perks.size(), 1u);
    ASSERT_EQ(data->blueprints.size(), 2u);

    auto& partView = Engine::SceneNode::Create("Upgrade").AddComponent<Brolt::GUIItemViewBikePartDataUpgrade>();
    partView.SetItem(Engine::Any(P("E1")));
    EXPECT_TRUE(partView.hasUpgradeData());
    EXPECT_EQ(partView.upgradeData(), data);

    struct Row {
        size_t index;
        float value, current, delta;
        bool hasDelta;
    };
    // A delta of 0 counts as no delta, while a negative one does count.
    for (const Row r : {Row{0, 15, 15, 0, false}, Row{1, 12, 15, -3, true}}) {
        SCOPED_TRACE(r.index);
        auto& row = Engine::SceneNode::Create("Stat").AddComponent<Brolt::GUIItemViewBikePartUpgradeStatData>();
        row.SetItem(Engine::Any(data->stats[r.index]));
        EXPECT_FLOAT_EQ(row.statValue(), r.value);
        EXPECT_FLOAT_EQ(row.currentStatValue(), r.current);
        EXPECT_FLOAT_EQ(row.deltaStatValue(), r.delta);
        EXPECT_EQ(row.hasDelta(), r.hasDelta);
        EXPECT_TRUE(row.statInfo());
    }
    auto& perk = Engine::SceneNode::Create("Perk").AddComponent<Brolt::GUIItemViewBikePartUpgradePerkData>();
    perk.SetItem(Engine::Any(data->perks[0]));
    EXPECT_EQ(perk.perkData(), data->perks[0]->perkData);
    EXPECT_TRUE(perk.positive()) << "0 counts as positive";
    EXPECT_FLOAT_EQ(perk.deltaStatValue(), -2);

    struct Upgrade {
        const char* name;
        std::shared_ptr<Brolt::BikePartUpgradeData> data;
        float progress;
        bool enough;
    };
    // Progress and hasEnough answer different questions. With nothing required, progress is 0 yet
    // there is enough. With 12 of 5 and 0 of 5, progress is 1 although the fork blueprint is
    // missing; capping each blueprint at its own need would give 5 of 10, or 0.5. Do not derive
    // one value from the other.
    for (const Upgrade& u :
         {Upgrade{"nothing required", P("F1")->upgradeData, 0, true}, Upgrade{"12 of 5 and 0 of 5", data, 1, false}}) {
        SCOPED_TRACE(u.name);
        auto& view = Engine::SceneNode::Create("Data").AddComponent<Brolt::GUIItemViewBikePartUpgradeData>();
        view.SetItem(Engine::Any(u.data));
        EXPECT_TRUE(view.hasUpgrade());
        EXPECT_FLOAT_EQ(view.blueprintsProgress(), u.progress);
        EXPECT_EQ(view.hasEnough(), u.enough);
    }
    auto& view = Engine::SceneNode::Create("Data").AddComponent<Brolt::GUIItemViewBikePartUpgradeData>();
    view.SetItem(Engine::Any(data));
    // This is the level the upgrade leads to, from its own record; the part itself is at level 3.
    EXPECT_EQ(view.level(), 4);
    EXPECT_EQ(view.priceData().count, 30);
    EXPECT_EQ(view.stats().size(), 2u);

    struct Blueprint {
        const char* kind;
        int32_t required, owned;
        bool enough;
    };
    // Replaces the owned counts and leaves the parts alone, so the upgrade data fetched above is
    // still the part's own. The new counts sit on the boundary: 5 of 5 is enough, 4 of 5 is not.
    Reload(kBike, R"(, "FixtureEngineBlueprint@count": 5, "FixtureForkBlueprint@count": 4)");
    for (const Blueprint b :
         {Blueprint{"FixtureEngineBlueprint", 5, 5, true}, Blueprint{"FixtureForkBlueprint", 5, 4, false}}) {
        SCOPED_TRACE(b.kind);
        // One side is made a std::string so that the text is compared; == on two C strings would
        // compare their addresses.
        const auto& entry = b.kind == std::string("FixtureEngineBlueprint") ? data->blueprints[0] : data->blueprints[1];
        auto& row = Engine::SceneNode::Create("Blueprint").AddComponent<Brolt::GUIItemViewReceiptBlueprintData>();
        row.SetItem(Engine::Any(entry));
        ASSERT_TRUE(row.blueprintInfo());
        EXPECT_EQ(row.blueprintInfo()->name(), b.kind);
        EXPECT_EQ(row.count(), b.required);
        EXPECT_EQ(row.profileCount(), b.owned);
        EXPECT_EQ(row.hasEnough(), b.enough);
    }
}

// The joined reward's coins; -1 when the description is not valid.
int32_t JoinedCoins(const Brolt::BikeDisassembleMenu& menu) {
    // The -1 keeps an invalid description apart from a valid one without items, which sums to 0.
    // The tests rely on that difference.
    if (!menu.hasRewardDescription() || !menu.rewardDescription()) return -1;
    int32_t coins = 0;
    for (const auto& line : menu.rewardDescription()->items) coins += line.maxCount();
    return coins;
}

// Follows the event count and the joined reward through one long sequence, so each step depends on
// the selection and the count left by the steps before it.
TEST_F(GaragePartCardTest, TheDisassemblySelectionRaisesChangedOnlyForChangesAndJoinsTheRewards) {
    Login(Inventory() + "," + PartJson("E4", "Engine", 1));
    int32_t changes = 0;
    // The event is static and outlives this test, while the handler refers to a local counter. It
    // is kept so that it can be removed at the end; left in place, a later event would write to a
    // dead variable.
    const auto handler = Brolt::BikeDisassembleMenu::changed.Add([&changes] { ++changes; });

    disassembly_->SelectPart(P("E2"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(JoinedCoins(*disassembly_), 20);
    disassembly_->SelectPart(P("E2"));
    EXPECT_EQ(changes, 1) << "already ticked";
    disassembly_->SelectParts({P("E2")});
    EXPECT_EQ(changes, 2) << "a list raises it anyway";
    // SelectParts adds to the selection and does not replace it: E2 stays ticked, so 20 + 20 gives
    // 40. The earlier repeat of E2 was not stored twice, as the count of 2 shows.
    disassembly_->SelectParts({P("E3")});
    EXPECT_EQ(JoinedCoins(*disassembly_), 40);
    EXPECT_EQ(disassembly_->selectedPartCount(), 2);
    disassembly_->UnselectPart(P("E3").get());
    EXPECT_EQ(JoinedCoins(*disassembly_), 20);
    // One part without disassembly data hides the whole reward.
    disassembly_->SelectPart(P("E4"));
    EXPECT_FALSE(disassembly_->hasRewardDescription());
    EXPECT_EQ(disassembly_->rewardDescription(), nullptr);
    // A refresh without reset keeps a valid description; with nothing ticked it is empty.
    changes = 0;
    // E2 and E4 are both ticked here, and clearing them raises one event for the whole selection,
    // not one for each part.
    disassembly_->UnselectAll();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(JoinedCoins(*disassembly_), 0) << "an empty, valid description";
    disassembly_->UnselectAll();
    EXPECT_EQ(changes, 1) << "nothing to clear";
    // Makes the description invalid, unlike the empty valid one before it. This call and the
    // refresh after it raise one event between them, taking the count from 1 to 2.
    disassembly_->ClearRewardDesctption();
    EXPECT_FALSE(disassembly_->hasRewardDescription());
    disassembly_->RefreshRewardDescription();
    EXPECT_TRUE(disassembly_->hasRewardDescription());
    EXPECT_EQ(changes, 2);
    // Just the first call changes the mode, so the second raises nothing and the count goes from 2
    // to 3.
    disassembly_->SetMenuEnabled(true);
    disassembly_->SetMenuEnabled(true);
    EXPECT_EQ(changes, 3);
    // Nothing ticked: nothing is sent (no command error either).
    disassembly_->DisassembleSelected();
    EXPECT_EQ(Count(Engine::LogType::Error, "No game server for a bike command"), 0);
    Brolt::BikeDisassembleMenu::changed.Remove(handler);
}

TEST_F(GaragePartCardTest, TheSelectionIsRepairedByIdAndTheModeEndsWhenNothingIsLeft) {
    Login();
    disassembly_->SetMenuEnabled(true);
    // The selection holds the part records as they are now; the new login below leaves it with
    // outdated ones until RefreshSelectedParts is called.
    disassembly_->SelectParts({P("E2"), P("E3")});
    // The server reloads E2 as a new record and removes E3.
    const std::string reloaded =
        PartJson("E1", "Engine", 10) + "," + PartJson("E2", "Engine", 12) + "," + PartJson("F1", "Fork", 4);
    Brolt::ServerItems::Reset();
    Login(reloaded);
    // Each ticked part is looked up again by id. E2 is found and swapped for its new record, and
    // E3 is gone and drops out, so two ticks become one.
    disassembly_->RefreshSelectedParts();
    ASSERT_EQ(disassembly_->selectedPartCount(), 1);
    EXPECT_EQ(disassembly_->selectedParts()[0], P("E2")) << "ticked by its new record";
    EXPECT_TRUE(disassembly_->menuEnabled());
    EXPECT_FALSE(disassembly_->hasRewardDescription()) << "the new record has no disassembly data";

    const auto kept = disassembly_->rewardDescription();
    Brolt::ServerItems::Reset();
    Login(PartJson("E1", "Engine", 10) + "," + PartJson("F1", "Fork", 4));
    // E2 is now missing too. The refresh empties the selection and also leaves the mode, which no
    // call here asks for directly.
    disassembly_->RefreshSelectedParts();
    EXPECT_EQ(disassembly_->selectedPartCount(), 0);
    EXPECT_FALSE(disassembly_->menuEnabled()) << "the mode ends by itself";
    EXPECT_EQ(disassembly_->rewardDescription(), kept) << "the old description stays";
}

TEST_F(GaragePartCardTest, TheDisassemblyScreenTicksEveryCandidateButTheEquippedParts) {
    Login();
    Engine::SceneNode& node = Engine::SceneNode::Create("Screen");
    auto& screen = node.AddComponent<Brolt::GUIViewBikeDisassembleMenu>();
    screen.Show();
    // The list the screen reads: the parts of a bike view's item.
    auto& list = Engine::SceneNode::Create("List").AddComponent<Brolt::GUIItemViewBikeData>();
    // The screen reaches its candidates through this property, so giving the list a new item is
    // enough to change what EnableMenu ticks; the screen itself needs no new setup.
    screen.bikePartListProperty =
        Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Brolt::GUIItemViewBikeData>(&list), "parts");
    struct Case {
        const char* name;
        std::vector<std::string> shown;
        std::vector<std::string> ticked;
    };
    // E1 and F1 are on the bike and are skipped. The ticked ids are compared in order, so the
    // selection must keep the list's order. With no candidate left, the mode still starts, with
    // nothing ticked.
    const Case cases[] = {
        {"the engines", {"E1", "E2", "E3"}, {"E2", "E3"}},
        {"only equipped parts", {"E1", "F1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = std::make_shared<Brolt::BikeData>();
        for (const std::string& id : c.shown) shown->parts.push_back(P(id));
        list.SetItem(Engine::Any(shown));
        // Must come after the list has its item, since the ticks are made from the parts shown at
        // this moment.
        screen.EnableMenu();
        EXPECT_TRUE(screen.menuEnabled());
        std::vector<std::string> ticked;
        for (const auto& part : disassembly_->selectedParts()) ticked.push_back(part->id());
        EXPECT_EQ(ticked, c.ticked);
        // Leaving the mode also clears the ticks, so the next case starts from an empty selection.
        screen.InverseMenuEnabled();
        EXPECT_FALSE(screen.menuEnabled());
        EXPECT_EQ(disassembly_->selectedPartCount(), 0);
    }
}

}  // namespace GaragePartCardTests
