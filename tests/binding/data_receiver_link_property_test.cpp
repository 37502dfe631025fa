/*
 * Exercises links that copy a bound source property into a bound target property, using live
 * components and a captured log. A test binds both ends while the link's node is inactive,
 * activates it so the link initialises and copies once, then changes the model and calls
 * MarkAsChanged to run a pass over the model's receivers. The model's setters start no pass
 * themselves, so write counts can be predicted exactly. Links with a lower priority_ run first,
 * which lets a test place a troublesome link ahead of a healthy one. The trap targets let a test
 * act from inside a link's write, in the middle of a pass.
 */
#include "binding/data_receiver_link_property.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/component_library/data_receiver_links.h"
#include "binding/data_binding_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace DataReceiverLinkPropertyTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using BindingTest::View;

// Keeps the model and view on one node that is still inactive, so links can be added and bound
// before their first enable. Members are initialised in declaration order, so the player is up
// before the node and the node before its components. The constructor body runs last: the test
// types are registered after the components exist but before AddLink binds their properties by
// name.
struct Scene {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    Model& model = node.AddComponent<Model>();
    View& view = node.AddComponent<View>();

    Scene() { BindingTest::RegisterTestTypes(); }

    // The link comes back bound but not yet initialised while the node is inactive, so a caller
    // can still set priority_, _inverse or the enabled state and have it count from the first
    // copy.
    template <typename Link>
    Link& AddLink(const std::string& source, const std::string& target) {
        Link& link = node.AddComponent<Link>();
        link._sourceProperty = Bind(model, source);
        link._targetProperty = Bind(view, target);
        return link;
    }
};

// A target whose write runs a callback, which may destroy anything.
class Trap : public Engine::Behaviour {
public:
    float value() const { return value_; }
    void set_value(float value) {
        // The value is stored before the callback runs, so a test can still read what was written
        // when the callback destroys the link that wrote it.
        value_ = value;
        if (onWrite) onWrite();
    }

    // Empty until a test installs it. Tests do so after activation, so the copy made on enable
    // passes through without side effects.
    std::function<void()> onWrite;

private:
    float value_ = 0.0f;
};

// A target whose property runs an after-set hook, which may destroy anything.
class HookedTrap : public Engine::Behaviour {
public:
    float value() const { return value_; }
    void set_value(float value) { value_ = value; }
    void OnValueSet() {
        // Counted before the hook is called, so a write whose hook destroys the link still shows
        // in the total.
        ++hooked;
        if (onHook) onHook();
    }

    int hooked = 0;
    std::function<void()> onHook;

private:
    float value_ = 0.0f;
};

// Makes both trap types bindable by property name, so it has to run before a test binds a trap's
// "value". Tests call it once per scene, which means repeatedly within one run.
void RegisterTrap() {
    Engine::Reflect::Registry::RegisterLibrary("binding link tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("BindingLinkTests");
        Engine::ComponentClass<Trap>(module, "BindingLinkTest.Trap")
            .Base<Engine::Behaviour>()
            .Property("value", &Trap::value, &Trap::set_value);
        // Same property shape as Trap, but the callback hangs on AfterSet instead of the setter.
        // It therefore runs as a separate step after the value is stored, and a direct call to
        // set_value does not reach it.
        Engine::ComponentClass<HookedTrap>(module, "BindingLinkTest.HookedTrap")
            .Base<Engine::Behaviour>()
            .Property("value", &HookedTrap::value, &HookedTrap::set_value)
            .AfterSet(&HookedTrap::OnValueSet);
    });
}

