/*
 * Checks the components that turn a condition, a frame, an enable or an event into calls on bound
 * methods. A test builds a Stage, adds the component it needs to the stage's node, fills in the
 * fields and only then activates the node, so that the component wakes with its bindings in place.
 * Model supplies the values and events, View records the calls it receives by name and argument,
 * and TestPlayer moves game time on for the components that work by frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/condition_delegate.h"
#include "binding/delayed_message.h"
#include "binding/disable_message.h"
#include "binding/enable_message.h"
#include "binding/event_translator.h"
#include "binding/message_table.h"
#include "binding/message_with_params.h"
#include "binding/send_message_loop.h"
#include "binding/start_message.h"
#include "engine/core/test_player.h"

namespace MessageComponentsTests {

using BindingTest::Bind;
using BindingTest::Call;
using BindingTest::Model;
using BindingTest::PendingNode;
using BindingTest::View;
using Strings = std::vector<std::string>;

// The player is declared first, since members are built in this order and the node and its
// components come after it. The other members are references, so a Stage does not own what they
// point at.
struct Stage {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    Model& model = node.AddComponent<Model>();
    View& view = node.AddComponent<View>();

    Stage() { BindingTest::RegisterTestTypes(); }
};

TEST(ConditionDelegate, CombinesItsElementsThenAppliesItsInverse) {
    Stage stage;
    Corvel::Binding::ConditionDelegate condition;
    EXPECT_TRUE(condition.Initialize());
    EXPECT_TRUE(condition.IsConditionCorrect());  // And over nothing
    // Or over no elements is false, and the inverse then makes it true: it is applied to the
    // combined result, even an empty one.
    condition.conditionMode = Corvel::Binding::ConditionMode::Or;
    EXPECT_FALSE(condition.IsConditionCorrect());
    condition.inverse = true;
    EXPECT_TRUE(condition.IsConditionCorrect());

    condition.inverse = false;
    // The first field inverts that element alone. With on and other both false the elements read
    // false and true, so Or gives true and And gives false. Initialize has to run again to bind
    // elements added after the first call.
    condition.conditions.push_back({false, Bind(stage.model, "on")});
    condition.conditions.push_back({true, Bind(stage.model, "other")});
    ASSERT_TRUE(condition.Initialize());
    EXPECT_TRUE(condition.IsConditionCorrect());  // other is false, inverted
    condition.conditionMode = Corvel::Binding::ConditionMode::And;
    EXPECT_FALSE(condition.IsConditionCorrect());
    // The condition reads the model when it is asked, so this counts without another Initialize.
    stage.model.set_on(true);
    EXPECT_TRUE(condition.IsConditionCorrect());
}

TEST(MessageTable, SendsTheFirstCorrectStateOrEveryOne) {
    Stage stage;
    auto& table = stage.node.AddComponent<Corvel::Binding::MessageTable>();
    // Both states share one condition, so in the first two sends only the state mode decides how
    // many of them speak.
    for (const char* method : {"Ping", "Pong"}) {
        Corvel::Binding::MessageTable::MessageState state;
        state.condition.conditions.push_back({false, Bind(stage.model, "on")});
        state.messages.push_back(Call(stage.view, method));
        table._states.push_back(std::move(state));
    }
    stage.model.set_on(true);
    stage.node.SetActive(true);  // waking binds the conditions
    table.Send();
    EXPECT_EQ(stage.view.calls, (Strings{"Ping"}));

    stage.view.calls.clear();
    table._stateMode = Corvel::Binding::StateMode::Every;
    table.Send();
    EXPECT_EQ(stage.view.calls, (Strings{"Ping", "Pong"}));

    stage.view.calls.clear();
    // Only the first state is inverted. It is now false while on is true, so First passes over it
    // to the second.
    table._states[0].condition.inverse = true;
    table._stateMode = Corvel::Binding::StateMode::First;
    table.Send();
    EXPECT_EQ(stage.view.calls, (Strings{"Pong"}));
}

TEST(MessageWithParams, CallsEachMessageWithTheBoundValues) {
    Stage stage;
    auto& sender = stage.node.AddComponent<Corvel::Binding::MessageWithParams>();
    stage.model.set_score(3);
    stage.model.set_title("laps");
    sender._args = {Bind(stage.model, "score"), Bind(stage.model, "title")};
    sender._messages = {Call(stage.view, "Pair")};
    stage.node.SetActive(true);
    sender.Send();
    // The arguments are read on each Send and not kept from waking, so the second call carries 4.
    stage.model.set_score(4);
    sender.Send();
    EXPECT_EQ(stage.view.calls, (Strings{"Pair 3 laps", "Pair 4 laps"}));
}

TEST(SendMessageLoop, CallsOnEachPeriodAndEveryFrameWithoutDelay) {
    Stage stage;
    auto& loop = stage.node.AddComponent<Corvel::Binding::SendMessageLoop>();
    // This delay falls between two frames, so a call waits for the first frame past it: after the
    // call at 0.1 the next is due at 0.35 and comes at 0.4.
    loop._delay = 0.25f;
    loop._messages = {Call(stage.view, "Ping")};
    stage.node.SetActive(true);
    stage.player.Frames(10, 0.1f);  // game time 0.1 to 1.0: fires at 0.1, 0.4, 0.7, 1.0
    EXPECT_EQ(stage.view.calls.size(), 4u);

    stage.view.calls.clear();
    // The running loop picks up the new delay without being restarted.
    loop._delay = 0.0f;
    stage.player.Frames(3, 0.1f);
    EXPECT_EQ(stage.view.calls.size(), 3u);

    // Enabling again starts the period over on the next frame.
    stage.view.calls.clear();
    // With 5 seconds only the call on the first frame after enabling fits into these two frames. A
    // loop that carried on with its old wait would make none.
    loop._delay = 5.0f;
    loop.set_enabled(false);
    loop.set_enabled(true);
    stage.player.Frames(2, 0.1f);
    EXPECT_EQ(stage.view.calls.size(), 1u);
}

TEST(StartMessage, CallsOnceOnTheFirstFrame) {
    Stage stage;
    auto& start = stage.node.AddComponent<Corvel::Binding::StartMessage>();
    start._startMessages = {Call(stage.view, "Ping")};
    stage.node.SetActive(true);
    stage.player.Frames(3);
    // Unlike SendMessageLoop, which starts over here, this component must stay silent for good
    // after its one call.
    start.set_enabled(false);
    start.set_enabled(true);
    stage.player.Step();
    EXPECT_EQ(stage.view.calls.size(), 1u);
}

TEST(EnableMessage, CallsOnEveryEnableAndDisableMessageOnEveryDisable) {
    Stage stage;
    auto& on = stage.node.AddComponent<Corvel::Extended::Binding::EnableMessage>();
    auto& off = stage.node.AddComponent<Corvel::Extended::Binding::DisableMessage>();
    on._enableMessages = {Call(stage.view, "Ping")};
    off._disableMessages = {Call(stage.view, "Pong")};
    // No frame is stepped in this test, so the calls come from SetActive itself. Deactivating the
    // node counts as a disable for its components.
    stage.node.SetActive(true);
    stage.node.SetActive(false);
    stage.node.SetActive(true);
    EXPECT_EQ(stage.view.calls, (Strings{"Ping", "Pong", "Ping"}));
}

TEST(DelayedMessage, ARestartDropsThePendingCall) {
    Stage stage;
    auto& delayed = stage.node.AddComponent<Corvel::Extended::Binding::DelayedMessage>();
    delayed._delay = 1.0f;
    delayed._messages = {Call(stage.view, "Ping")};
    stage.node.SetActive(true);
    delayed.Restart();
    stage.player.Frames(3, 0.1f);
    // Game time is 0.3, so the call moves from 1.0 to 1.3. The nine frames below end at 1.2, past
    // the first due time, and the two after them go past 1.3.
    delayed.Restart();
    stage.player.Frames(9, 0.1f);
    EXPECT_TRUE(stage.view.calls.empty());
    stage.player.Frames(2, 0.1f);
    EXPECT_EQ(stage.view.calls.size(), 1u);
    stage.player.Frames(20, 0.1f);
    EXPECT_EQ(stage.view.calls.size(), 1u);

    // Twenty frames cover 2 seconds, twice the delay, so a call that survived Stop would show.
    delayed.Restart();
    delayed.Stop();
    stage.player.Frames(20, 0.1f);
    EXPECT_EQ(stage.view.calls.size(), 1u);
}

TEST(EventTranslator, ListensWhileEnabled) {
    Stage stage;
    auto& translator = stage.node.AddComponent<Corvel::Binding::EventTranslator>();
    translator._event = Corvel::Delegates::EventDelegate::Create(Engine::Ref<Model>(&stage.model), "changed");
    translator._messages = {Call(stage.view, "Ping")};
    stage.node.SetActive(true);
    stage.model.changed.Invoke();
    // An event raised while the translator is disabled is lost and not kept for later: three
    // raises give two calls.
    translator.set_enabled(false);
    stage.model.changed.Invoke();
    translator.set_enabled(true);
    stage.model.changed.Invoke();
    EXPECT_EQ(stage.view.calls.size(), 2u);

    // An event with a value calls the same messages.
    auto& counted = stage.node.AddComponent<Corvel::Binding::EventTranslator>();
    // The node is already active, so no activation follows these assignments. Switching the
    // component off and on makes it listen to the event just set.
    counted._event = Corvel::Delegates::EventDelegate::Create(Engine::Ref<Model>(&stage.model), "counted");
    counted._messages = {Call(stage.view, "Ping")};
    counted.set_enabled(false);
    counted.set_enabled(true);
    stage.model.counted.Invoke(5);
    EXPECT_EQ(stage.view.calls.size(), 3u);
}

}  // namespace MessageComponentsTests
