/*
 * Checks a translator component that listens to a named event on one object and answers each raise
 * by sending its stored list of messages. The fixture puts a button and a lamp on one node, and
 * Wire adds a translator whose stored fields are filled by reflection before the node wakes. A
 * raise of the button's event then travels through the translator to Lamp::Toggle, and the tests
 * read the lamp's count and the player's log. Wire stores the same message twice, so one raise
 * adds two toggles.
 */
#include "core/event_translator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "core/delayed_event_controller.h"
#include "core/event_tool_types.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace TranslatorSample {

class Button : public Engine::Behaviour {
public:
    Engine::Event<> clicked;
    Engine::Event<int32_t> pressed;
};

class Lamp : public Engine::Behaviour {
public:
    // Counts before calling the hook, so a hook that destroys the sender still finds this call
    // counted.
    void Toggle() {
        ++toggles;
        if (onToggle) onToggle();
    }
    int32_t toggles = 0;
    std::function<void()> onToggle;
};

// Called from SetUp, so it runs again for each test under the same library name. The strings given
// here are the names that stored data must use: "clicked" can be bound, "released" cannot.
void Register() {
    Corvel::RegisterEventToolTypes();
    Engine::Reflect::Registry::RegisterLibrary("EventTranslator.Samples", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("EventTranslator.Samples");
        module.Class<Button>("TranslatorSample.Button")
            .Base<Engine::Behaviour>()
            .Event("clicked", &Button::clicked)
            .Event("pressed", &Button::pressed);
        module.Class<Lamp>("TranslatorSample.Lamp").Base<Engine::Behaviour>().Method("Toggle", &Lamp::Toggle);
    });
}

}  // namespace TranslatorSample

namespace EventTranslatorTests {

using Corvel::EventTranslator;
using Corvel::Delegates::MessageDelegate;
using Engine::Any;
using TranslatorSample::Button;
using TranslatorSample::Lamp;
namespace Reflect = Engine::Reflect;

// Writes a stored field by its declared name, as scene data does.
void Store(const Reflect::Instance& object, std::string_view field, const Any& value) {
    object.GetType()->GetField(field)->SetValue(object, value);
}

Any Handle(Engine::Object& object) { return Any(Engine::Ref<Engine::Object>(&object)); }

class EventTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TranslatorSample::Register();
        node.SetActive(false);
    }

    // A translator from `event` of the button to Toggle of the lamp, filled in through
    // the registry while its node is inactive, then woken.
    EventTranslator& Wire(const std::string& event) {
        auto& translator = node.AddComponent<EventTranslator>();
        const Reflect::Instance self = Reflect::Instance::Of(&translator);
        const Reflect::Type* type = Reflect::Type::Of<EventTranslator>();
        // The instance has to refer to the value inside the translator, because the two stores
        // below must reach the component itself and not a copy.
        const Reflect::Instance stored = type->GetField("_event")->ValueInstance(self);
        Store(stored, "_target", Handle(button));
        Store(stored, "_eventName", Any(event));

        MessageDelegate toggle;
        const Reflect::Instance message = Reflect::Instance::Of(&toggle);
        Store(message, "_target", Handle(lamp));
        Store(message, "_methodName", Any("Toggle"));
        // The list copies the delegate, so its target and method name must be set before this
        // line. Two equal entries let a test tell a completed send (2 toggles) from one cut short
        // (1).
        Store(self, "_messages", Any(std::vector<MessageDelegate>{toggle, toggle}));
        // Waking comes last: the translator binds its event at this point, from the fields stored
        // above.
        node.SetActive(true);
        return translator;
    }

    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("ui");
    Button& button = node.AddComponent<Button>();
    Lamp& lamp = node.AddComponent<Lamp>();
};

TEST_F(EventTranslatorTest, ForwardsTheEventWhileEnabled) {
    EventTranslator& translator = Wire("clicked");
    // One listener serves both messages; the count follows the translator, not the length of its
    // list.
    EXPECT_EQ(button.clicked.Count(), 1);
    button.clicked.Invoke();
    EXPECT_EQ(lamp.toggles, 2);

    translator.set_enabled(false);
    EXPECT_EQ(button.clicked.Count(), 0);
    button.clicked.Invoke();
    EXPECT_EQ(lamp.toggles, 2);

    translator.set_enabled(true);
    button.clicked.Invoke();
    EXPECT_EQ(lamp.toggles, 4);
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(EventTranslatorTest, ACallThatDestroysTheTranslatorEndsTheSend) {
    EventTranslator& translator = Wire("clicked");
    // The hook runs inside the first of the two messages. The count must stop at 1, which shows
    // that the send does not go on to the second message once its translator is gone.
    lamp.onToggle = [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&translator)); };
    button.clicked.Invoke();
    EXPECT_EQ(lamp.toggles, 1);
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(EventTranslatorTest, ListensToAOneArgumentEvent) {
    Wire("pressed");
    // Toggle takes no parameters, so the 3 is dropped on the way and both messages still arrive.
    button.pressed.Invoke(3);
    EXPECT_EQ(lamp.toggles, 2);
}

TEST_F(EventTranslatorTest, EventThatCannotBindIsLoggedOnWakeAndNeverListenedTo) {
    EventTranslator& translator = Wire("released");
    EXPECT_TRUE(player.log().Has(Engine::LogType::Error, "Can't find member with name released in Button"));
    // Switching off and on again gives the translator a second chance to subscribe; the failed
    // binding must neither succeed nor attach to another event.
    translator.set_enabled(false);
    translator.set_enabled(true);
    button.clicked.Invoke();
    EXPECT_EQ(lamp.toggles, 0);
}

TEST_F(EventTranslatorTest, ScenesMakeItByStoredName) {
    EXPECT_NE(dynamic_cast<EventTranslator*>(node.AddComponent("Corvel.EventTranslator,Corvel.Utils")), nullptr);
    EXPECT_NE(dynamic_cast<Corvel::Extended::DelayedEvents::DelayedEventController*>(
                  node.AddComponent("Corvel.Extended.DelayedEvents.DelayedEventController,Corvel.Utils")),
              nullptr);
}

TEST_F(EventTranslatorTest, CloneListensToItsOwnCopies) {
    Wire("clicked");
    Engine::SceneNode& copy = Engine::Object::Instantiate(node);
    Button& copiedButton = *copy.GetComponent<Button>();
    Lamp& copiedLamp = *copy.GetComponent<Lamp>();
    // The copy's references must lead to the copied button and lamp. If they still led to the
    // originals, this raise would leave copiedLamp at 0.
    copiedButton.clicked.Invoke();
    EXPECT_EQ(copiedLamp.toggles, 2);
    EXPECT_EQ(lamp.toggles, 0);
    button.clicked.Invoke();
    EXPECT_EQ(lamp.toggles, 2);
    EXPECT_EQ(copiedLamp.toggles, 2);
}

}  // namespace EventTranslatorTests
