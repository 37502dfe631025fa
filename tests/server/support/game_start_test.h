#pragma once

#include <filesystem>
#include <string>

#include "server/game_server.h"
#include "server/support/local_server_test.h"

namespace ServerTests {

// The game as corvel_game starts it: the shipped data, the start scene's start-up steps
// and modules, the gate pointed at the embedded local server. The device's data folder and
// preferences live in a folder of the test, so a second start in the same test is the same
// device.
class GameStartTest : public LocalServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs start-up to its end on the manual clock; the game's server, or null.
    Corvel::Brolt::GameServer* StartGame();
    // Ends the running game (its player context) and begins a new one on the same device.
    void RestartPlayer();
    // Reconnect and steps until the routine has ended.
    bool Reconnect();
    // Points the game's server, once it exists, at the embedded server's gate.
    void PointAtGate();

    std::filesystem::path device_;
    // StartGame closes every error popup once it is Ready; a test of the player's own way out
    // of it turns that off before StartGame.
    bool closeErrorPopups_ = true;

private:
    void ResetStatics();
    void UseDevice();
};

}  // namespace ServerTests