// Both counters reach 2 before the trap is armed: one copy on activation and one in the first
// pass. In the armed pass the doomed link writes 0.5 and is destroyed inside that write, so its
// counter stays at 2 while the later link's goes to 3.
TEST(DataReceiverLinkProperty, APassRaisesUpdatedAfterEachCopyAndNothingForALinkItsCopyDestroyed) {
    Scene scene;
    RegisterTrap();
    // Trap, doomed link and scene each have their own node, so destroying the link's node leaves
    // the trap readable and the other link in place.
    Engine::SceneNode& trapNode = PendingNode("Trap");
    Trap& trap = trapNode.AddComponent<Trap>();
    trapNode.SetActive(true);
    Engine::SceneNode& linkNode = PendingNode("Link");
    auto& doomed = linkNode.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
    doomed._sourceProperty = Bind(scene.model, "level");
    doomed._targetProperty = Bind(trap, "value");
    auto& later = scene.AddLink<Corvel::Binding::DataReceiverLinkFloat>("level", "value");
    // Puts this link behind the doomed one, so its write proves that the pass survived the
    // destruction rather than having finished beforehand.
    later.priority_ = 1;
    int doomedRaised = 0;
    int laterRaised = 0;
    doomed.receiverUpdated.Add([&] { ++doomedRaised; });
    later.receiverUpdated.Add([&] { ++laterRaised; });
    linkNode.SetActive(true);
    scene.node.SetActive(true);
    scene.model.MarkAsChanged();
    EXPECT_EQ(doomedRaised, 2);
    EXPECT_EQ(laterRaised, 2);

    trap.onWrite = [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&linkNode)); };
    scene.model.set_level(0.5f);
    scene.model.MarkAsChanged();
    EXPECT_FLOAT_EQ(trap.value(), 0.5f);
    EXPECT_EQ(doomedRaised, 2);
    // The pass went on with the next link.
    EXPECT_FLOAT_EQ(scene.view.value(), 0.5f);
    EXPECT_EQ(laterRaised, 3);
    // The destroyed link has left the model's list, and the entry still there belongs to the later
    // link.
    EXPECT_EQ(scene.model.receivers().count(), 1);
    EXPECT_TRUE(scene.player.log().entries().empty());
}

// Here the link dies one step later than in a setter callback: the value is already stored when
// the hook runs. The hook count goes 1 on enable, 2 in the first pass and 3 in the pass that
// destroys the link, while receiverUpdated stops at 2.
TEST(DataReceiverLinkProperty, APassRunsTheTargetsAfterSetHookWhichMayDestroyTheLink) {
    // A copy of the property's own type and a converted one.
    for (const char* source : {"level", "score"}) {
        Scene scene;
        RegisterTrap();
        Engine::SceneNode& trapNode = PendingNode("Trap");
        HookedTrap& trap = trapNode.AddComponent<HookedTrap>();
        trapNode.SetActive(true);
        Engine::SceneNode& linkNode = PendingNode("Link");
        auto& doomed = linkNode.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
        doomed._sourceProperty = Bind(scene.model, source);
        doomed._targetProperty = Bind(trap, "value");
        auto& later = scene.AddLink<Corvel::Binding::DataReceiverLinkFloat>("level", "value");
        later.priority_ = 1;
        int doomedRaised = 0;
        doomed.receiverUpdated.Add([&] { ++doomedRaised; });
        linkNode.SetActive(true);
        scene.node.SetActive(true);
        // Both properties get the same number, so one set of expectations fits either source, and
        // the later link, which reads level in both rounds, ends up with that number too.
        scene.model.set_score(2);
        scene.model.set_level(2.0f);
        scene.model.MarkAsChanged();
        EXPECT_FLOAT_EQ(trap.value(), 2.0f) << source;
        EXPECT_EQ(trap.hooked, 2) << source;
        EXPECT_EQ(doomedRaised, 2) << source;

        trap.onHook = [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&linkNode)); };
        scene.model.set_score(3);
        scene.model.set_level(3.0f);
        scene.model.MarkAsChanged();
        EXPECT_FLOAT_EQ(trap.value(), 3.0f) << source;
        EXPECT_EQ(trap.hooked, 3) << source;
        EXPECT_EQ(doomedRaised, 2) << source;
        // The pass went on with the next link.
        EXPECT_FLOAT_EQ(scene.view.value(), 3.0f) << source;
        EXPECT_EQ(scene.model.receivers().count(), 1) << source;
        EXPECT_TRUE(scene.player.log().entries().empty()) << source;
    }
}

// A behaviour that asks for a pass from its enable and disable hooks, so a pass runs while
// the node it shares with a link is half activated or half deactivated.
class Announcer : public Engine::Behaviour {
public:
    // Must be set before the node is activated, because both hooks dereference it without a check.
    BindingTest::Model* model = nullptr;

protected:
    void OnEnable() override { model->MarkAsChanged(); }
    void OnDisable() override { model->MarkAsChanged(); }
};

