/*
 * Drives the remote notifications component by calling its registration and message handlers
 * directly, and once through the device's local push service. Outcomes are visible in three
 * places: the component's own fields, two static events and the player's log. Because the events
 * are static, a helper subscribes for the length of one test and leaves again. With the push
 * service, registration results and payloads are handled when the player steps, so a test steps
 * before it looks.
 */
#include "services/notifications/remote_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/local_push_service.h"
#include "engine/lang/date_time.h"
#include "server/game_remote_notifications.h"
#include "utility/reflection/corvel_types.h"

namespace RemoteNotificationsTests {

using Corvel::Notifications::RemoteNotificationData;
using Corvel::Notifications::RemoteNotifications;

// Counts the static events for one test.
struct Events {
    int completed = 0;
    // Copies, so the data can be examined after the handler has returned.
    std::vector<RemoteNotificationData> received;
    // Kept because Remove needs the same handle that Add returned.
    Engine::Action<> completedHandler;
    Engine::Action<const RemoteNotificationData&> receivedHandler;
    // The handlers capture this, so the object has to stay at its address while it is subscribed;
    // the tests keep it as a local.
    Events() {
        completedHandler = RemoteNotifications::registrationCompleted.Add([this] { ++completed; });
        receivedHandler = RemoteNotifications::remoteNotificationReceived.Add(
            [this](const RemoteNotificationData& data) { received.push_back(data); });
    }
    // The events outlive the test. A handler left behind would write into a destroyed object the
    // next time one is raised.
    ~Events() {
        RemoteNotifications::registrationCompleted.Remove(completedHandler);
        RemoteNotifications::remoteNotificationReceived.Remove(receivedHandler);
    }
};

// Falls back to 0 when n is missing. The tests number their messages from 1, so 0 cannot pass for
// a real one. The data pointer has to be set.
int32_t NumberOf(const RemoteNotificationData& data) {
    return Corvel::Json::JsonValuesUtils::GetInt32(*data.data, "n", 0);
}

Corvel::Json::HashPtr Message(int n) { return Corvel::Json::Hash::FromString(R"({"n": )" + std::to_string(n) + "}"); }

// Goes from success to failure and back, which shows that an outcome replaces the earlier one
// completely: an id clears the error and an error clears the id.
TEST(RemoteNotificationsTest, EachRegistrationOutcomeOverwritesBothFieldsAndRaisesTheEvent) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Events events;
    auto& remote = Engine::SceneNode::Create("Remote").AddComponent<RemoteNotifications>();
    EXPECT_FALSE(remote.isInited());
    remote.RemoteRegistrationSucceeded("id-1");
    EXPECT_EQ(remote.registrationId(), "id-1");
    EXPECT_FALSE(remote.registrationError().has_value());
    EXPECT_TRUE(remote.isInited());
    EXPECT_EQ(events.completed, 1);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Remote registration succeeded: id-1"));
    remote.RemoteRegistrationFailed("gone");
    EXPECT_FALSE(remote.registrationId().has_value());
    EXPECT_EQ(remote.registrationError(), "gone");
    // Inited means that an outcome has arrived, be it good or bad.
    EXPECT_TRUE(remote.isInited());
    EXPECT_EQ(events.completed, 2);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Remote registration failed: gone"));
    remote.RemoteRegistrationSucceeded("id-2");
    EXPECT_EQ(remote.registrationId(), "id-2");
    EXPECT_FALSE(remote.registrationError().has_value());
    EXPECT_EQ(events.completed, 3);
}

