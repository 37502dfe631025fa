/*
 * Extends the game start with a wait for the garage. SetUp clears the garage singletons, starts
 * the game and steps until the profile is logged in and the bike menu holds a bike; only then does
 * it fetch bikes_, so a test body can use it at once. TearDown clears the singletons again after
 * the base class has finished.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/app_modules.h"
#include "bike/profile_bike.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/camera_modes.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_config.h"

namespace ServerTests {

// The game started against the local server over the shipped data, logged in, with the
// garage's bike built on the turntable; bikes_ is the profile's bike module.
class GarageGameTest : public GameStartTest {
protected:
    // The base SetUp calls this before it builds the server, so the path is in place when the
    // server starts.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    void SetUp() override {
        GameStartTest::SetUp();
        ResetGarage();
        StartGame();
        // Module and menu may both be null in the early steps, so each is tested before use. If
        // the time runs out, SetUp ends here with bikes_ still null.
        ASSERT_TRUE(StepUntil([] {
            const auto* profile = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ServerProfile>();
            const Corvel::Brolt::BikeMenu* menu = Corvel::Brolt::BikeMenu::instance();
            return profile != nullptr && profile->isLoggedIn() && menu != nullptr && menu->currentBike();
        }));
        bikes_ = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ProfileBike>();
        ASSERT_NE(bikes_, nullptr);
    }
    void TearDown() override {
        GameStartTest::TearDown();
        ResetGarage();
    }
    static void ResetGarage() {
        Corvel::Brolt::BikeMenu::ResetInstance();
        Corvel::Brolt::BikeCustomizationHangar::ResetInstance();
        Corvel::Brolt::CameraModeManager::ResetInstance();
    }

    Corvel::Brolt::ProfileBike* bikes_ = nullptr;
};

}  // namespace ServerTests
