/*
 * Holds a flow back until something else is done: another flow, the login, a server command, a set
 * of screens, a popup or a reconnect. Each step is a coroutine that reads its condition and yields
 * a frame while it must wait, so a condition already met costs no frame. The conditions are read
 * from live objects such as GameServer and GUIFrames, and each check decides for itself what a
 * missing one means.
 */
#include "screens/flow/wait_steps.h"

#include <algorithm>

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/core/yield.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "forms/gui_frames.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/gui_game.h"
#include "server/game_server.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt::Actions {

Engine::Routine AppActionWaitForOther::C_Action() {
    // Looked up once and then held by reference. If no such flow is found the step ends at once,
    // and a run whose root appears later is not waited for. A root destroyed during the wait also
    // ends it.
    const Engine::Ref<AppActionRoot> root = AppActionsManager::FindAction(targetActionInfo.get());
    while (root && root->executing()) co_yield nullptr;
}

void AppActionWaitForOther::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWaitForOther>(module, "Corvel.Brolt.Actions.AppActionWaitForOther")
        .Base<AppActionRoutine>()
        .Field("targetActionInfo", &AppActionWaitForOther::targetActionInfo);
}

bool AppActionWaitLogin::IsReady() {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    if (profile == nullptr || !profile->isLoggedIn()) return false;
    const GameServer* server = GameServer::instance();
    // Without a game server there is no connection to wait for, so the login alone decides.
    return server == nullptr || server->connected();
}

Engine::Routine AppActionWaitLogin::C_Action() {
    while (!IsReady()) co_yield nullptr;
}

void AppActionWaitLogin::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWaitLogin>(module, "Corvel.Brolt.Actions.AppActionWaitLogin")
        .Base<AppActionRoutine>();
}

bool AppActionWaitForServerCommand::HasForegroundCommand() {
    const GameServer* server = GameServer::instance();
    if (server == nullptr) return false;
    // Only reads: nothing here can start or end a command.
    const std::vector<Corvel::Server::ServerCommandPtr>& running = server->executedCommands();
    // Null entries are skipped, and one command without the background flag is enough to keep the
    // step waiting.
    return std::any_of(running.begin(), running.end(), [](const Corvel::Server::ServerCommandPtr& command) {
        return command != nullptr && !ServerCommandUtils::GetBackgroundFlag(*command);
    });
}

Engine::Routine AppActionWaitForServerCommand::C_Action() {
    while (HasForegroundCommand()) co_yield nullptr;
}

void AppActionWaitForServerCommand::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWaitForServerCommand>(module, "Corvel.Brolt.Actions.AppActionWaitForServerCommand")
        .Base<AppActionRoutine>();
}

bool AppActionWaitForGUIState::CalculateState() const {
    const Engine::Ref<GUIFrames> frameLayer = GUIFrames::instance();
    const Engine::Ref<GUIPopups> popupLayer = GUIPopups::instance();
    // A missing layer gives false and not true, so a step started before the screens exist keeps
    // waiting.
    if (!frameLayer || !popupLayer) return false;
    const Engine::Ref<Forms::IGUIFormInfo> current = frameLayer->GetCurrentFrameInfo();
    const Forms::IGUIFormInfo* top = current.get();
    if (top == nullptr) return false;
    // Forms are matched by identity. The cast brings the list entry to the same interface type as
    // the current frame's info, so that the two pointers can be compared. An empty frames list
    // matches nothing, and the step would then wait without end.
    const bool topListed = std::any_of(frames.begin(), frames.end(), [top](const Engine::Ref<GUIFrameInfo>& frame) {
        const GUIFrameInfo* info = frame.get();
        return info != nullptr && static_cast<const Forms::IGUIFormInfo*>(info) == top;
    });
    if (!topListed) return false;
    for (const Engine::Ref<Forms::GUIForm>& form : popupLayer->GetCurrentPopups()) {
        const Forms::GUIForm* live = form.get();
        // A popup that is gone or has no info gives null here. Null list entries are rejected
        // below, so such a popup matches nothing and makes the state wrong.
        const Forms::IGUIFormInfo* shown = live != nullptr ? live->formInfo.get() : nullptr;
        const bool listed = std::any_of(popups.begin(), popups.end(), [shown](const Engine::Ref<GUIPopupInfo>& popup) {
            const GUIPopupInfo* info = popup.get();
            return info != nullptr && static_cast<const Forms::IGUIFormInfo*>(info) == shown;
        });
        if (!listed) return false;
    }
    return true;
}

Engine::Routine AppActionWaitForGUIState::C_Action() {
    _isStateCorrect = CalculateState();
    // Tests the member and not a local result, so a RefreshState call made between two frames can
    // end the wait or prolong it.
    while (!_isStateCorrect) {
        _isStateCorrect = CalculateState();
        co_yield nullptr;
    }
}

void AppActionWaitForGUIState::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWaitForGUIState>(module, "Corvel.Brolt.Actions.AppActionWaitForGUIState")
        .Base<AppActionRoutine>()
        .Field("frames", &AppActionWaitForGUIState::frames)
        .Field("popups", &AppActionWaitForGUIState::popups)
        .Field("_isStateCorrect", &AppActionWaitForGUIState::_isStateCorrect, Engine::Reflect::Private)
        .Method("CalculateState", &AppActionWaitForGUIState::CalculateState)
        .Method("RefreshState", &AppActionWaitForGUIState::RefreshState);
}

// Waits for the popup to go away. If it is not shown when the step starts, the step ends at once.
Engine::Routine AppActionWaitPopupShowed::C_Action() {
    while (GUIGame::IsPopupShowed(targetPopup)) co_yield nullptr;
}

void AppActionWaitPopupShowed::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWaitPopupShowed>(module, "Corvel.Brolt.Actions.AppActionWaitPopupShowed")
        .Base<AppActionRoutine>()
        .Field("targetPopup", &AppActionWaitPopupShowed::targetPopup);
}

Engine::Routine AppActionServerReconnect::C_Action() {
    // Held by reference because the server can be destroyed while the loop yields; the loop checks
    // it again before each use.
    const Engine::Ref<GameServer> server(GameServer::instance());
    if (!server) co_return;
    // The wait ends as soon as either the server stops connecting or the routine stops running, so
    // a routine that was stopped early can't hold the flow. Success and failure end the step
    // alike; a later step has to check the connection itself.
    const Engine::RoutineHandle reconnect = server->Reconnect();
    while (server && server->connecting() && reconnect.isRunning()) co_yield nullptr;
}

void AppActionServerReconnect::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionServerReconnect>(module, "Corvel.Brolt.Actions.AppActionServerReconnect")
        .Base<AppActionRoutine>();
}

}  // namespace Corvel::Brolt::Actions
