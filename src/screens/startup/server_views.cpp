/*
 * Backs the connection, online-count, failed-command, login and notice views with getters that
 * read the current source or held item at each call. The data views subscribe to a static change
 * event in OnEnable and unsubscribe in OnDisable; the event only marks the view as changed, and
 * the new values come from the next read. Modules are looked up anew for each use, so a getter has
 * to cope with a missing one. The DescribeType functions at the end publish the getters and
 * actions by name.
 */
#include "screens/startup/server_views.h"

#include <algorithm>
#include <cmath>

#include "app/app_modules.h"
#include "app/current_platform_helper.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_manager.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/game_server_activity.h"
#include "server/game_server_connect_steps.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// These screens also live where no module registry is (the start scene before the modules,
// the GUI module on its own): then the module is looked for in the scenes, without the
// registry's warning about its absence.
template <typename T>
T* FindModule() {
    // The scene search is used only when there is no registry at all. If a registry exists but
    // lacks T, its answer stands and the scenes are not searched.
    return AppModules::instance() != nullptr ? AppModules::GetInstance<T>()
                                             : Engine::SceneManager::FindObjectOfType<T>();
}

}  // namespace

std::string GUIViewGameServerConnectSteps::currentDescription() const {
    return GameServerConnectSteps::currentDescription();
}

int32_t GUIViewGameServerConnectSteps::currentSteps() const { return GameServerConnectSteps::currentSteps(); }

int32_t GUIViewGameServerConnectSteps::maxSteps() const { return GameServerConnectSteps::MaxSteps; }

float GUIViewGameServerConnectSteps::progress() const {
    // Both counts become float before the division; dividing the integers would give 0 for every
    // step short of the last. The clamp covers a count outside 0 to maxSteps.
    return std::clamp(static_cast<float>(currentSteps()) / static_cast<float>(maxSteps()), 0.0f, 1.0f);
}

int32_t GUIViewGameServerConnectSteps::progressPercent() const {
    // From the exact ratio: 7 of 13 in float times 100 could land a hair under a whole number.
    const int64_t steps = std::clamp<int64_t>(currentSteps(), 0, maxSteps());
    // Multiplying before dividing keeps the fraction until the final truncation: with 13 steps, 7
    // passed give 700 / 13 = 53, while 7 / 13 * 100 in integers would give 0.
    return static_cast<int32_t>(steps * 100 / maxSteps());
}

void GUIViewGameServerConnectSteps::OnEnable() {
    GUIViewDataSource::OnEnable();
    // The same object and method pair must be removed in OnDisable, or the event would keep a
    // handler for a view that is no longer enabled.
    GameServerConnectSteps::changed.Add(this, &GUIViewGameServerConnectSteps::OnStepsChanged);
}

void GUIViewGameServerConnectSteps::OnDisable() {
    GameServerConnectSteps::changed.Remove(this, &GUIViewGameServerConnectSteps::OnStepsChanged);
    GUIViewDataSource::OnDisable();
}

Engine::Ref<GameServerActivity> GUIViewGameServerActivity::module() const {
    // May be none, so callers test the Ref before using it.
    return Engine::Ref<GameServerActivity>(FindModule<GameServerActivity>());
}

int32_t GUIViewGameServerActivity::onlineUsersCount() const {
    const Engine::Ref<GameServerActivity> activity = module();
    return activity ? activity->onlineUsersCount : 0;
}

void GUIViewGameServerActivity::OnEnable() {
    GUIViewDataSource::OnEnable();
    // Polling is requested from the module found at this moment. If there is none, only the
    // subscription is made, and a module appearing later is not started from here.
    if (const Engine::Ref<GameServerActivity> activity = module()) activity->StartUpdateOnlineUsers();
    GameServerActivity::activityChanged.Add(this, &GUIViewGameServerActivity::OnActivityChanged);
}

void GUIViewGameServerActivity::OnDisable() {
    // The module is looked up again instead of being kept from OnEnable, so one that has gone in
    // the meantime is skipped and the unsubscription below still runs.
    if (const Engine::Ref<GameServerActivity> activity = module()) activity->StopUpdaeOnlineUsers();
    GameServerActivity::activityChanged.Remove(this, &GUIViewGameServerActivity::OnActivityChanged);
    GUIViewDataSource::OnDisable();
}

Corvel::Server::ServerCommandPtr GUIItemViewServerCommand::command() const {
    return GetItem<Corvel::Server::ServerCommandPtr>();
}

