#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "forms/gui_frame.h"
#include "forms/gui_popup_info.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_routine.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Actions {

// Waits read their condition in the frame of the start and then once a frame, and end in
// the first read that finds it satisfied. None has a time-out.

// Running while the flow of `targetActionInfo` runs (its root looked up at the start).
class AppActionWaitForOther : public AppActionRoutine {
public:
    Engine::Ref<AppActionInfo> targetActionInfo;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Running until the player is logged in and a game server, if there is one, is connected.
class AppActionWaitLogin : public AppActionRoutine {
public:
    // Logged in, and no game server or a connected one.
    static bool IsReady();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Running while the game server runs a command without the background option.
class AppActionWaitForServerCommand : public AppActionRoutine {
public:
    static bool HasForegroundCommand();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Running until the top frame is one of `frames` and every Ready popup is one of `popups`
// (an empty list: no popup Ready). After the start frame it tests the state found the frame
// before, so it ends one frame after the screens first reach it. Without the frame or the
// popup layer the state is wrong.
class AppActionWaitForGUIState : public AppActionRoutine {
public:
    std::vector<Engine::Ref<GUIFrameInfo>> frames;
    std::vector<Engine::Ref<GUIPopupInfo>> popups;
    bool _isStateCorrect = false;

    bool CalculateState() const;
    void RefreshState() { _isStateCorrect = CalculateState(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Running while `targetPopup` is shown (Showing or Ready).
class AppActionWaitPopupShowed : public AppActionRoutine {
public:
    Engine::Ref<GUIPopupInfo> targetPopup;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Reconnects the game server and runs while it connects and logs in; finished at once
// without a game server. A reconnect already running is waited for, not doubled.
class AppActionServerReconnect : public AppActionRoutine {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

}  // namespace Corvel::Brolt::Actions
