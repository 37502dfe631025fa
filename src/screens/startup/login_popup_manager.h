#pragma once

#include "app/app_state_handler.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/gui_popup_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

struct RidePlayerStateData;

// Keeps the login popup open while the game is not connected and logged in, except during
// a race: a race closes it, and its end (the local finish, a quit, or the race scene going
// away) gives it back when the state is still not Ready. Nothing is decided when enabled:
// the first decision comes with the next state change.
class LoginPopupManager : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<GUIPopupInfo> loginPopupInfo;

    AppState _state = AppState::None;
    bool _hasRide = false;

    // Applies the rule again with the stored state and race flag.
    void RefreshState();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAppStateChanged(AppState state);
    void OnRidePreStart();
    void OnLocalPlayerFinished(const RidePlayerStateData& data);
    void OnRideQuit();
    void OnSceneHide();
    void RideEnded();
};

}  // namespace Corvel::Brolt