// One pass saves messages and one does not, each on a new component, while a single Events object
// listens to both.
TEST(RemoteNotificationsTest, MessagesAreKeptOldestFirstOnlyWhenAskedAndTheEventIsRaisedEitherWay) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Events events;
    for (bool save : {true, false}) {
        auto& remote = Engine::SceneNode::Create("Remote").AddComponent<RemoteNotifications>();
        remote.saveNotifications = save;
        // Taken around the two calls, so the stamped times can be checked against a range without
        // a fixed clock.
        const Engine::DateTime before = Engine::DateTime::Now();
        remote.OnRemoteNotificationReceived(Message(1));
        remote.OnRemoteNotificationReceived(Message(2));
        const Engine::DateTime after = Engine::DateTime::Now();
        ASSERT_EQ(remote.notifications().size(), save ? 2u : 0u) << save;
        if (save) {
            EXPECT_EQ(NumberOf(remote.notifications()[0]), 1);
            EXPECT_EQ(NumberOf(remote.notifications()[1]), 2);
            EXPECT_GE(remote.notifications()[0].time, before);
            EXPECT_LE(remote.notifications()[1].time, after);
            remote.ClearNotifications();
            EXPECT_TRUE(remote.notifications().empty());
        }
    }
    // Two messages in each of two passes make four. Index 3 is the second message of the pass that
    // saves nothing, so the event does not depend on saving.
    ASSERT_EQ(events.received.size(), 4u);
    EXPECT_EQ(NumberOf(events.received[3]), 2);
}

// With a limit of 1000, message 1001 pushes out number 1 and message 1002 pushes out number 2,
// which leaves 3 to 1002. Two were dropped, yet the warning is logged once.
TEST(RemoteNotificationsTest, TheThousandAndFirstKeptMessageDropsTheOldestWithOneWarning) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    auto& remote = Engine::SceneNode::Create("Remote").AddComponent<RemoteNotifications>();
    remote.saveNotifications = true;
    for (int n = 1; n <= 1002; ++n) remote.OnRemoteNotificationReceived(Message(n));
    ASSERT_EQ(remote.notifications().size(), 1000u);
    EXPECT_EQ(NumberOf(remote.notifications().front()), 3);
    EXPECT_EQ(NumberOf(remote.notifications().back()), 1002);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
}

TEST(RemoteNotificationsTest, TheDesktopVariantRegistersWithThePushServiceAndForwardsObjects) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Events events;
    // Casting to a reference throws if the device has another push service, so the test stops here
    // instead of using a null pointer.
    auto& push = dynamic_cast<Engine::LocalPushService&>(Engine::Device::push());
    // Arranged before the component becomes active, so that its first registration meets the
    // failure.
    push.FailNextRegistration("no push service");
    Engine::SceneNode& node = Engine::SceneNode::Create("Remote");
    // The node is inactive while the two components are added, so they come to life together once
    // both are in place.
    node.SetActive(false);
    auto& remote = node.AddComponent<Corvel::Notifications::RemoteNotificationsDesktop>();
    node.AddComponent<Corvel::Brolt::GameRemoteNotifications>();
    node.SetActive(true);
    // Activation does not yet bring a result; the step after it does.
    EXPECT_FALSE(remote.isInited());
    player.Step();
    EXPECT_TRUE(remote.isInited());
    EXPECT_EQ(remote.registrationError(), "no push service");
    EXPECT_EQ(events.completed, 1);

    std::vector<std::string> invitations;
    const std::thread::id main = std::this_thread::get_id();
    // The handler refers to local variables of this test, so it has to be removed before they go
    // out of scope.
    auto handler =
        Corvel::Brolt::GameRemoteNotifications::notifiedMultiplayerInvitation.Add([&](const std::string& name) {
            // Handlers have to run on the thread that steps the player, which this test can
            // compare because it steps from its own.
            EXPECT_EQ(std::this_thread::get_id(), main);
            invitations.push_back(name);
        });
    // Five payloads: an object, then an array, text that is not JSON, an empty one and 71680
    // spaces. The object alone is forwarded; the other four cost one warning each.
    push.Deliver(R"({"mpInvite": "room-1", "senderName": "Rider"})");
    push.Deliver("[1, 2]");
    push.Deliver("not json");
    push.Deliver("");
    push.Deliver(std::string(70 * 1024, ' '));
    player.Step();
    EXPECT_EQ(invitations, (std::vector<std::string>{"Rider"}));
    EXPECT_EQ(events.received.size(), 1u);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u + 4u);  // the failed registration, four payloads
    Corvel::Brolt::GameRemoteNotifications::notifiedMultiplayerInvitation.Remove(handler);

    // Destroyed, it hears no more.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&node));
    // A valid object that would have been received before, so the unchanged count shows that the
    // destroyed component is no longer connected.
    push.Deliver(R"({"a": 1})");
    player.Step();
    EXPECT_EQ(events.received.size(), 1u);
}

}  // namespace RemoteNotificationsTests
