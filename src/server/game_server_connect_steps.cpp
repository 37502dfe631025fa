/*
 * Counts the connection steps up to MaxSteps and raises changed whenever the progress moves or is
 * cleared.
 */
#include "server/game_server_connect_steps.h"

#include "engine/core/log.h"

namespace Corvel::Brolt {

void GameServerConnectSteps::AddStep(const std::string& description) {
    // With MaxSteps 13, a count of 12 still takes a step and 13 refuses it.
    if (currentSteps_ > MaxSteps - 1) {
        Engine::Log::Error("Out of max step");
        return;
    }
    currentDescription_ = description;
    ++currentSteps_;
    changed.Invoke();
}

void GameServerConnectSteps::Clear() {
    currentSteps_ = 0;
    changed.Invoke();
}

}  // namespace Corvel::Brolt