// How a link (on a child node under `parent`) or its source is switched off and on again.
struct Switch {
    const char* name;
    // Receives everything a case could need, so each entry can touch just the one object it
    // switches.
    std::function<void(Corvel::Binding::DataReceiver&, Engine::SceneNode& parent, Model&, bool on)> apply;
    // Turning on updates the link at once (its enable hook does); a source does not.
    bool updatesWhenOn;
};

// Write counts for the three link-side cases run 1 after activation, 1 after a pass while off, 2
// on switching back and 3 after the next pass. For the source they run 1, 1, 1 and 2, because the
// link learns that the source is back only when a pass reaches it.
TEST(DataReceiverLinkProperty, APassSkipsALinkWhileItOrItsSourceIsOff) {
    const Switch switches[] = {
        {"component", [](auto& link, auto&, auto&, bool on) { link.set_enabled(on); }, true},
        {"own node", [](auto& link, auto&, auto&, bool on) { link.sceneNode().SetActive(on); }, true},
        {"parent node", [](auto&, auto& parent, auto&, bool on) { parent.SetActive(on); }, true},
        {"source", [](auto&, auto&, auto& model, bool on) { model.enabledSource = on; }, false},
    };
    for (const Switch& flip : switches) {
        Scene scene;
        // The model and view stay on this active node throughout, so switching the link's own node
        // or its parent affects neither end of the binding.
        scene.node.SetActive(true);
        Engine::SceneNode& parent = PendingNode("Parent");
        Engine::SceneNode& child = Engine::SceneNode::Create("Child");
        child.transform().SetParent(&parent.transform());
        auto& link = child.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
        link._sourceProperty = Bind(scene.model, "level");
        link._targetProperty = Bind(scene.view, "value");
        parent.SetActive(true);
        // Later expectations count up from this one write, so the test stops here if it is
        // missing.
        ASSERT_EQ(scene.view.writes, 1) << flip.name;

        flip.apply(link, parent, scene.model, false);
        scene.model.set_level(0.5f);
        scene.model.MarkAsChanged();
        EXPECT_EQ(scene.view.writes, 1) << flip.name;
        // Being off is not the same as being unsubscribed: the entry stays in the list and the
        // pass steps over it.
        EXPECT_EQ(scene.model.receivers().count(), 1) << flip.name;

        flip.apply(link, parent, scene.model, true);
        EXPECT_EQ(scene.view.writes, flip.updatesWhenOn ? 2 : 1) << flip.name;
        scene.model.MarkAsChanged();
        EXPECT_EQ(scene.view.writes, flip.updatesWhenOn ? 3 : 2) << flip.name;
        EXPECT_FLOAT_EQ(scene.view.value(), 0.5f) << flip.name;
        EXPECT_TRUE(scene.player.log().entries().empty()) << flip.name;
    }
}

TEST(DataReceiverLinkProperty, ALinkCountsAsEnabledForPassesFromItsEnableHookToItsDisableHook) {
    // A link whose bindings the pass runs from its record, and one it runs through the
    // link (a colour read as an untyped value has no direct form): both count alike.
    const std::function<int(Scene&)> links[] = {
        [](Scene& scene) {
            scene.AddLink<Corvel::Binding::DataReceiverLinkFloat>("level", "value");
            return scene.view.writes;
        },
        [](Scene& scene) {
            scene.AddLink<Corvel::Binding::DataReceiverLinkObject>("tint", "payload");
            return scene.view.writes;
        },
    };
    for (size_t kind = 0; kind < std::size(links); ++kind) {
        Scene scene;
        // Added before the link, because components on a node get their hooks in the order they
        // were added and the announcer's pass has to come first.
        auto& announcer = scene.node.AddComponent<Announcer>();
        announcer.model = &scene.model;
        links[kind](scene);
        scene.node.SetActive(true);
        // The announcer's pass came too early to reach the link, so the single write is the one
        // from the link's own enable hook.
        EXPECT_EQ(scene.view.writes, 1) << kind;

        // The announcer's hooks run before the link's: deactivating, the node is already
        // inactive but the link has not been disabled yet, so the pass still writes.
        scene.node.SetActive(false);
        EXPECT_EQ(scene.view.writes, 2) << kind;
        // Activating, the link is skipped until its own enable hook, which writes.
        scene.node.SetActive(true);
        EXPECT_EQ(scene.view.writes, 3) << kind;
        EXPECT_TRUE(scene.player.log().entries().empty()) << kind;
    }
}

