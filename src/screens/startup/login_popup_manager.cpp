/*
 * Turns two remembered facts, the last app state and a race flag, into one open-or-closed call on
 * the popup. Event handlers subscribed between OnEnable and OnDisable update those facts and then
 * call GUIGame::SetPopupState. The state is recorded even during a race, so the popup is right
 * when the race ends.
 */
#include "screens/startup/login_popup_manager.h"

#include "app/scenes/scenes.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride.h"
#include "race/ride_player_state_data.h"
#include "screens/gui_game.h"

namespace Corvel::Brolt {

void LoginPopupManager::RefreshState() {
    // With ServerDisconnected and no race this passes true; once OnRidePreStart has set the flag,
    // the same state passes false.
    GUIGame::SetPopupState(loginPopupInfo, _state != AppState::Ready && !_hasRide);
}

void LoginPopupManager::OnAppStateChanged(AppState state) {
    // Stored before the refresh, because RefreshState reads _state and not the argument.
    _state = state;
    RefreshState();
}

void LoginPopupManager::OnRidePreStart() {
    _hasRide = true;
    GUIGame::SetPopupState(loginPopupInfo, false);
}

void LoginPopupManager::OnLocalPlayerFinished(const RidePlayerStateData& /*data*/) { RideEnded(); }

void LoginPopupManager::OnRideQuit() { RideEnded(); }

// The event does not say which scene is hidden, so the flag decides. After a finish or quit has
// cleared it, a later hide leaves the popup alone.
void LoginPopupManager::OnSceneHide() {
    // The race scene going away ends the race however it was left.
    if (_hasRide) RideEnded();
}

void LoginPopupManager::RideEnded() {
    _hasRide = false;
    GUIGame::SetPopupState(loginPopupInfo, _state != AppState::Ready);
}

void LoginPopupManager::OnEnable() {
    AppStateHandler::appStateChanged.Add(this, &LoginPopupManager::OnAppStateChanged);
    Ride::ridePreStart.Add(this, &LoginPopupManager::OnRidePreStart);
    Ride::localPlayerFinished.Add(this, &LoginPopupManager::OnLocalPlayerFinished);
    Ride::rideQuit.Add(this, &LoginPopupManager::OnRideQuit);
    Scenes::SceneHide.Add(this, &LoginPopupManager::OnSceneHide);
}

void LoginPopupManager::OnDisable() {
    AppStateHandler::appStateChanged.Remove(this, &LoginPopupManager::OnAppStateChanged);
    Ride::ridePreStart.Remove(this, &LoginPopupManager::OnRidePreStart);
    Ride::localPlayerFinished.Remove(this, &LoginPopupManager::OnLocalPlayerFinished);
    Ride::rideQuit.Remove(this, &LoginPopupManager::OnRideQuit);
    Scenes::SceneHide.Remove(this, &LoginPopupManager::OnSceneHide);
}

void LoginPopupManager::DescribeType(Engine::Reflect::Module& module) {
    using T = LoginPopupManager;
    // Both run-time facts are marked DoNotStore: they come from events, not from scene data.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.LoginPopupManager")
        .Base<Engine::Behaviour>()
        .Field("loginPopupInfo", &T::loginPopupInfo)
        .Field("_state", &T::_state, Engine::Reflect::Private | Engine::Reflect::DoNotStore)
        .Field("_hasRide", &T::_hasRide, Engine::Reflect::Private | Engine::Reflect::DoNotStore)
        .Method("RefreshState", &T::RefreshState);
}

}  // namespace Corvel::Brolt
