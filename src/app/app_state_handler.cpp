/*
 * Derives one application state from the server and the player's profile, and offers related flags
 * to the screens. While the handler is enabled, server and login events lead to RefreshAppState,
 * which recomputes the state from scratch and announces it only if it differs. AppDataStates keeps
 * no state of its own and looks its sources up at every read.
 */
#include "app/app_state_handler.h"

#include "app/app.h"
#include "app/app_modules.h"
#include "app/settings/setting_info.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

AppState AppStateHandler::GetState() const {
    const GameServer* server = GameServer::instance();
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // The order matters: a running login wins over an open connection, so a connected server with
    // a login under way gives ServerConnecting, not Ready.
    if (server == nullptr || !server->isInited() || server->connecting() ||
        (profile != nullptr && profile->loginInProcess()))
        return AppState::ServerConnecting;
    if (server->connected() && profile != nullptr && profile->isLoggedIn()) return AppState::Ready;
    // Also the answer for a server that is connected while nobody is logged in, or while no
    // profile module is found.
    return AppState::ServerDisconnected;
}

void AppStateHandler::RefreshAppState() {
    const AppState state = GetState();
    // GetState never returns None, the initial value, so a handler's first refresh is always
    // announced.
    if (state == _state) return;
    // Stored before the event, so that listeners reading state() see the new value and a nested
    // refresh with the same result ends at the check above.
    _state = state;
    appStateChanged.Invoke(state);
}

// Subscribing computes nothing by itself; the state is first worked out by PostInitialize or by
// the next of these events.
void AppStateHandler::OnEnable() {
    Server::ServerBase::inited.Add(this, &AppStateHandler::RefreshAppState);
    Server::ServerBase::stateChanged.Add(this, &AppStateHandler::RefreshAppState);
    ServerProfile::loggedIn.Add(this, &AppStateHandler::RefreshAppState);
    ServerProfile::loginFailed.Add(this, &AppStateHandler::RefreshAppState);
    ServerProfile::loggedOut.Add(this, &AppStateHandler::RefreshAppState);
}

// Has to mirror OnEnable entry for entry: the events are static and do not end with this
// component, so a forgotten one would keep calling it.
void AppStateHandler::OnDisable() {
    Server::ServerBase::inited.Remove(this, &AppStateHandler::RefreshAppState);
    Server::ServerBase::stateChanged.Remove(this, &AppStateHandler::RefreshAppState);
    ServerProfile::loggedIn.Remove(this, &AppStateHandler::RefreshAppState);
    ServerProfile::loginFailed.Remove(this, &AppStateHandler::RefreshAppState);
    ServerProfile::loggedOut.Remove(this, &AppStateHandler::RefreshAppState);
}

Engine::Ref<App> AppDataStates::app() const { return Engine::Ref<App>(AppModules::GetInstance<App>()); }

Engine::Ref<ServerProfile> AppDataStates::serverProfile() const {
    return Engine::Ref<ServerProfile>(AppModules::GetInstance<ServerProfile>());
}

// A missing application or setting counts as not accepted.
bool AppDataStates::termsOfUseAccepted() const {
    const App* application = AppModules::GetInstance<App>();
    return application != nullptr && application->termsOfUseInfo && application->termsOfUseInfo->boolean();
}

// Without a profile the version is not reported as obsolete.
bool AppDataStates::isObsoleteAppVersion() const {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    return profile != nullptr && profile->isObsoleteVersion();
}

void AppStateHandler::DescribeType(Engine::Reflect::Module& module) {
    module.Enum<AppState>("Corvel.Brolt.AppState")
        .Value("None", AppState::None)
        .Value("ServerConnecting", AppState::ServerConnecting)
        .Value("ServerDisconnected", AppState::ServerDisconnected)
        .Value("Ready", AppState::Ready);
    Engine::ComponentClass<AppStateHandler>(module, "Corvel.Brolt.AppStateHandler")
        .Base<Engine::Behaviour>()
        .Interface<IAppModulePostInitializer>()
        .Event("appStateChanged", &AppStateHandler::appStateChanged);
    // Screens read these by the quoted names, so renaming one means changing its bindings too.
    Engine::ComponentClass<AppDataStates>(module, "Corvel.Brolt.AppDataStates")
        .Base<Binding::DataSource>()
        .Property("app", &AppDataStates::app)
        .Property("serverProfile", &AppDataStates::serverProfile)
        .Property("termsOfUseAccepted", &AppDataStates::termsOfUseAccepted)
        .Property("isObsoleteAppVersion", &AppDataStates::isObsoleteAppVersion);
}

}  // namespace Corvel::Brolt
