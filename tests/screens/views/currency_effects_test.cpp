// The currency points, the fly-to effect views, the reward-count view and the effects module,
// over counter items of their own and cameras made by the tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/shared/reward_records.h"
#include "economy/counters/game_counter_info.h"
#include "economy/economy_services.h"
#include "economy/prices/payment_data.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_attractor.h"
#include "engine/particles/particle_system.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/render/camera.h"
#include "forms/gui_form_arg_array.h"
#include "screens/gui_game.h"
#include "screens/views/economy/fx_manager.h"
#include "screens/views/economy/gui_item_view_reward_currency_count.h"
#include "screens/views/economy/gui_view_game_resource_payment_effect.h"
#include "screens/views/economy/gui_view_game_resource_point.h"
#include "screens/views/economy/gui_view_game_resource_reward_effect.h"
#include "support/item_data_test.h"

namespace CurrencyEffectsTests {

namespace Brolt = Corvel::Brolt;
using Brolt::GUIViewGameResourcePoint;
using Brolt::FX::FXManager;
using Engine::Ref;
using Engine::Vector3;

// A data item that gives currencies, as cases and offers do.
class RewardSource : public Corvel::DB::DBItem, public Brolt::ICurrencyRewardableSource {
public:
    // Filled from the item's JSON through the registered field. The order matters, as the reward
    // view reports the first match as its reward data.
    std::vector<Brolt::CurrencyRewardData> rewards;

    // The call is qualified with the base class; a plain name() here would call this override
    // again without end.
    const std::string& name() const override { return Corvel::DB::DBItem::name(); }
    std::vector<Brolt::CurrencyRewardData> rewardCurrencies() const override { return rewards; }
};

// Makes the test's data class known to the reflection registry under the same type and module
// names that the written items carry. Without it, Chest and Gemstone would name a class that the
// loader can't find.
void RegisterTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("currency effect tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("CurrencyEffectsTests");
        Engine::AssetClass<RewardSource>(module, "CurrencyEffectsTests.RewardSource")
            .Base<Corvel::DB::DBItem>()
            .Field("rewards", &RewardSource::rewards);
    });
}