TEST(DataReceiverLinkProperty, ALinkAddedToAnotherSourcesListFollowsItsOwnStateThere) {
    Scene scene;
    Engine::SceneNode& otherNode = PendingNode("Other");
    Model& other = otherNode.AddComponent<Model>();
    otherNode.SetActive(true);
    auto& link = scene.AddLink<Corvel::Binding::DataReceiverLinkFloat>("level", "value");
    scene.node.SetActive(true);
    // Adds a list entry without changing what the link reads: it still copies level from
    // scene.model, and passes of the other model merely trigger it. The count is 1 from enabling
    // and 2 after the other model's pass.
    Corvel::Binding::DataBindingUtils::AddReceiver(other, link);
    other.MarkAsChanged();
    EXPECT_EQ(scene.view.writes, 2);

    link.set_enabled(false);
    other.MarkAsChanged();
    EXPECT_EQ(scene.view.writes, 2);
    link.set_enabled(true);
    other.MarkAsChanged();
    // Re-enabling wrote once, giving 3, and the pass of the other list wrote once more, giving 4.
    EXPECT_EQ(scene.view.writes, 4);

    // Its own source destroyed, the link waits for it: passes of the other list skip it.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&scene.model));
    other.MarkAsChanged();
    EXPECT_EQ(scene.view.writes, 4);

    // Destroyed, it stays an entry of the other list that passes skip.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&link));
    other.MarkAsChanged();
    EXPECT_EQ(scene.view.writes, 4);
    // A link that is destroyed leaves the lists it subscribed to itself, but this entry was placed
    // from outside through AddReceiver and remains.
    EXPECT_EQ(other.receivers().count(), 1);
    EXPECT_TRUE(scene.player.log().entries().empty());
}

TEST(DataReceiverLinkProperty, WhatALinksWriteDoesMidPassShowsInThatPass) {
    // Each case: what the first link's write does, and how often the second link then writes.
    using Corvel::Binding::DataReceiver;
    struct Case {
        const char* name;
        std::function<void(Model& source, DataReceiver& second)> onWrite;
        int secondWrites;
    };
    const auto destroy = [](Engine::Object& object) {
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&object));
    };
    const Case cases[] = {
        {"disables the second link", [](Model&, DataReceiver& second) { second.set_enabled(false); }, 0},
        {"destroys the second link", [&](Model&, DataReceiver& second) { destroy(second); }, 0},
        {"destroys the source", [&](Model& source, DataReceiver&) { destroy(source.sceneNode()); }, 0},
        {"switches the source off", [](Model& source, DataReceiver&) { source.enabledSource = false; }, 0},
        {"changes the source", [](Model& source, DataReceiver&) { source.set_level(0.75f); }, 1},
    };
    for (const Case& test : cases) {
        Scene scene;
        RegisterTrap();
        // The source on a node of its own, so destroying it leaves the links.
        Engine::SceneNode& sourceNode = PendingNode("Source");
        Model& source = sourceNode.AddComponent<Model>();
        sourceNode.SetActive(true);
        Engine::SceneNode& trapNode = PendingNode("Trap");
        Trap& trap = trapNode.AddComponent<Trap>();
        trapNode.SetActive(true);
        auto& first = scene.node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
        first._sourceProperty = Bind(source, "level");
        first._targetProperty = Bind(trap, "value");
        auto& second = scene.node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
        second._sourceProperty = Bind(source, "level");
        second._targetProperty = Bind(scene.view, "value");
        // The second link has to run after the first, so that the action in the first link's write
        // falls between the two turns of one pass.
        second.priority_ = 1;
        scene.node.SetActive(true);
        // Taken after activation, so the second link's copy on enable is left out of the
        // difference checked below.
        const int before = scene.view.writes;
        bool armed = true;
        trap.onWrite = [&] {
            // std::exchange returns the old flag and clears it, so the case's action runs on the
            // first write only and a further write to the trap could not repeat it.
            if (!std::exchange(armed, false)) return;
            test.onWrite(source, second);
        };
        source.set_level(0.5f);
        source.MarkAsChanged();
        EXPECT_EQ(scene.view.writes - before, test.secondWrites) << test.name;
        if (test.secondWrites > 0) {
            // The pass started with level at 0.5, yet the second link writes 0.75: each link reads
            // the source when its turn comes, not from a snapshot taken when the pass began.
            EXPECT_FLOAT_EQ(scene.view.value(), 0.75f) << test.name;
        }
        EXPECT_TRUE(scene.player.log().entries().empty()) << test.name;
    }
}

