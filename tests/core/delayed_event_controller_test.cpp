/*
 * Drives a DelayedEventController frame by frame and records the names of the events that fire.
 * Adding an event enables the controller; a player step then asks the held events whether they are
 * ready, fires those that are and drops them, and the controller disables itself once none are
 * left. Hooks in the test event run code inside the readiness test or the firing, so the tests can
 * add, remove, throw or destroy the controller in the middle of a frame.
 */
#include "core/delayed_event_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace DelayedEventControllerTests {

using Corvel::Extended::DelayedEvents::DelayedEventController;
using Corvel::Extended::DelayedEvents::IDelayedEvent;

class TestEvent : public IDelayedEvent {
public:
    TestEvent(std::vector<std::string>& fired, std::string name, bool isReady = true)
        : ready(isReady), fired_(fired), name_(std::move(name)) {}
    bool isReady() const override {
        // The hook runs before the flag is read, so it can throw or remove the event while the
        // controller is still waiting for the answer.
        if (onReady) onReady();
        return ready;
    }
    void InvokeEvent() override {
        // The name is recorded before the action runs, so an event whose action throws still shows
        // up as fired.
        fired_.push_back(name_);
        if (action) action();
    }

    bool ready;
    std::function<void()> action;
    std::function<void()> onReady;

private:
    // Refers to the fixture's list and does not own it; an event must not fire after that list is
    // gone.
    std::vector<std::string>& fired_;
    std::string name_;
};

class DelayedEventControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<TestEvent> Event(const std::string& name, bool ready = true) {
        return std::make_shared<TestEvent>(fired, name, ready);
    }

    Engine::TestPlayer player;
    DelayedEventController& controller = Engine::SceneNode::Create("events").AddComponent<DelayedEventController>();
    std::vector<std::string> fired;
};

TEST_F(DelayedEventControllerTest, ReadyEventFiresAtTheNextFrameCheck) {
    EXPECT_FALSE(controller.enabled());
    controller.AddEvent(Event("a"));
    // Even a ready event does not fire inside AddEvent; it waits for the next step.
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(controller.enabled());
    player.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    EXPECT_EQ(controller.eventCount(), 0);
    EXPECT_FALSE(controller.enabled());
}

TEST_F(DelayedEventControllerTest, HeldUntilReadyAndFiredInListOrder) {
    auto late = Event("late", false);
    controller.AddEvent(late);
    controller.AddEvent(Event("b"));
    controller.AddEvent(Event("c"));
    player.Step();
    // The unready event is first in the list but does not hold up those behind it. It stays and is
    // asked again in later frames.
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(controller.enabled());
    player.Step();
    EXPECT_EQ(fired.size(), 2u);
    late->ready = true;
    player.Step();
    EXPECT_EQ(fired.back(), "late");
    EXPECT_FALSE(controller.enabled());
}

TEST_F(DelayedEventControllerTest, IdsKeepCountingAcrossRemovals) {
    const int ids[] = {controller.AddEvent(Event("a")), controller.AddEvent(Event("b")),
                       controller.AddEvent(Event("c"))};
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[2], 3);
    EXPECT_TRUE(controller.RemoveEvent(2));
    EXPECT_FALSE(controller.RemoveEvent(2));
    EXPECT_TRUE(controller.RemoveEvent(1));
    EXPECT_TRUE(controller.RemoveEvent(3));
    EXPECT_FALSE(controller.enabled());
    // Ids start at 1 and are not reused: after 1, 2 and 3 are gone and the list is empty, the next
    // is still 4.
    EXPECT_EQ(controller.AddEvent(Event("d")), 4);
}

TEST_F(DelayedEventControllerTest, RemoveEventsByOwnerIdentity) {
    // Equal values at different addresses. Owners are compared by pointer, so removing for the
    // first must leave the second's event alone.
    const int first = 0;
    const int second = 0;
    controller.AddEvent(Event("first"), &first);
    controller.AddEvent(Event("none"));
    controller.AddEvent(Event("second"), &second);
    // A null owner matches the event added without one, and not events that have an owner.
    EXPECT_TRUE(controller.RemoveEvents(nullptr));
    EXPECT_TRUE(controller.RemoveEvents(&first));
    EXPECT_FALSE(controller.RemoveEvents(&first));
    player.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
}

TEST_F(DelayedEventControllerTest, EventsAddedWhileFiringWaitForTheNextFrame) {
    auto first = Event("first");
    first->action = [&] { controller.AddEvent(Event("added")); };
    controller.AddEvent(first);
    player.Step();
    // The added event is ready at once but was not part of this frame's check. The controller must
    // stay enabled for it, although the only earlier event has fired.
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(controller.enabled());
    player.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "added"}));
}

TEST_F(DelayedEventControllerTest, ThrowingEventDoesNotDropTheOthersOfItsFrame) {
    auto failing = Event("failing");
    failing->action = [] { throw std::runtime_error("boom"); };
    controller.AddEvent(Event("before"));
    controller.AddEvent(failing);
    controller.AddEvent(Event("after"));
    player.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"before", "failing", "after"}));
    // The exception is logged and does not leave the step. The failed event counts as fired and is
    // dropped, so the controller can switch off.
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 1u);
    EXPECT_FALSE(controller.enabled());
}

TEST_F(DelayedEventControllerTest, AThrowingReadyTestIsLoggedAndKeepsItsEventHeld) {
    auto failing = Event("failing");
    failing->onReady = [] { throw std::runtime_error("not sure"); };
    controller.AddEvent(Event("before"));
    controller.AddEvent(failing);
    controller.AddEvent(Event("after"));
    player.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 1u);
    // A failed test gives no answer, so the event is neither fired nor dropped. With the hook
    // removed it fires in the next frame.
    EXPECT_EQ(controller.eventCount(), 1);
    failing->onReady = nullptr;
    player.Step();
    EXPECT_EQ(fired.back(), "failing");
    EXPECT_FALSE(controller.enabled());
}

TEST_F(DelayedEventControllerTest, AReadyTestMayRemoveEventsItsOwnIncluded) {
    auto self = Event("self", false);
    const int selfId = controller.AddEvent(self);
    controller.AddEvent(Event("next"));
    // Runs while the controller is going through its events, so the removal must not disturb the
    // visit to "next".
    self->onReady = [&] { controller.RemoveEvent(selfId); };
    // Only the caller's handle keeps the event alive while its test runs.
    self.reset();
    player.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"next"}));
    EXPECT_EQ(controller.eventCount(), 0);
}

TEST_F(DelayedEventControllerTest, AnEventThatDestroysTheControllerLetsTheOthersOfItsFrameFire) {
    auto first = Event("first");
    first->action = [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&controller)); };
    controller.AddEvent(first);
    controller.AddEvent(Event("second"));
    // Drops the test's own handle, so that nothing here keeps the event alive while its action
    // destroys the controller that held it.
    first.reset();
    player.Step();
    // The second event was already due in this frame and fires although its controller no longer
    // exists.
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DelayedEventControllerTest, MissingEventIsAnArgumentNullError) {
    try {
        controller.AddEvent(nullptr);
        FAIL() << "no error";
    } catch (const Engine::ArgumentNullException& error) {
        EXPECT_NE(std::string(error.what()).find("delayedEvent"), std::string::npos);
    }
    // The rejected null used up no id: the first accepted event still gets 1.
    EXPECT_EQ(controller.AddEvent(Event("a")), 1);
}

}  // namespace DelayedEventControllerTests