// The cameras' conversions go through the screen's pixels.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Writes four small items to load, two currencies and two reward sources, and offers helpers for
// points, cameras, the effects module and effect templates. Points and the GUI's state are static
// and would outlive a test, so both are reset before and after each one. A test that wants cameras
// calls MakeCameras before Module, because both work on the same FX node.
class CurrencyEffectsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // The type has to be registered before the items that use it are loaded further down.
        RegisterTestTypes();
        GUIViewGameResourcePoint::Reset();
        Brolt::GUIGame::ResetState();
        const char* currency = "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt";
        WriteItem("Items/coins", currency, "coins", R"({"absoluteRatio": 1})");
        WriteItem("Items/gems", currency, "gems", R"({"absoluteRatio": 0.01})");
        // Chest holds Coins twice, 50 and 25, with 3 Gems between them. A sum of 75 can thus be
        // told from the first reward of 50, and a wrong mix of currencies would also show.
        WriteItem(
            "Items/Chest", "CurrencyEffectsTests.RewardSource,CurrencyEffectsTests", "Chest",
            R"({"rewards": [{"count": 50, "gameResource": "Items/coins"}, {"count": 3, "gameResource": "Items/gems"},
                                  {"count": 25, "gameResource": "Items/coins"}]})");
        // Gives a reward, but no Coins: the case of a genuine source with nothing for the view's
        // currency.
        WriteItem("Items/Gemstone", "CurrencyEffectsTests.RewardSource,CurrencyEffectsTests", "Gemstone",
                  R"({"rewards": [{"count": 3, "gameResource": "Items/gems"}]})");
        std::string list;
        // Builds the loader's JSON array by hand. The entry for coins comes out as {"name":
        // "coins", "path": "Items/coins", "guid": "gcoins"}, with a comma before every entry but
        // the first.
        for (const char* name : {"coins", "gems", "Chest", "Gemstone"}) {
            list += std::string(list.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "path": "Items/)" + name +
                    R"(", "guid": "g)" + name + "\"}";
        }
        WriteLoader("[" + list + "]");
        // The list can be searched only once the items and the loader have been written. The
        // lookup also proves that the setup works, as the tests use both currencies without
        // checking them again.
        coins_ = Corvel::DB::DBList::GetItem<Brolt::GameCurrencyInfo>("coins");
        gems_ = Corvel::DB::DBList::GetItem<Brolt::GameCurrencyInfo>("gems");
        ASSERT_TRUE(coins_ && gems_);
    }
    void TearDown() override {
        GUIViewGameResourcePoint::Reset();
        Brolt::GUIGame::ResetState();
        ItemDataTest::TearDown();
    }
    // The point is created but not shown, and a point that isn't shown doesn't answer for its
    // currency. Each test decides when to call Show().
    GUIViewGameResourcePoint& Point(const Ref<Brolt::GameCurrencyInfo>& currency, Vector3 at) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Point " + currency->name());
        node.transform().set_position(at);
        auto& point = node.AddComponent<GUIViewGameResourcePoint>();
        point.gameResourceInfo = currency;
        return point;
    }
    // Orthographic cameras looking along +z: the interface's 360 units high, the effects' 5.
    void MakeCameras() {
        // Both cameras see the same screen, so their sizes fix the scale between the two spaces:
        // 360 / 5 = 72 interface units for one effect unit. The expected positions in the tests
        // below follow from it.
        Engine::SceneNode& gui = Engine::SceneNode::Create("GUI");
        gui.AddComponent<Brolt::GUIGame>();
        Engine::SceneNode& guiCamera = Engine::SceneNode::Create("Camera");
        guiCamera.transform().SetParent(&gui.transform(), false);
        guiCamera.transform().set_position(Vector3(0, 0, -100));
        auto& camera = guiCamera.AddComponent<Engine::Camera>();
        camera.set_orthographic(true);
        camera.set_orthographicSize(360);
        // The node is remembered, so that Module() puts the effects module on it, above the
        // effects camera.
        fxNode_ = &Engine::SceneNode::Create("FX");
        Engine::SceneNode& fxCamera = Engine::SceneNode::Create("Camera");
        fxCamera.transform().SetParent(&fxNode_->transform(), false);
        fxCamera.transform().set_position(Vector3(0, 0, -10));
        auto& effects = fxCamera.AddComponent<Engine::Camera>();
        effects.set_orthographic(true);
        effects.set_orthographicSize(5);
        // Inactive cameras count too.
        fxCamera.SetActive(false);
    }
    FXManager& Module() {
        // When MakeCameras hasn't run, a bare node is made instead, which gives the case without
        // any camera.
        if (fxNode_ == nullptr) fxNode_ = &Engine::SceneNode::Create("FX");
        FXManager& module = fxNode_->AddComponent<FXManager>();
        // One frame passes so that the module's startup is over before a test uses it.
        player.Step();
        return module;
    }
    // An effect template: a particle system, non-looping, with an attractor on a child.
    static Engine::SceneNode& Template(bool withAttractor) {
        Engine::SceneNode& effect = Engine::SceneNode::CreateTemplate("Burst");
        auto& particles = effect.AddComponent<Engine::ParticleSystem>();
        // Emission of 0.1 s and a particle life of 0.2 s end the effect after about 0.3 s. A
        // looping system would not finish, and the test that waits for the clones to go could not
        // pass.
        particles.main().loop = false;
        particles.main().duration = 0.1f;
        particles.main().startLifetime = 0.2f;
        particles.emission().rateOverTime = 100;
        // The attractor sits on a child, so the module has to search below the effect's root.
        // Leaving it out gives the template for the error case.
        if (withAttractor) {
            Engine::SceneNode& pull = Engine::SceneNode::CreateTemplate("Pull");
            pull.transform().SetParent(&effect.transform(), false);
            pull.AddComponent<Engine::ParticleAttractor>();
        }
        return effect;
    }
    // Effects start from a transform rather than from a bare position, so each start point gets a
    // node of its own.
    static Ref<Engine::Transform> At(Vector3 position) {
        Engine::SceneNode& node = Engine::SceneNode::Create("From");
        node.transform().set_position(position);
        return Ref<Engine::Transform>(&node.transform());
    }
    int32_t Clones() const {
        int32_t count = 0;
        for (int32_t i = 0; i < fxNode_->transform().childCount(); ++i) {
            // Compares only the beginning of the name, so a clone with something added after
            // "Burst" still counts. The camera and the counters' target nodes are children of the
            // same node and are left out by it.
            if (fxNode_->transform().GetChild(i).sceneNode().name().rfind("Burst", 0) == 0) ++count;
        }
        return count;
    }

    Ref<Brolt::GameCurrencyInfo> coins_;
    Ref<Brolt::GameCurrencyInfo> gems_;
    // Null until MakeCameras or Module creates the node; Clones() must not be called before that.
    Engine::SceneNode* fxNode_ = nullptr;
};