// In the first pass the trap receives 0.5, and the rebinding inside that write gives the view its
// first write. The next pass writes 0.75 to the view alone, so the trap keeps 0.5.
TEST(DataReceiverLinkProperty, ALinkRebindingInsideItsOwnWriteWritesTheNewTargetFromTheNextPass) {
    Scene scene;
    RegisterTrap();
    Engine::SceneNode& trapNode = PendingNode("Trap");
    Trap& trap = trapNode.AddComponent<Trap>();
    trapNode.SetActive(true);
    auto& link = scene.node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
    link._sourceProperty = Bind(scene.model, "level");
    link._targetProperty = Bind(trap, "value");
    scene.node.SetActive(true);
    bool armed = true;
    trap.onWrite = [&] {
        if (!std::exchange(armed, false)) return;
        link._targetProperty = Bind(scene.view, "value");
        // Replaces the link's initialised state while its own write is still running, and updates
        // the new target at once.
        link.ForceInit();
    };
    scene.model.set_level(0.5f);
    scene.model.MarkAsChanged();
    EXPECT_EQ(scene.view.writes, 1);  // from ForceInit
    scene.model.set_level(0.75f);
    scene.model.MarkAsChanged();
    EXPECT_EQ(scene.view.writes, 2);
    EXPECT_FLOAT_EQ(scene.view.value(), 0.75f);
    EXPECT_FLOAT_EQ(trap.value(), 0.5f);
    // Reinitialising in the middle of a pass replaced the link's entry in the source's list
    // instead of adding a second one.
    EXPECT_EQ(scene.model.receivers().count(), 1);
    EXPECT_TRUE(scene.player.log().entries().empty());
}

TEST(DataReceiverLinkProperty, CopiesOnEnableAndOnEveryPassChangedOrNot) {
    Scene scene;
    scene.model.set_level(0.25f);
    scene.AddLink<Corvel::Binding::DataReceiverLinkFloat>("level", "value");
    scene.node.SetActive(true);
    EXPECT_FLOAT_EQ(scene.view.value(), 0.25f);
    EXPECT_EQ(scene.view.writes, 1);
    scene.model.MarkAsChanged();
    scene.model.MarkAsChanged();
    EXPECT_EQ(scene.view.writes, 3);
    scene.model.set_level(0.5f);
    scene.model.MarkAsChanged();
    EXPECT_FLOAT_EQ(scene.view.value(), 0.5f);
}

// Both links write the same target, so the last one to run decides the result. With the plain link
// last, visible ends up true; once that link is disabled, the inverted one has the last word and
// leaves it false.
TEST(DataReceiverLinkProperty, TheBoolLinkWritesTheOppositeWhenInverted) {
    Scene scene;
    scene.model.set_on(true);
    auto& plain = scene.AddLink<Corvel::Binding::DataReceiverLinkBool>("on", "visible");
    auto& inverted = scene.AddLink<Corvel::Binding::DataReceiverLinkBool>("on", "visible");
    inverted._inverse = true;
    plain.priority_ = 1;  // the plain link runs last on every pass
    scene.node.SetActive(true);
    scene.model.MarkAsChanged();
    EXPECT_TRUE(scene.view.visible());
    plain.set_enabled(false);
    scene.model.MarkAsChanged();
    EXPECT_FALSE(scene.view.visible());
}

// One source value, 7, reaches a text target as "7" and a float target as 7.0, so the conversion
// follows the target's type.
TEST(DataReceiverLinkProperty, ConvertsBetweenTheSourceAndTargetTypes) {
    Scene scene;
    scene.model.set_score(7);
    scene.AddLink<Corvel::Binding::DataReceiverLinkString>("score", "text");
    scene.AddLink<Corvel::Binding::DataReceiverLinkFloat>("score", "value");
    scene.node.SetActive(true);
    EXPECT_EQ(scene.view.text(), "7");
    EXPECT_FLOAT_EQ(scene.view.value(), 7.0f);
}

