/*
 * Runs three flow steps on bare nodes, without a flow or a manager: switching sub-scenes, invoking
 * messages and showing an interstitial. MakeStep creates the step and hands it the debug gate; the
 * test then calls StartAction and checks the effect straight away, with no frame run in between.
 * Listeners write to a journal of this namespace, separate from the one in the flow support, and
 * SetUp clears it along with the ad state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/sub_scene.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/flow/flow_test_support.h"
#include "screens/flow/screen_steps.h"
#include "services/ads/game_ads.h"
#include "support/item_data_test.h"

namespace InstantStepsTests {

namespace Actions = Corvel::Brolt::Actions;
using Corvel::Brolt::Ads::GameAds;
using Strings = std::vector<std::string>;

Strings& Journal() {
    static Strings journal;
    return journal;
}

// Notes its tag; `Destroy` removes the node carrying the step.
class Listener : public Engine::Behaviour {
public:
    std::string tag;
    // Set by the test to the node to remove; while null, Destroy just notes the tag.
    Engine::SceneNode* victim = nullptr;

    void Note() { Journal().push_back(tag); }
    void Destroy() {
        // Noted before the node goes, so the journal proves the call was made. DestroyImmediate
        // takes effect inside this call, while the step that sent the message is still in its
        // StartAction.
        Journal().push_back(tag);
        if (victim != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(victim));
    }
};

// The message delegates below find these methods by the strings given here, so the names must
// match those passed to Create.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("instant steps tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("InstantStepsTests");
        Engine::ComponentClass<Listener>(module, "InstantStepsTests.Listener")
            .Base<Engine::Behaviour>()
            .Method("Note", &Listener::Note)
            .Method("Destroy", &Listener::Destroy);
    });
}

class InstantStepsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterTypes();
        Journal().clear();
        GameAds::ResetState();
    }
    void TearDown() override {
        GameAds::ResetState();
        ItemDataTest::TearDown();
    }
    template <typename T>
    T& MakeStep() {
        T& step = Engine::SceneNode::Create("Step").AddComponent<T>();
        // The gate is a fixture member, so its address stays valid for the whole test body.
        step.SetDebug(&gate);
        return step;
    }
    Listener& MakeListener(const std::string& tag) {
        Listener& listener = Engine::SceneNode::Create(tag).AddComponent<Listener>();
        listener.tag = tag;
        return listener;
    }

    FlowTestSupport::Gate gate;
};

TEST_F(InstantStepsTest, ChangeSubSceneActiveSwitchesOnlyTheScenesOfThatExactName) {
    std::vector<Corvel::Brolt::SubScene*> scenes;
    // Two nodes share the name and one differs only in case, so the result shows that all exact
    // matches are switched and that case counts.
    for (const char* name : {"Hangar", "Garage", "hangar", "Hangar"})
        scenes.push_back(&Engine::SceneNode::Create(name).AddComponent<Corvel::Brolt::SubScene>());
    auto& step = MakeStep<Actions::AppActionChangeSubSceneActive>();
    EXPECT_TRUE(step.sceneActive) << "on by default";
    step.sceneName = "Hangar";
    step.sceneActive = false;
    ASSERT_TRUE(step.StartAction());
    std::vector<bool> active;
    for (const auto* scene : scenes) active.push_back(scene->active());
    EXPECT_EQ(active, (std::vector<bool>{false, true, true, false}));

    step.sceneName = "Shop";
    // Set to true so that a step ignoring the name would be noticed: it would turn the two
    // inactive scenes back on.
    step.sceneActive = true;
    ASSERT_TRUE(step.StartAction());
    active.clear();
    for (const auto* scene : scenes) active.push_back(scene->active());
    EXPECT_EQ(active, (std::vector<bool>{false, true, true, false})) << "no sub-scene of that name";
}

TEST_F(InstantStepsTest, MessageInvokesItsReferencesInOrderAndStopsWhenItIsDestroyed) {
    Listener& first = MakeListener("first");
    Listener& second = MakeListener("second");
    auto& step = MakeStep<Actions::AppActionMessage>();
    // `second` is listed twice, around `first`, so neither dropping duplicates nor grouping by
    // target could give the expected order.
    step.messages = {Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Listener>(&second), "Note"),
                     Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Listener>(&first), "Note"),
                     Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Listener>(&second), "Note")};
    ASSERT_TRUE(step.StartAction());
    EXPECT_EQ(Journal(), Strings({"second", "first", "second"}));

    // A message that destroys the step's node: the rest of its array is gone with it.
    Journal().clear();
    auto& doomed = MakeStep<Actions::AppActionMessage>();
    first.victim = &doomed.sceneNode();
    doomed.messages = {Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Listener>(&first), "Destroy"),
                       Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Listener>(&second), "Note")};
    // The step is destroyed during this call, so its result isn't checked and `doomed` must not be
    // touched afterwards. The second message would have noted "second".
    doomed.StartAction();
    EXPECT_EQ(Journal(), Strings({"first"}));
}

// Off or not due, the step shows nothing and leaves the due flag; the shown and refused rows
// need a provider and live with the interstitial tests.
TEST_F(InstantStepsTest, InterstitialStepShowsNothingUnlessOnDueAndAccepted) {
    GameAds& ads = Engine::SceneNode::Create("Ads").AddComponent<GameAds>();
    ASSERT_EQ(GameAds::instance(), &ads);
    EXPECT_FALSE(ads.interstitialAdsEnabled()) << "off without the server's settings";
    struct Case {
        const char* name;
        bool enabled;
        bool due;
    };
    // The row that is both on and due is left out, since that is the one that would ask for an ad.
    const Case cases[] = {
        {"off", false, true},
        {"off, not due", false, false},
        {"not due", true, false},
    };
    auto& step = MakeStep<Actions::AppActionShowInterstitialAds>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads.set_interstitialAdsEnabled(c.enabled);
        ads.set_needInterstitialAds(c.due);
        // Cleared per row, so the count below covers this start alone.
        player.log().Clear();
        ASSERT_TRUE(step.StartAction());
        EXPECT_FALSE(step.executing());
        // In the "off" row the flag goes in as true and must come out as true: a start that shows
        // nothing may not use it up.
        EXPECT_EQ(ads.needInterstitialAds(), c.due);
        EXPECT_EQ(Count(Engine::LogType::Log, "Show context ads"), 0);
    }

    // Without a front: nothing to show.
    GameAds::ResetState();
    ASSERT_TRUE(step.StartAction());
    EXPECT_FALSE(step.executing());
}

}  // namespace InstantStepsTests
