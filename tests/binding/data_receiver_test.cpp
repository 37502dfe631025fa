/*
 * Pins down the life of a receiver: it initialises and subscribes on first enable, updates at
 * once, and updates again in each pass of an enabled source while it is enabled itself. Test
 * receivers list their sources before activation and count their initialisations and updates, so
 * each test can compare exact totals. Setting a value on the test source starts a pass by itself,
 * as does MarkAsChanged. The closing test works directly on the pooled applier that collects
 * sources, checking how it filters, orders and clears them.
 */
#include "binding/data_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"

namespace DataReceiverTests {

using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using BindingTest::TestSource;

TEST(DataReceiver, SubscribesOnFirstEnableAndUpdatesAtOnce) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    TestSource& source = node.AddComponent<TestSource>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    // Two reads of one source, a non-source and nothing: one subscription.
    receiver.sources = {&source, &source, &node, nullptr};
    // Before initialisation there is no source list, and that counts as not enabled even though
    // the source itself is fine.
    EXPECT_FALSE(receiver.allSourcesEnabled());
    node.SetActive(true);
    EXPECT_TRUE(receiver.initialized());
    EXPECT_EQ(receiver.updates, 1);
    ASSERT_TRUE(receiver.dataSources().has_value());
    EXPECT_EQ(receiver.dataSources()->size(), 1u);
    EXPECT_EQ(source.receivers().count(), 1);
    int raised = 0;
    // Added after activation, so the update made on enable is not counted and the one pass below
    // gives exactly 1.
    receiver.receiverUpdated.Add([&] { ++raised; });
    source.Set(3);
    EXPECT_EQ(receiver.updates, 2);
    EXPECT_EQ(raised, 1);
}

TEST(DataReceiver, AnUpdateThatDestroysTheReceiverRaisesNothingAfterIt) {
    Engine::TestPlayer player;
    // The source gets its own node so that it outlives the receiver and its list can be inspected
    // afterwards.
    Engine::SceneNode& sourceNode = PendingNode("Source");
    TestSource& source = sourceNode.AddComponent<TestSource>();
    sourceNode.SetActive(true);
    Engine::SceneNode& node = PendingNode();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    receiver.sources = {&source};
    node.SetActive(true);
    int raised = 0;
    receiver.receiverUpdated.Add([&] { ++raised; });
    // Installed after the first update, so the node is destroyed during the pass and not while it
    // is being activated.
    receiver.onUpdate = [&](TestReceiver&) { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&node)); };
    source.Set(1);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(source.receivers().count(), 0);
    EXPECT_EQ(player.log().entries().size(), 0u);
}

// With the source off from the start, the strict receiver stays at 0 updates, while the lenient
// one gets 1 on enable and 1 from the pass.
TEST(DataReceiver, ADisabledSourceHoldsBackUpdatesUnlessTheReceiverUpdatesWithoutIt) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    TestSource& source = node.AddComponent<TestSource>();
    TestReceiver& strict = node.AddComponent<TestReceiver>();
    TestReceiver& lenient = node.AddComponent<TestReceiver>();
    strict.sources = lenient.sources = {&source};
    lenient.updatesDisabled = true;
    source.enabled = false;
    node.SetActive(true);
    source.MarkAsChanged();
    EXPECT_FALSE(strict.allSourcesEnabled());
    EXPECT_EQ(strict.updates, 0);
    EXPECT_EQ(lenient.updates, 2);
}

// With no sources, the condition that all of them are enabled holds trivially, so each enable
// updates: 1 on activation and 2 after switching off and on.
TEST(DataReceiver, AReceiverWithoutSourcesUpdatesWhenEnabledOnly) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    node.SetActive(true);
    EXPECT_TRUE(receiver.allSourcesEnabled());
    EXPECT_EQ(receiver.updates, 1);
    receiver.set_enabled(false);
    receiver.set_enabled(true);
    EXPECT_EQ(receiver.updates, 2);
}