TEST(DataReceiverLinkProperty, ALinkToADestroyedTargetIsLoggedOnEveryPassAndStopsNoOther) {
    Scene scene;
    Engine::SceneNode& gone = PendingNode("Gone");
    View& lost = gone.AddComponent<View>();
    gone.SetActive(true);
    auto& broken = scene.node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
    broken._sourceProperty = Bind(scene.model, "level");
    broken._targetProperty = Bind(lost, "value");
    // Runs after the broken link, so its writes show that the failure was contained within that
    // link's turn.
    scene.AddLink<Corvel::Binding::DataReceiverLinkFloat>("level", "value").priority_ = 1;
    scene.node.SetActive(true);
    // The target goes away only after activation, so the broken link initialised normally and its
    // failures come from the two passes below, one exception each.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&gone));
    for (const float level : {0.25f, 0.75f}) {
        scene.model.set_level(level);
        scene.model.MarkAsChanged();
        EXPECT_FLOAT_EQ(scene.view.value(), level);
    }
    EXPECT_EQ(scene.player.log().Count(Engine::LogType::Exception), 2u);
    for (const auto& entry : scene.player.log().entries()) {
        // The log entry points at the failing link rather than at the source that ran the pass.
        EXPECT_EQ(entry.context.get(), static_cast<Engine::Object*>(&broken));
    }
}

// The two link types notice the read-only caption at different moments: the first is rejected
// during initialisation with an error, the second initialises and then raises an exception when it
// writes.
TEST(DataReceiverLinkProperty, AReadOnlyTargetFailsTheLibraryLinkOnly) {
    Scene scene;
    scene.model.set_title("hi");
    auto& library = scene.AddLink<Corvel::Binding::DataReceiverLinkString>("title", "caption");
    auto& application = scene.AddLink<Corvel::Binding::ComponentLibrary::DataReceiverLinkString>("title", "caption");
    // Held back so that the first activation logs the outcome of the library link alone.
    application.set_enabled(false);
    scene.node.SetActive(true);
    EXPECT_FALSE(library.initialized());
    EXPECT_TRUE(
        scene.player.log().Has(Engine::LogType::Error, "Cant initialize receiver DataReceiverLinkString\nPending"));
    // The older link binds and only fails when it writes (the engine logs the error).
    application.set_enabled(true);
    EXPECT_TRUE(application.initialized());
    EXPECT_EQ(scene.player.log().Count(Engine::LogType::Exception), 1u);
    EXPECT_EQ(scene.view.writes, 0);
}

TEST(DataReceiverLinkProperty, AStaticSourceCopiesOncePerEnable) {
    Scene scene;
    // The property is static and keeps its value between tests, so the test sets its own starting
    // number.
    Model::set_total(3);
    auto& link = scene.node.AddComponent<Corvel::Binding::DataReceiverLinkInt>();
    link._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(
        Engine::Reflect::Registry::FindType("BindingTest.Model,BindingTests"), "total");
    link._targetProperty = Bind(scene.view, "value");
    scene.node.SetActive(true);
    EXPECT_FLOAT_EQ(scene.view.value(), 3.0f);
    // An empty list differs from no list: the link did initialise, but a static property has no
    // instance to subscribe to.
    ASSERT_TRUE(link.dataSources().has_value());
    EXPECT_TRUE(link.dataSources()->empty());
    Model::set_total(4);
    // The pass of this model does not reach the link, so the view stays at 3 although the total is
    // already 4. Disabling and enabling the link is what copies again.
    scene.model.MarkAsChanged();
    EXPECT_FLOAT_EQ(scene.view.value(), 3.0f);
    link.set_enabled(false);
    link.set_enabled(true);
    EXPECT_FLOAT_EQ(scene.view.value(), 4.0f);
}

TEST(DataReceiverLinkProperty, TheOlderTextLinkWritesTheValuesOwnText) {
    Scene scene;
    scene.model.set_payload(Engine::Any(2.5f));
    scene.AddLink<Corvel::Binding::ComponentLibrary::DataReceiverLinkString>("payload", "text");
    scene.node.SetActive(true);
    EXPECT_EQ(scene.view.text(), "2.5");
    // An empty value counts as a value to copy: it clears the text instead of leaving "2.5" in
    // place.
    scene.model.set_payload(Engine::Any());
    scene.model.MarkAsChanged();
    EXPECT_EQ(scene.view.text(), "");
}

}  // namespace DataReceiverLinkPropertyTests
