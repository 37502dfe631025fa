// The game's reminders in the started game: the shipped modules and data, logged in to the
// embedded local game server, over the device's recording notification center.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app_modules.h"
#include "engine/core/log_sink.h"
#include "engine/device/device.h"
#include "engine/device/notification_center.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "services/notifications/game_local_notifications.h"
#include "services/notifications/remote_notifications.h"

namespace GameRemindersTests {

using Corvel::Brolt::AppModules;

class GameRemindersTest : public ServerTests::GameStartTest {
protected:
    // The errors of the run, for a failure's message.
    std::string Errors() {
        std::string text;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Error || entry.type == Engine::LogType::Exception)
                text += entry.message.substr(0, 300) + "\n";
        }
        return text;
    }
};

TEST_F(GameRemindersTest, APauseAfterLoginSchedulesTheRemindersAndTheResumeClearsThem) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->hasData);
    ASSERT_NE(AppModules::GetInstance<Corvel::Brolt::Notifications::GameLocalNotifications>(), nullptr) << Errors();
    auto* remote = AppModules::GetInstance<Corvel::Notifications::RemoteNotifications>();
    ASSERT_NE(dynamic_cast<Corvel::Notifications::RemoteNotificationsDesktop*>(remote), nullptr);
    EXPECT_TRUE(remote->isInited());
    EXPECT_EQ(remote->registrationId().value_or("").rfind("local-", 0), 0u);

    auto& center = Engine::Device::notifications();
    EXPECT_TRUE(center.pending().empty());
    player.Pause(true);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Create local notifications"));
    // No case slot unlocks and no ranked season runs here: the inactivity reminder alone.
    ASSERT_EQ(center.pending().size(), 1u);
    EXPECT_EQ(std::llround(center.pending()[0].dueTime - center.now()), 3 * 86400);
    EXPECT_EQ(center.pending()[0].title, "The track misses you");
    player.Pause(false);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Clear local notifications"));
    EXPECT_TRUE(center.pending().empty());
}

}  // namespace GameRemindersTests