// The value set while the receiver is off causes no update, and enabling makes up for it with a
// single one. The initialisation count stays at 1 because enabling again reuses the existing
// subscription.
TEST(DataReceiver, ADisabledReceiverStaysSubscribedAndCatchesUpOnEnable) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    TestSource& source = node.AddComponent<TestSource>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    receiver.sources = {&source};
    node.SetActive(true);
    receiver.set_enabled(false);
    EXPECT_FALSE(receiver.receiverEnabled());
    source.Set(1);
    EXPECT_EQ(receiver.updates, 1);
    EXPECT_EQ(source.receivers().count(), 1);
    receiver.set_enabled(true);
    EXPECT_EQ(receiver.updates, 2);
    EXPECT_EQ(receiver.inits, 1);
}

TEST(DataReceiver, AFailedInitIsLoggedOnceAndLeavesTheReceiverInert) {
    Engine::TestPlayer player;
    Engine::SceneNode& root = Engine::SceneNode::Create("Screen");
    Engine::SceneNode& node = PendingNode("Label");
    // Parented before activation, because the error message contains the node's path from the
    // root, here Screen/Label.
    node.transform().SetParent(&root.transform());
    TestSource& source = node.AddComponent<TestSource>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    receiver.sources = {&source};
    receiver.initResult = false;
    node.SetActive(true);
    // Stops the test if nothing was logged, since reading the front of an empty list would be
    // undefined.
    ASSERT_EQ(player.log().Count(Engine::LogType::Error), 1u);
    const Engine::LogEntry& entry = player.log().entries().front();
    EXPECT_EQ(entry.message, "Cant initialize receiver TestReceiver\nScreen/Label");
    EXPECT_EQ(entry.context.object(), &receiver);
    EXPECT_FALSE(receiver.dataSources().has_value());
    EXPECT_FALSE(receiver.allSourcesEnabled());

    // Activating again does not retry: after three rounds the initialisation count is still 1, and
    // the source has no entry through which its pass could reach the receiver.
    for (int i = 0; i < 3; ++i) {
        node.SetActive(false);
        node.SetActive(true);
    }
    source.Set(2);
    EXPECT_EQ(receiver.inits, 1);
    EXPECT_EQ(receiver.updates, 0);
    EXPECT_EQ(source.receivers().count(), 0);

    // Only ForceInit tries again.
    receiver.initResult = true;
    receiver.ForceInit();
    EXPECT_EQ(receiver.inits, 2);
    EXPECT_EQ(receiver.updates, 1);
    EXPECT_EQ(source.receivers().count(), 1);
}

// ForceInit drops the old subscriptions before the outcome of the new attempt is known. Success
// moves the receiver from the first source to the second; failure leaves it in no list and without
// a source list of its own.
TEST(DataReceiver, ForceInitResubscribesAndAFailureLeavesTheOldLists) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    TestSource& first = node.AddComponent<TestSource>();
    TestSource& second = node.AddComponent<TestSource>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    receiver.sources = {&first};
    node.SetActive(true);
    receiver.sources = {&second};
    receiver.ForceInit();
    EXPECT_EQ(first.receivers().count(), 0);
    EXPECT_EQ(second.receivers().count(), 1);

    receiver.initResult = false;
    receiver.ForceInit();
    EXPECT_EQ(second.receivers().count(), 0);
    EXPECT_FALSE(receiver.dataSources().has_value());
}

TEST(DataReceiver, DestructionLeavesEverySourceList) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    TestSource& source = node.AddComponent<TestSource>();
    Engine::SceneNode& other = Engine::SceneNode::Create("Other");
    // Switched off before the receiver is added, so its sources can be filled in before the first
    // enable.
    other.SetActive(false);
    TestReceiver& receiver = other.AddComponent<TestReceiver>();
    receiver.sources = {&source};
    node.SetActive(true);
    other.SetActive(true);
    EXPECT_EQ(source.receivers().count(), 1);
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&other));
    // Destroy, unlike DestroyImmediate, is deferred, so the player has to step before the receiver
    // is gone from the list.
    player.Step();
    EXPECT_EQ(source.receivers().count(), 0);
    source.Set(1);  // nothing left to reach
}

// Runs a pass of its source from its own enable and disable hooks.
class Announcer : public Engine::Behaviour {
public:
    // Must be set before the node is activated, because both hooks dereference it.
    TestSource* source = nullptr;

protected:
    void OnEnable() override { source->MarkAsChanged(); }
    void OnDisable() override { source->MarkAsChanged(); }
};

