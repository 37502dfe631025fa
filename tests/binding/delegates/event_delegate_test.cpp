/*
 * Binds delegates to events by name and checks how receivers are attached, converted and removed.
 * A delegate is created from a target or a type, and Initialize must succeed before receivers can
 * be added. For an event with one argument, a single converter handler sits on the event and
 * passes the value on to the receivers in the types they ask for. An event without arguments takes
 * the receivers into its own list. The tests read both sides: the event's handler count and what
 * the listeners recorded.
 */
#include "binding/delegates/event_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "delegate_samples.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/delegate.h"
#include "engine/reflect/type.h"

namespace EventDelegateTests {

using Corvel::Delegates::EventDelegate;
using DelegateSample::Listener;
using DelegateSample::Meter;
using Engine::Action;
using Engine::Any;
using Engine::LogType;
namespace Reflect = Engine::Reflect;

// The delegates are locals of the tests and go away before the listeners their receivers point to.
class EventDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { DelegateSample::RegisterSamples(); }

    // Returns a delegate that is not yet initialised, so a test can also try what happens without
    // that step.
    EventDelegate On(const std::string& event) { return EventDelegate::Create(Any(meter), event); }

    Engine::TestPlayer player;
    std::shared_ptr<Meter> meter = std::make_shared<Meter>();
    Listener first;
    Listener second;
};

TEST_F(EventDelegateTest, ReceiversOfAnotherTypeShareOneConverterHandler) {
    EventDelegate counted = On("counted");
    ASSERT_TRUE(counted.Initialize());
    ASSERT_TRUE(counted.hasArg());
    counted.AddReceiver(Action<Any>(&first, &Listener::OnObject));
    counted.AddReceiver(Action<std::string>(&second, &Listener::OnText));
    // Two receivers, yet one handler on the event: the converter stands in for both and turns 7
    // into an Any holding an int and into the text "7".
    EXPECT_EQ(meter->counted.Count(), 1);
    meter->counted.Invoke(7);
    ASSERT_EQ(first.objects.size(), 1u);
    EXPECT_EQ(first.objects[0].As<int32_t>(), 7);
    EXPECT_EQ(second.texts, (std::vector<std::string>{"7"}));

    // Removing with newly made, equal receivers takes the handler off with the last one.
    counted.RemoveReceiver(Action<Any>(&first, &Listener::OnObject));
    EXPECT_EQ(meter->counted.Count(), 1);
    counted.RemoveReceiver(Action<std::string>(&second, &Listener::OnText));
    EXPECT_EQ(meter->counted.Count(), 0);
    meter->counted.Invoke(8);
    EXPECT_EQ(first.objects.size(), 1u);

    // The handler went off with the last receiver, so adding one must put it back on the event.
    counted.AddReceiver(Action<float>(&first, &Listener::OnFloat));
    EXPECT_EQ(meter->counted.Count(), 1);
    meter->counted.Invoke(9);
    EXPECT_EQ(first.floats, (std::vector<float>{9.0f}));
}

TEST_F(EventDelegateTest, EqualReceiverOnAOneArgumentEventIsRegisteredOnce) {
    EventDelegate counted = On("counted");
    ASSERT_TRUE(counted.Initialize());
    counted.AddReceiver(Action<Any>(&first, &Listener::OnObject));
    counted.AddReceiver(Action<Any>(&first, &Listener::OnObject));
    // The second, equal receiver is dropped, so one call arrives and a single removal empties the
    // converter.
    EXPECT_EQ(counted.converter()->receiverCount(), 1);
    meter->counted.Invoke(1);
    EXPECT_EQ(first.objects.size(), 1u);
    counted.RemoveReceiver(Action<Any>(&first, &Listener::OnObject));
    EXPECT_EQ(meter->counted.Count(), 0);
}

TEST_F(EventDelegateTest, ReceiversOfAnEventWithoutArgumentsJoinItsOwnList) {
    EventDelegate changed = On("changed");
    ASSERT_TRUE(changed.Initialize());
    EXPECT_FALSE(changed.hasArg());
    EXPECT_EQ(changed.converter(), nullptr);
    changed.AddReceiver(Action<>(&first, &Listener::OnChanged));
    changed.AddReceiver(Action<>(&first, &Listener::OnChanged));
    EXPECT_EQ(meter->changed.Count(), 2);
    meter->changed.Invoke();
    EXPECT_EQ(first.changes, 2);
    // Unlike with a converter, duplicates are kept here: the listener was called twice, and
    // removing takes off one entry of the two.
    changed.RemoveReceiver(Action<>(&first, &Listener::OnChanged));
    EXPECT_EQ(meter->changed.Count(), 1);
}

