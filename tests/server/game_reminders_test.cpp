// The game's reminders in the started game: the shipped modules and data, logged in to the
// embedded local game server, over the device's recording notification center.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "economy/cases/game_cases.h"
#include "economy/seasons/ranked_seasons.h"
#include "engine/core/log_sink.h"
#include "engine/device/device.h"
#include "engine/device/notification_center.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "services/notifications/game_local_notifications.h"
#include "services/notifications/remote_notifications.h"
#include "tools/game_server/game_server_host.h"

namespace GameRemindersTests {

using Corvel::Brolt::AppModules;

class GameRemindersTest : public ServerTests::GameStartTest {
protected:
    // The shipped items on the server too, so it has the case slots and the cases' timers.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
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

    // A won race's case in the first slot, its free unlock started on the server.
    const std::string id = AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId();
    ASSERT_TRUE(host_->DispatchAs(id, "ride.rideHandler.startRide", R"({"item": "TestLevel"})"));
    ASSERT_TRUE(
        host_->DispatchAs(id, "ride.rideHandler.finishRide", R"({"item": "TestLevel", "position": 1, "time": 60})"));
    ASSERT_TRUE(host_->DispatchAs(id, "cases.casesHandler.startFreeUnlock", R"({"item": "CaseSlot1"})"));
    ASSERT_TRUE(Reconnect());
    auto* cases = AppModules::GetInstance<Corvel::Brolt::GameCases>();
    ASSERT_NE(cases, nullptr);
    ASSERT_EQ(AppModules::GetInterfaceInstance<Corvel::Brolt::Notifications::ICaseSlotsSource>(), cases);
    const std::vector<Corvel::Brolt::Notifications::ICaseSlotsSource::Slot> slots = cases->caseSlots();
    ASSERT_FALSE(slots.empty());
    ASSERT_TRUE(slots[0].hasCase && slots[0].unlocking);
    EXPECT_NEAR(slots[0].unlockTimeLeft, 900, 5);
    auto* seasons = AppModules::GetInstance<Corvel::Brolt::RankedSeasons>();
    ASSERT_NE(seasons, nullptr);
    ASSERT_EQ(AppModules::GetInterfaceInstance<Corvel::Brolt::Notifications::IRankedSeasonsSource>(), seasons);
    ASSERT_TRUE(seasons->hasSeasonData());

    auto& center = Engine::Device::notifications();
    EXPECT_TRUE(center.pending().empty());
    player.Pause(true);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Create local notifications"));
    // Each reminder's delay from now, by its title.
    const auto delay = [&center](const std::string& title) -> std::optional<double> {
        const auto& pending = center.pending();
        const auto found =
            std::find_if(pending.begin(), pending.end(), [&title](const auto& entry) { return entry.title == title; });
        if (found == pending.end()) return std::nullopt;
        return found->dueTime - center.now();
    };
    ASSERT_TRUE(delay("The track misses you").has_value());
    EXPECT_EQ(std::llround(*delay("The track misses you")), 3 * 86400);
    ASSERT_TRUE(delay("Your case is open").has_value());
    EXPECT_NEAR(*delay("Your case is open"), slots[0].unlockTimeLeft, 5);
    // The season's reminders follow the running season of the placeholder schedule: its end a
    // day ahead (none when that has passed) and its reward an hour after the next start.
    size_t expected = 3;
    const double finishIn = seasons->secondsBeforeEnd() - 86400.0;
    if (finishIn >= 2.0) {
        ++expected;
        ASSERT_TRUE(delay("The season ends tomorrow").has_value());
        EXPECT_NEAR(*delay("The season ends tomorrow"), finishIn, 5);
    }
    ASSERT_TRUE(delay("Your season reward is waiting").has_value());
    EXPECT_NEAR(*delay("Your season reward is waiting"), seasons->secondBeforeNextStart() + 3600.0, 5);
    EXPECT_EQ(center.pending().size(), expected);
    player.Pause(false);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Clear local notifications"));
    EXPECT_TRUE(center.pending().empty());
}

}  // namespace GameRemindersTests