TEST(DataReceiver, AReceiverCountsAsEnabledForPassesFromItsEnableHookToItsDisableHook) {
    // While a node is switched, its components' hooks run in order: a pass started by an
    // earlier one sees the receiver as it was before its own hook.
    struct Case {
        const char* name;
        bool receiverFirst;
        // The updates after activating, deactivating and activating again.
        int updates[3];
    };
    const Case cases[] = {
        // Deactivating, the node is already inactive but the receiver is not yet disabled,
        // so the announcer's pass updates it; activating again, that pass skips it and its
        // own enable hook updates it.
        {"announcer first", false, {1, 2, 3}},
        // Its own hooks come first: enabled (and updated) before each activating pass,
        // which updates it again, and disabled before the deactivating one.
        {"receiver first", true, {2, 2, 4}},
    };
    for (const Case& c : cases) {
        Engine::TestPlayer player;
        Engine::SceneNode& node = PendingNode();
        TestSource& source = node.AddComponent<TestSource>();
        TestReceiver* receiver = nullptr;
        // The order of adding decides the order of the hooks, so the receiver is created on one
        // side of the announcer or the other. The source comes before both in either case.
        if (c.receiverFirst) receiver = &node.AddComponent<TestReceiver>();
        node.AddComponent<Announcer>().source = &source;
        if (!c.receiverFirst) receiver = &node.AddComponent<TestReceiver>();
        receiver->sources = {&source};
        node.SetActive(true);
        EXPECT_EQ(receiver->updates, c.updates[0]) << c.name;
        node.SetActive(false);
        EXPECT_EQ(receiver->updates, c.updates[1]) << c.name;
        node.SetActive(true);
        EXPECT_EQ(receiver->updates, c.updates[2]) << c.name;
        EXPECT_TRUE(player.log().entries().empty()) << c.name;
    }
}

TEST(DataReceiver, TheApplierKeepsLiveSourcesInFirstReportedOrder) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create();
    TestSource& a = node.AddComponent<TestSource>();
    TestSource& b = node.AddComponent<TestSource>();
    TestSource& dead = node.AddComponent<TestSource>();
    // Taken while the object is still alive, to give the applier a reference whose target has
    // since been destroyed.
    const Engine::Ref<TestSource> deadRef(&dead);
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&dead));

    auto applier = Corvel::Binding::DataReceiver::InternalDataSourceApplierPool::Get();
    // Six reports leave two entries. The second source comes first because it was reported first,
    // and its repeat through a differently typed reference is dropped, as are the destroyed
    // source, the number and the empty value.
    applier->ApplyDataSource(Engine::Any(Engine::Ref<TestSource>(&b)));
    applier->ApplyDataSource(&a);
    applier->ApplyDataSource(Engine::Any(Engine::Ref<Engine::Object>(&b)));
    applier->ApplyDataSource(Engine::Any(deadRef));
    applier->ApplyDataSource(Engine::Any(7));
    applier->ApplyDataSource(Engine::Any());
    std::optional<std::vector<Engine::Ref<Corvel::Binding::IDataSource>>> result;
    applier->ApplyResultToArray(result);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->size(), 2u);
    // Compared as interface pointers, since the interface part of an object may lie at a different
    // address from the object itself.
    EXPECT_EQ((*result)[0].get(), static_cast<Corvel::Binding::IDataSource*>(&b));
    EXPECT_EQ((*result)[1].get(), static_cast<Corvel::Binding::IDataSource*>(&a));

    // Given back cleared, and handed out again.
    Corvel::Binding::DataReceiver::InternalDataSourceApplierPool::Release(applier);
    auto again = Corvel::Binding::DataReceiver::InternalDataSourceApplierPool::Get();
    EXPECT_EQ(again, applier);
    // The array still holds two entries from before, so finding it empty shows both that the
    // applier was cleared and that the result replaces the old content instead of adding to it.
    again->ApplyResultToArray(result);
    EXPECT_TRUE(result->empty());
    Corvel::Binding::DataReceiver::InternalDataSourceApplierPool::Release(again);
}

}  // namespace DataReceiverTests