TEST_F(CurrencyEffectsTest, ShownPointsAnswerInTheOrderTheyWereShown) {
    GUIViewGameResourcePoint& first = Point(coins_, Vector3(1, 0, 0));
    GUIViewGameResourcePoint& second = Point(coins_, Vector3(2, 0, 0));
    GUIViewGameResourcePoint& gems = Point(gems_, Vector3(3, 0, 0));
    EXPECT_FALSE(GUIViewGameResourcePoint::HasPoint(coins_.get()));
    EXPECT_EQ(first.point.get(), &first.transform()) << "its own transform when not set";
    // Shown once and left alone through all the steps, to prove that showing and hiding Coins
    // points doesn't disturb another currency.
    gems.Show();
    // The answer is the point shown last among those still showing. With both shown the second
    // answers; hiding it brings the first back; showing the first again after hiding it puts it
    // ahead of the second. When the last one is hidden there is no answer.
    const struct {
        GUIViewGameResourcePoint* point;
        bool show;
        GUIViewGameResourcePoint* answer;
    } steps[] = {
        {&first, true, &first},   {&second, true, &second}, {&second, false, &first}, {&second, true, &second},
        {&first, false, &second}, {&first, true, &first},   {&first, false, &second}, {&second, false, nullptr},
    };
    for (const auto& step : steps) {
        step.show ? step.point->Show() : step.point->Hide();
        SCOPED_TRACE(step.point->name() + (step.show ? " shown" : " hidden"));
        EXPECT_EQ(GUIViewGameResourcePoint::GetPoint(coins_.get()).get(), step.answer);
        EXPECT_EQ(GUIViewGameResourcePoint::HasPoint(coins_.get()), step.answer != nullptr);
        EXPECT_EQ(GUIViewGameResourcePoint::GetPoint(gems_.get()).get(), &gems);
    }
    // A destroyed point leaves the set.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&gems.sceneNode()));
    // The point was destroyed without being hidden first, so leaving the set must not depend on a
    // call to Hide().
    EXPECT_FALSE(GUIViewGameResourcePoint::HasPoint(gems_.get()));
}

