/*
 * Raises notifications by hand on the static remoteNotificationReceived event and checks which of
 * them GameRemoteNotifications passes on as multiplayer invitations, with no device or server
 * involved.
 */
#include "server/game_remote_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "utility/reflection/corvel_types.h"

namespace GameRemoteNotificationsTests {

using namespace Corvel::Brolt;
using Corvel::Notifications::RemoteNotificationData;
using Corvel::Notifications::RemoteNotifications;

TEST(GameRemoteNotificationsTest, InvitationsBecomeEventsWithTheSendersName) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("Notifications");
    node.AddComponent<RemoteNotifications>();
    auto& game = node.AddComponent<GameRemoteNotifications>();
    std::vector<std::string> names;
    // The event is static and the handler writes to a local, so it is removed at the end of the
    // test.
    auto handler = GameRemoteNotifications::notifiedMultiplayerInvitation.Add(
        [&names](const std::string& name) { names.push_back(name); });
    auto send = [](const char* json) {
        RemoteNotifications::remoteNotificationReceived.Invoke(
            RemoteNotificationData{Engine::DateTime(), Corvel::Json::Hash::FromString(json)});
    };
    // The mpInvite key makes an invitation. The second message lacks it and is ignored; the third
    // lacks the sender, so it is passed on with an empty name and a warning.
    send(R"({"mpInvite": "room-1", "senderName": "Rider"})");
    send(R"({"senderName": "Nobody"})");
    send(R"({"mpInvite": "room-2"})");
    EXPECT_EQ(names, (std::vector<std::string>{"Rider", ""}));
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Multiplayer invitation without senderName"));
    // A disabled module hears nothing.
    game.set_enabled(false);
    send(R"({"mpInvite": "room-3", "senderName": "Later"})");
    EXPECT_EQ(names.size(), 2u);
    GameRemoteNotifications::notifiedMultiplayerInvitation.Remove(handler);
}

}  // namespace GameRemoteNotificationsTests