TEST_F(EventDelegateTest, FormsThatDoNotFitTheEventRaise) {
    EventDelegate unbound = On("changed");
    // Without Initialize there is nothing to attach to, whichever form of receiver is given.
    EXPECT_THROW(unbound.AddReceiver(Action<>(&first, &Listener::OnChanged)), Engine::NullReferenceException);
    EXPECT_THROW(unbound.AddReceiver(Action<Any>(&first, &Listener::OnObject)), Engine::NullReferenceException);

    EventDelegate changed = On("changed");
    ASSERT_TRUE(changed.Initialize());
    // An event without arguments has no converter that could take a receiver with a value.
    EXPECT_THROW(changed.AddReceiver(Action<Any>(&first, &Listener::OnObject)), Engine::NullReferenceException);

    EventDelegate counted = On("counted");
    ASSERT_TRUE(counted.Initialize());
    // The other way round the failure is a different one: the event has an argument that this
    // receiver does not accept.
    EXPECT_THROW(counted.AddReceiver(Action<>(&first, &Listener::OnChanged)), Engine::InvalidCastException);

    // A value the receiver cannot take fails inside the raise, at the code that raised it.
    EventDelegate announced = EventDelegate::Create(Reflect::Type::Of<Meter>(), "announced");
    ASSERT_TRUE(announced.Initialize());
    announced.AddReceiver(Action<float>(&first, &Listener::OnFloat));
    EXPECT_THROW(Meter::announced.Invoke("not a number"), Engine::FormatException);
    // The event is static and outlives the test, so the float receiver must come off before
    // another test raises it.
    announced.Clear();
}

TEST_F(EventDelegateTest, TooManyArgumentsNamesTheDeclaringType) {
    // The target is a SubMeter, but the event was found on its base, and the message names that
    // base.
    EventDelegate moved = EventDelegate::Create(Any(std::make_shared<DelegateSample::SubMeter>()), "moved");
    EXPECT_FALSE(moved.Initialize());
    EXPECT_FALSE(moved.isInitialized());
    EXPECT_TRUE(player.log().Has(LogType::Error, "Event moved in Meter has too many arguments (2)"));
    player.log().Clear();
    // Passing false keeps the same failure out of the log, which was emptied just before so that
    // new entries would show.
    EXPECT_FALSE(moved.Initialize(false));
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(EventDelegateTest, ClearTakesTheConverterOffAndForgetsReceivers) {
    EventDelegate counted = On("counted");
    ASSERT_TRUE(counted.Initialize());
    counted.AddReceiver(Action<Any>(&first, &Listener::OnObject));
    counted.AddReceiver(Action<Any>(&second, &Listener::OnObject));
    counted.Clear();
    EXPECT_FALSE(counted.isInitialized());
    EXPECT_EQ(meter->counted.Count(), 0);
    // Clear ends the binding but keeps the target and the event name, so the same delegate can be
    // initialised again. It starts with no receivers.
    ASSERT_TRUE(counted.Initialize());
    EXPECT_EQ(counted.converter()->receiverCount(), 0);

    // Unbinding by destruction does the same.
    {
        EventDelegate scoped = On("counted");
        ASSERT_TRUE(scoped.Initialize());
        scoped.AddReceiver(Action<Any>(&first, &Listener::OnObject));
        EXPECT_EQ(meter->counted.Count(), 1);
    }
    EXPECT_EQ(meter->counted.Count(), 0);
}

TEST_F(EventDelegateTest, StaticEventBindsWithoutTarget) {
    // A type takes the place of the target, since a static event belongs to no instance.
    EventDelegate announced = EventDelegate::Create(Reflect::Type::Of<Meter>(), "announced");
    ASSERT_TRUE(announced.Initialize());
    announced.AddReceiver(Action<Any>(&first, &Listener::OnObject));
    Meter::announced.Invoke("hello");
    ASSERT_EQ(first.objects.size(), 1u);
    EXPECT_EQ(first.objects[0].As<std::string>(), "hello");
    announced.RemoveReceiver(Action<Any>(&first, &Listener::OnObject));
    EXPECT_EQ(Meter::announced.Count(), 0);
}

TEST_F(EventDelegateTest, EngineObjectTarget) {
    auto& dial = Engine::SceneNode::Create("dial").AddComponent<DelegateSample::Dial>();
    // The handle can outlive the component and tell that it is gone; the plain reference must not
    // be used after the node is destroyed.
    const Engine::Ref<DelegateSample::Dial> handle = Engine::RefTo(dial);
    EventDelegate turned = EventDelegate::Create(handle, "turned");
    ASSERT_TRUE(turned.Initialize());
    turned.AddReceiver(Action<std::string>(&first, &Listener::OnText));
    dial.turned.Invoke(0.5f);
    EXPECT_EQ(first.texts, (std::vector<std::string>{"0.5"}));

    // Once the target is gone, removing does nothing and adding refuses.
    Engine::Object::DestroyImmediate(Engine::RefTo(dial.sceneNode()));
    // Removal is tolerated because clean-up code may run after the target's end. Adding raises, as
    // the receiver could never be called.
    turned.RemoveReceiver(Action<std::string>(&first, &Listener::OnText));
    EXPECT_THROW(turned.AddReceiver(Action<std::string>(&second, &Listener::OnText)), Engine::NullReferenceException);
    turned.Clear();

    // Creating a delegate from a dead handle still works; the missing target is reported by
    // Initialize, which returns false and logs it.
    EventDelegate late = EventDelegate::Create(handle, "turned");
    EXPECT_FALSE(late.Initialize());
    EXPECT_TRUE(player.log().Has(LogType::Error, "No target"));
}

}  // namespace EventDelegateTests