TEST_F(CurrencyEffectsTest, AnEffectViewMovesToItsCountersPointKeepingItsDepth) {
    // The reward and the payment effect are expected to behave alike, so both run through the same
    // two situations: their currency's point shown and not shown.
    for (const bool reward : {false, true}) {
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(std::string(reward ? "reward" : "payment") + (shown ? " with a point" : " without"));
            GUIViewGameResourcePoint::Reset();
            GUIViewGameResourcePoint& point = Point(gems_, Vector3(100, 200, 300));
            if (shown) point.Show();
            // A shown point of the wrong currency is present in all four cases. A view that took
            // any point at all would jump to −5, −5 instead of staying or going to the Gems point.
            Point(coins_, Vector3(-5, -5, -5)).Show();
            Engine::SceneNode& node = Engine::SceneNode::Create("Effect");
            node.transform().set_position(Vector3(5, 6, 7));
            auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
            Corvel::Forms::GUIView* view = nullptr;
            if (reward) {
                // The two effects differ in what they are given: this one takes a reward under
                // "reward", the other a payment under "price". Both name Gems as the currency.
                args->Add("reward", Engine::Any(Brolt::CurrencyRewardData{40, gems_}));
                auto& effect = node.AddComponent<Brolt::GUIViewGameResourceRewardEffect>();
                effect.OnParams(args);
                EXPECT_EQ(effect.count(), 40);
                view = &effect;
            } else {
                args->Add("price", Engine::Any(Brolt::PaymentData{40, gems_}));
                auto& effect = node.AddComponent<Brolt::GUIViewGameResourcePaymentEffect>();
                effect.OnParams(args);
                EXPECT_EQ(effect.paymentData().gameResource.get(), gems_.get());
                view = &effect;
            }
            // The log keeps growing over the four cases, so the count before Show() is taken off
            // to see this case's warning alone.
            const int32_t warned = Count(Engine::LogType::Warning, "No target view");
            view->Show();
            const Vector3 at = node.transform().position();
            // With a point shown, x and y come from it and z stays the effect's own: (5, 6, 7)
            // moves to (100, 200, 7), not to depth 300. Without one the effect stays put and warns
            // once.
            EXPECT_EQ(at, shown ? Vector3(100, 200, 7) : Vector3(5, 6, 7));
            EXPECT_EQ(Count(Engine::LogType::Warning, "No target view") - warned, shown ? 0 : 1);
        }
    }
}

TEST_F(CurrencyEffectsTest, TheRewardCountSumsItsCountersRewards) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Reward");
    auto& view = node.AddComponent<Brolt::GUIItemViewRewardCurrencyCount>();
    view.scoreInfo = coins_;
    // Chest gives 50 + 25 = 75 Coins with 50 as the first reward, and its 3 Gems are left out.
    // Gemstone is a source without Coins, so the count is 0 and there is no reward data. A
    // currency item isn't a source at all.
    const struct {
        const char* item;
        int32_t count;
        int32_t first;
    } cases[] = {{"Chest", 75, 50}, {"Gemstone", 0, 0}, {"coins", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        view.SetItem(Engine::Any(Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>(c.item)));
        EXPECT_EQ(view.count(), c.count);
        EXPECT_EQ(view.hasCurrency(), c.count > 0);
        EXPECT_EQ(view.rewardData().has_value(), c.first > 0);
        if (view.rewardData()) {
            EXPECT_EQ(view.rewardData()->count, c.first);
        }
        // Tells the two zero counts apart: Gemstone is still a rewardable item, while the currency
        // item is not.
        EXPECT_EQ(static_cast<bool>(view.rewardable()), std::string(c.item) != "coins");
    }
}