int32_t GUIItemViewServerCommand::errorCode() const {
    const Corvel::Server::ServerCommandPtr held = command();
    // 0 also stands for "no command", so a reader that must tell the two apart has to check
    // command() as well.
    return held ? ServerCommandUtils::GetErrorCode(*held) : 0;
}

void GUIItemViewServerCommand::ReportErrorCode() {
    const Corvel::Server::ServerCommandPtr held = command();
    const auto* helper = FindModule<CurrentPlatformHelper>();
    // The URL is built from the command itself, so both it and the helper must exist before
    // anything is opened.
    if (!held || helper == nullptr) return;
    Engine::Application::OpenURL(helper->GetReportErrorEmailUrl(*held));
}

AppState GUIViewLoginMenu::state() const {
    const AppStateHandler* handler = FindModule<AppStateHandler>();
    // None is the fallback, so without a handler loginInProcess, loginFailed and isReady are all
    // false.
    return handler != nullptr ? handler->GetState() : AppState::None;
}

void GUIViewLoginMenu::G_ServerReconnect() {
    // Reconnect comes before the refresh so that the state is worked out after the new attempt was
    // requested. The two steps are independent: a missing server does not prevent the refresh.
    if (GameServer* server = GameServer::instance()) server->Reconnect();
    if (AppStateHandler* handler = FindModule<AppStateHandler>()) handler->RefreshAppState();
}

void GUIViewLoginMenu::OnEnable() {
    GUIViewDataSource::OnEnable();
    AppStateHandler::appStateChanged.Add(this, &GUIViewLoginMenu::OnAppStateChanged);
}

void GUIViewLoginMenu::OnDisable() {
    AppStateHandler::appStateChanged.Remove(this, &GUIViewLoginMenu::OnAppStateChanged);
    GUIViewDataSource::OnDisable();
}

std::string GUIItemViewServerNotification::title() const {
    const Engine::Any held = item();
    // Only an empty item is handled here. A set item is read as ServerNotification with no test of
    // its type, so the template must hand this view a notice.
    return held.IsNull() ? std::string() : held.As<ServerNotification>().title;
}

std::string GUIItemViewServerNotification::text() const {
    const Engine::Any held = item();
    return held.IsNull() ? std::string() : held.As<ServerNotification>().text;
}

void GUIViewGameServerConnectSteps::DescribeType(Reflect::Module& module) {
    using T = GUIViewGameServerConnectSteps;
    // The registered names are plain strings, separate from the C++ identifiers: renaming a getter
    // does not rename the property that screens bind to.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewGameServerConnectSteps")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("currentDescription", &T::currentDescription)
        .Property("currentSteps", &T::currentSteps)
        .Property("maxSteps", &T::maxSteps)
        .Property("progress", &T::progress)
        .Property("progressPercent", &T::progressPercent);
}

void GUIViewGameServerActivity::DescribeType(Reflect::Module& module) {
    using T = GUIViewGameServerActivity;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewGameServerActivity")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("onlineUsersCount", &T::onlineUsersCount);
}

void GUIItemViewServerCommand::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewServerCommand;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewServerCommand")
        .Base<GUIItemView>()
        .Property("command", &T::command)
        .Property("errorCode", &T::errorCode)
        .Method("ReportErrorCode", &T::ReportErrorCode);
}

void GUIViewLoginMenu::DescribeType(Reflect::Module& module) {
    using T = GUIViewLoginMenu;
    // The three flags are registered beside state, so a screen can bind a bool without comparing
    // enum values.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewLoginMenu")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("state", &T::state)
        .Property("loginInProcess", &T::loginInProcess)
        .Property("loginFailed", &T::loginFailed)
        .Property("isReady", &T::isReady)
        .Method("G_ServerReconnect", &T::G_ServerReconnect);
}

void ServerNotification::DescribeType(Reflect::Module& module) {
    // A plain struct, so it is described with module.Struct and not as a component class.
    module.Struct<ServerNotification>("Corvel.Brolt.ServerNotification")
        .Field("title", &ServerNotification::title)
        .Field("text", &ServerNotification::text);
}

void GUIItemViewServerNotification::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewServerNotification;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewServerNotification")
        .Base<GUIItemView>()
        .Property("title", &T::title)
        .Property("text", &T::text);
}

}  // namespace Corvel::Brolt