// The reward popup's rows hold granted reward items: a currency item is a source of its one
// reward, any other kind of none.
TEST_F(CurrencyEffectsTest, AGrantedCurrencyItemIsASourceOfItsOneReward) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Row");
    auto& view = node.AddComponent<Brolt::GUIItemViewRewardCurrencyCount>();
    auto record = std::make_shared<Corvel::Shared::CurrencyRewardItem>();
    record->currencyInfo = coins_;
    record->count = 50;
    // Both kinds of item are held through a pointer to their common base, so that one table can
    // feed them to the view.
    const std::shared_ptr<Brolt::RewardItemData> coinsItem = std::make_shared<Brolt::RewardItemCurrencyData>(record);
    auto blueprint = std::make_shared<Brolt::BlueprintRewardItem>();
    blueprint->count = 2;
    const std::shared_ptr<Brolt::RewardItemData> blueprintItem =
        std::make_shared<Brolt::RewardItemBlueprintData>(blueprint);
    // The same granted 50 Coins count for a view of Coins and give 0 for a view of Gems. The
    // blueprint item has a count of 2, and the expected 0 proves that this number isn't mistaken
    // for an amount of currency.
    const struct {
        const char* name;
        std::shared_ptr<Brolt::RewardItemData> item;
        Ref<Brolt::GameCurrencyInfo> counter;
        int32_t count;
    } cases[] = {{"coins item, coins view", coinsItem, coins_, 50},
                 {"coins item, gems view", coinsItem, gems_, 0},
                 {"blueprint item", blueprintItem, coins_, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.scoreInfo = c.counter;
        view.SetItem(Engine::Any(c.item));
        EXPECT_EQ(view.count(), c.count);
        EXPECT_EQ(view.hasCurrency(), c.count > 0);
        EXPECT_FALSE(view.rewardable()) << "not a data item";
    }

    // Opened, the view of the row's own currency flies its effect; another currency's stays still.
    MakeCameras();
    FXManager& module = Module();
    // Both currencies get a working template, so when the Gems view spawns nothing, the reason is
    // the row's reward and not a missing effect.
    module.countersEffects = {{coins_, Ref<Engine::SceneNode>(&Template(true))},
                              {gems_, Ref<Engine::SceneNode>(&Template(true))}};
    view.SetItem(Engine::Any(coinsItem));
    view.scoreInfo = gems_;
    view.ShowFX();
    EXPECT_TRUE(module.effects().empty());
    view.scoreInfo = coins_;
    view.ShowFX();
    EXPECT_EQ(module.effects().size(), 1u);
}

TEST_F(CurrencyEffectsTest, AnEffectFliesFromTheConvertedStartToTheCountersNode) {
    MakeCameras();
    FXManager& module = Module();
    ASSERT_TRUE(module.guiCamera() && module.effectsCamera());
    module.countersEffects = {{coins_, Ref<Engine::SceneNode>(&Template(true))}};
    // The interface's 360 units are the effects' 5: (180, 90) is (2.5, 1.25).
    ExpectNear(module.ConvertPoint(Vector3(180, 90, 40)), Vector3(2.5f, 1.25f, 0));

    // Divided by 72, the point's (−360, 144) becomes (−5, 2) among the effects, the target
    // position checked below. Its depth of 9 doesn't carry over.
    GUIViewGameResourcePoint& point = Point(coins_, Vector3(-360, 144, 9));
    point.Show();
    module.CreateCurrencyEffect(coins_, At(Vector3(180, 90, 40)));
    ASSERT_EQ(module.effects().size(), 1u);
    Engine::SceneNode& clone = module.effects()[0]->sceneNode();
    // The clone is a child of the module and starts at the converted place of the transform it was
    // given, (180, 90) / 72 = (2.5, 1.25).
    EXPECT_EQ(clone.transform().parent(), &module.transform());
    ExpectNear(clone.transform().position(), Vector3(2.5f, 1.25f, 0));
    // Particles are drawn to a node of the module's own, named after the currency, and not to the
    // point in the interface, which lies in the other camera's space.
    const Ref<Engine::Transform> target = module.GetCounterPoint(coins_);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->sceneNode().name(), "coins");
    EXPECT_EQ(target->parent(), &module.transform());
    ExpectNear(target->position(), Vector3(-5, 2, 0));
    for (Engine::ParticleAttractor* attractor : module.effects()[0]->attractors()) {
        EXPECT_EQ(attractor->target.get(), target.get());
    }

    // Hidden, the point no longer moves the node: later effects fly to the last place.
    point.Hide();
    // Moved only after it was hidden. If the module still followed the point, the next effect
    // would bring the target to x = 360 / 72 = 5.
    point.transform().set_position(Vector3(360, 0, 0));
    module.CreateCurrencyEffect(coins_, At(Vector3(0, 0, 0)));
    // The second effect uses the same target node again; a second node would leave the first
    // effect's attractors aimed at an old one.
    EXPECT_EQ(module.GetCounterPoint(coins_).get(), target.get());
    ExpectNear(target->position(), Vector3(-5, 2, 0));
    EXPECT_EQ(Clones(), 2);

    // A finished effect is destroyed.
    for (int i = 0; i < 120 && Clones() > 0; ++i) player.Step();
    // The loop above gives up after 120 frames, so this check tells whether the clones went or the
    // time ran out.
    EXPECT_EQ(Clones(), 0);
    EXPECT_TRUE(module.effects().empty());
    EXPECT_TRUE(target) << "the counter's node stays for the run";
}

TEST_F(CurrencyEffectsTest, WhatTheModuleCannotSpawnIsLoggedAndSkipped) {
    MakeCameras();
    FXManager& module = Module();
    // Sets up two different failures at once: Gems have no template, and the one for Coins lacks
    // an attractor.
    module.countersEffects = {{coins_, Ref<Engine::SceneNode>(&Template(false))}};
    module.CreateCurrencyEffect(gems_, At(Vector3(0, 0, 0)));
    EXPECT_EQ(Count(Engine::LogType::Error, "No currency effect for gems"), 1);
    EXPECT_EQ(Clones(), 0);

    // Without an attractor the clone stays where it was placed, untouched.
    module.CreateCurrencyEffect(coins_, At(Vector3(180, 90, 0)));
    EXPECT_EQ(Count(Engine::LogType::Error, "No particle attractor in the currency effect of coins"), 1);
    // The module keeps no record of this clone although it exists, and so doesn't destroy it when
    // its particles end. The 60 frames below confirm that it is still there.
    EXPECT_TRUE(module.effects().empty());
    ASSERT_EQ(Clones(), 1);
    for (int i = 0; i < 60; ++i) player.Step();
    EXPECT_EQ(Clones(), 1);
}

TEST_F(CurrencyEffectsTest, WithoutACameraTheModuleSaysSoOnceAndSpawnsNothing) {
    // MakeCameras is left out on purpose, so the module stands on a bare node and finds neither
    // camera.
    FXManager& module = Module();
    module.countersEffects = {{coins_, Ref<Engine::SceneNode>(&Template(true))}};
    for (int i = 0; i < 2; ++i) module.CreateCurrencyEffect(coins_, At(Vector3(10, 10, 0)));
    // Two attempts leave a single error: the message isn't repeated for each effect that can't be
    // spawned.
    EXPECT_EQ(Count(Engine::LogType::Error, "No camera for currency effects"), 1);
    EXPECT_EQ(Clones(), 0);
    // With no cameras there is nothing to convert between, and the answer is zero rather than the
    // point that was given.
    EXPECT_EQ(module.ConvertPoint(Vector3(10, 10, 0)), Vector3::zero);
}

TEST_F(CurrencyEffectsTest, TheRewardCountsEffectStartsFromTheView) {
    MakeCameras();
    FXManager& module = Module();
    module.countersEffects = {{coins_, Ref<Engine::SceneNode>(&Template(true))}};
    Engine::SceneNode& node = Engine::SceneNode::Create("Reward");
    // The view's own position is the start of the effect: (−180, −90) / 72 = (−2.5, −1.25). No
    // Coins point is shown here, and the effect is spawned all the same.
    node.transform().set_position(Vector3(-180, -90, 0));
    auto& view = node.AddComponent<Brolt::GUIItemViewRewardCurrencyCount>();
    view.scoreInfo = coins_;
    // Chest is used because it holds Coins, the view's currency; a view whose reward holds none of
    // its currency spawns nothing.
    view.SetItem(Engine::Any(Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("Chest")));
    view.ShowFX();
    ASSERT_EQ(module.effects().size(), 1u);
    ExpectNear(module.effects()[0]->sceneNode().transform().position(), Vector3(-2.5f, -1.25f, 0));
}

}  // namespace CurrencyEffectsTests
