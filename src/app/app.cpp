/*
 * Picks the platform and build items the game runs as, announces the game start once the main
 * scene is ready, and passes pause, resume and quit on to listeners, static events and the store
 * save. Awake settles the instance and finds the platform, which Start needs before it can find a
 * build and begin the start routine. Start, Update and the pause and quit callbacks return at once
 * on a component that is not _instance. Handlers may destroy the App, so code that raises an event
 * and then uses members holds a handle to itself and tests it afterwards.
 */
#include "app/app.h"

#include <algorithm>
#include <exception>

#include "app/app_enter_point.h"
#include "app/app_modules.h"
#include "app/scenes/scenes.h"
#include "app/settings/app_setting.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "binding/delegates/message_delegate_utils.h"
#include "core/extra/game_extra_utils.h"
#include "core/jobs/common_utils.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "server/game_server.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

namespace {

// One call of the pause or quit fan-out: a throw is logged and the fan-out goes on, so the
// save that ends it always comes.
template <typename Call>
void Guarded(const Engine::Ref<Engine::Object>& context, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error, context);
    } catch (...) {
        // Without this second handler a thrown value not derived from std::exception would escape
        // and end the fan-out before the save.
        Engine::Log::Write(Engine::LogType::Exception, "A listener threw a non-standard exception", context);
    }
}

// Every handler of `event` in order, each on its own.
void RaiseGuarded(const Engine::Event<>& event) {
    for (const Engine::Action<>& handler : event.GetInvocationList()) Guarded({}, [&handler] { handler.Invoke(); });
}

}  // namespace

Engine::Ref<DB::App::AppPlatformInfo> App::FindCurrentPlatform() {
    Engine::Ref<DB::App::AppPlatformInfo> best;
    for (const Engine::Ref<DB::App::AppPlatformInfo>& platform : DB::DBList::GetItems<DB::App::AppPlatformInfo>()) {
        if (platform.get() == nullptr || !platform->Supported()) continue;
        // The smaller number wins, and the strict comparison keeps the earlier of equal items:
        // with priorities 5, 2, 2 the second item is chosen.
        if (best.get() == nullptr || platform->priority < best->priority) best = platform;
    }
    if (best.get() == nullptr) Engine::Log::Error("No supported app platform item");
    return best;
}

// Items are matched by identity, not by name or content. A null argument would match a build item
// whose own platformInfo is empty, so Start calls this only after its platform check.
Engine::Ref<BuildInfo> App::FindBuild(const DB::App::AppPlatformInfo* platformInfo) {
    for (const Engine::Ref<BuildInfo>& build : DB::DBList::GetItems<BuildInfo>()) {
        if (build.get() != nullptr && build->platformInfo.get() == platformInfo) return build;
    }
    return {};
}

bool App::isAppInited() { return AppEnterPoint::initProgress() >= 1.0f; }

bool App::isMainMenu() {
    const Scenes* loader = Scenes::instance();
    // The middle test matters when no scene is current: two empty scenes would compare equal and
    // pass for the main menu.
    return loader != nullptr && loader->currentScene() && loader->currentScene() == loader->mainScene();
}

// A listener is not checked for being in the list already, so adding it twice means it is called
// twice.
void App::AddListner(AppListner* listner) {
    if (listner == nullptr) return;
    _listners.emplace_back(listner);
    // The sort is stable, so equal priorities keep their order of adding: adding priorities 0, -1,
    // 0 gives -1, then the first 0, then the second. Priorities are read only here, so a change
    // made later counts from the next addition.
    std::stable_sort(_listners.begin(), _listners.end(), [](const auto& a, const auto& b) {
        // A handle whose listener is gone counts as priority 0, so the comparison does not read a
        // destroyed object.
        const int32_t pa = a ? a->priority : 0;
        const int32_t pb = b ? b->priority : 0;
        return pa < pb;
    });
}

void App::RemoveListner(AppListner* listner) {
    const auto found = std::find_if(_listners.begin(), _listners.end(),
                                    [listner](const Engine::Ref<AppListner>& item) { return item.get() == listner; });
    // Only the first match goes; a listener added twice needs two removals.
    if (found != _listners.end()) _listners.erase(found);
}

template <typename F>
void App::ForEachListner(F invoke) {
    // A listener may add or remove listeners, or destroy them: the snapshot's handles say
    // which are still there.
    const std::vector<Engine::Ref<AppListner>> snapshot = _listners;
    // A listener added during the pass waits for the next one, and a listener removed but still
    // alive is called this time.
    for (const Engine::Ref<AppListner>& listner : snapshot) {
        if (AppListner* live = listner.get()) invoke(*live);
    }
}

// Only static state is cleared. A live App keeps its own fields, but as it is no longer _instance
// its Update, pause and quit callbacks do nothing.
void App::Reset() {
    _instance = {};
    _listners.clear();
    appPaused.Clear();
    appUnpaused.Clear();
    appQuited.Clear();
    gameStart.Clear();
    reloadSettings.Clear();
    mainMenuLoaded.Clear();
}

void App::Awake() {
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    // Without a supported item the first run reports it and the game does not start.
    _platformInfo = FindCurrentPlatform();
    if (!_platformInfo) return;
    Engine::Log::Info(Engine::Format("Current app platform: {0} ({1})", _platformInfo->name(),
                                     Engine::Reflect::Type::Of<DB::App::AppPlatformInfo>()->FullName()));
    Engine::Device::set_sleepTimeout(Engine::DeviceServices::kNeverSleep);
}

void App::Start() {
    if (_instance.get() != this) return;
    if (!_platformInfo) {
        Engine::Log::Error("No app platform info");
        return;
    }
    _buildInfo = FindBuild(_platformInfo.get());
    // Sets the first deadline one interval after the start; the field's initial 0 would make the
    // first Update save at once. With an interval of 60 and a start at 5 s, the first save is due
    // at 65 s.
    _nextSafetySave = Engine::Time::realtimeSinceStartup() + safetySaveInterval;
    StartRoutine(C_StartGame());
}

Engine::Routine App::C_StartGame() {
    while (!isMainMenu()) co_yield Engine::WaitForEndOfFrame();
    while (Scenes::instance() != nullptr && Scenes::instance()->sceneLoading()) co_yield nullptr;
    // Set before the events so their handlers already see gameStarted() as true. reloadSettings is
    // raised ahead of gameStart, so its handlers get their turn before those of the game start.
    _gameStarted = true;
    const Engine::Ref<App> self(this);
    Utils::CommonUtils::SafeInvoke(reloadSettings);
    // A reloadSettings handler may have destroyed this component, in which case gameStart is not
    // raised.
    if (!self) co_return;
    Utils::CommonUtils::SafeInvoke(gameStart);
}

// SceneShow is static and can outlive this component, so the subscription made on enable has to be
// taken back on disable.
void App::OnEnable() { Scenes::SceneShow.Add(this, &App::OnSceneShow); }
void App::OnDisable() { Scenes::SceneShow.Remove(this, &App::OnSceneShow); }

// The first scene shown, whichever it is, only sets the flag; mainMenuLoaded is for later arrivals
// at the main scene. Showing the menu, a level and the menu again raises it once, at the third
// show.
void App::OnSceneShow() {
    if (isMainMenu() && _menuWasLoaded) {
        const Engine::Ref<App> self(this);
        Utils::CommonUtils::SafeInvoke(mainMenuLoaded);
        // Leaves before the flag below is written if a handler destroyed this component.
        if (!self) return;
    }
    _menuWasLoaded = true;
}

void App::Update() {
    if (safetySaveInterval <= 0.0f || _instance.get() != this) return;
    const float now = Engine::Time::realtimeSinceStartup();
    if (now < _nextSafetySave) return;
    // Counted from now and not from the missed deadline, so a long stall costs one save and not a
    // burst: with an interval of 60, a deadline of 100 and a frame at 250, the next is 310.
    _nextSafetySave = now + safetySaveInterval;
    Private::Registry::SaveAll();
}

void App::OnApplicationPause(bool paused) {
    if (_instance.get() != this) return;
    // Either direction ends a check left from an earlier resume, so quick pause and resume pairs
    // do not leave several checks running, each able to reconnect.
    if (_checkConnection) {
        StopRoutine(_checkConnection);
        _checkConnection = {};
    }
    if (paused) {
        Engine::Log::Info("Pause");
        // The save comes last so that what listeners and handlers write to the stores can still
        // reach it. Nothing after the callbacks uses a member, so this branch needs no handle to
        // itself.
        ForEachListner([](AppListner& listner) { listner.InvokeAppPaused(); });
        RaiseGuarded(appPaused);
        Private::Registry::SaveAll();
        return;
    }
    Engine::Log::Info("Unpause");
    const Engine::Ref<App> self(this);
    ForEachListner([](AppListner& listner) { listner.InvokeAppUnpaused(); });
    Utils::CommonUtils::SafeInvoke(appUnpaused);
    // The handle is tested first because _gameStarted and _checkConnection belong to an object the
    // callbacks may have destroyed. Before the game has started there is no check.
    if (self && _gameStarted) _checkConnection = StartRoutine(C_CheckConnection());
}

// Polls once a frame for up to a second. After a resume at 100.0 s, a drop at 100.4 ends the wait
// at once and reconnects; a connection still up at 101.0 is left alone. If it is already down, the
// reconnect comes without waiting a frame.
Engine::Routine App::C_CheckConnection() {
    const Engine::Ref<GameServer> server(GameServer::instance());
    if (!server) co_return;
    const float endTime = Engine::Time::realtimeSinceStartup() + 1.0f;
    while (server && server->connected() && Engine::Time::realtimeSinceStartup() < endTime) co_yield nullptr;
    // The server may have been destroyed during the wait, so its handle is tested again.
    if (server && !server->connected()) {
        Engine::Log::Info("Disconnect while app pause handler");
        server->Reconnect();
    }
}

void App::OnApplicationQuit() {
    if (_instance.get() != this) return;
    Engine::Log::Info("Quit");
    // Listeners and handlers run before the save, as on a pause, so their last writes can be part
    // of it.
    ForEachListner([](AppListner& listner) { listner.InvokeAppQuited(); });
    RaiseGuarded(appQuited);
    Private::Registry::SaveAll();
}

void App::ClearSettings() {
    // Both stores are wiped before anything is told to reload, so handlers, the profile and the
    // settings do not read the old values back.
    Engine::Preferences::DeleteAll();
    Private::Registry::ClearAll();
    const Engine::Ref<App> self(this);
    Utils::CommonUtils::SafeInvoke(reloadSettings);
    if (!self) return;
    if (ServerProfile* profile = AppModules::GetInstance<ServerProfile>()) {
        profile->ReloadProfile();
        if (!self) return;
    }
    AppSettings* settings = AppModules::GetInstance<AppSettings>();
    if (settings == nullptr) return;
    const Engine::Ref<AppSettings> settingsRef(settings);
    for (const Engine::Ref<AppSettingInfo>& info : DB::DBList::GetItems<AppSettingInfo>()) {
        // Updating one setting may destroy the settings module, so the handle is tested on each
        // pass and not just once before the loop.
        if (!settingsRef) return;
        // The settings module makes a component for every item; one missing is skipped.
        if (const Engine::Ref<AppSetting> setting = settingsRef->GetSetting(info.get())) setting->UpdateSetting();
    }
}

void AppListner::Invoke(std::vector<Delegates::MessageDelegate>& messages) {
    // A called method may destroy this listener and its arrays with it.
    // A reference that throws (an unbindable one raises by design) is logged and the rest
    // still run: the pause and quit fan-outs end with a save that must not be skipped.
    const Engine::Ref<AppListner> self(this);
    // The size is read again on each pass and the message is copied out, so a called method may
    // change the list without leaving the running call on a moved element.
    for (size_t i = 0; self && i < messages.size(); ++i) {
        Delegates::MessageDelegate message = messages[i];
        Guarded(Engine::Ref<Engine::Object>(this), [&message] { Delegates::MessageDelegateUtils::Invoke(message); });
    }
}

// The rate is applied once; a later change to targetFPS is not picked up by this component.
void AppTargetFrameRate::Start() {
    Engine::Application::set_targetFrameRate(targetFPS);
    Engine::Log::Info(Engine::Format("Set app target fps: {0}", targetFPS));
}

void BuildInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<BuildInfo>(module, "Corvel.Brolt.BuildInfo")
        .Base<DB::DBItem>()
        .Field("platformInfo", &BuildInfo::platformInfo)
        .Field("inputMode", &BuildInfo::inputMode)
        .Field("minAspectRatio", &BuildInfo::minAspectRatio)
        .Field("maxAspectRatio", &BuildInfo::maxAspectRatio);
}

// Registers App and the two small components of its header together. Run-time state such as
// _gameStarted is not registered.
void App::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<App>(module, "Corvel.Brolt.App")
        .Base<Engine::Behaviour>()
        .Field("termsOfUseInfo", &App::termsOfUseInfo)
        .Field("safetySaveInterval", &App::safetySaveInterval)
        .Event("appPaused", &App::appPaused)
        .Event("appUnpaused", &App::appUnpaused)
        .Event("appQuited", &App::appQuited)
        .Event("gameStart", &App::gameStart)
        .Event("reloadSettings", &App::reloadSettings)
        .Event("mainMenuLoaded", &App::mainMenuLoaded);
    Engine::ComponentClass<AppListner>(module, "Corvel.Brolt.AppListner")
        .Base<Engine::Behaviour>()
        .Field("priority", &AppListner::priority)
        .Field("appPaused", &AppListner::appPaused)
        .Field("appUnpaused", &AppListner::appUnpaused)
        .Field("appQuited", &AppListner::appQuited);
    Engine::ComponentClass<AppTargetFrameRate>(module, "Corvel.Brolt.AppTargetFrameRate")
        .Base<Engine::Behaviour>()
        .Field("targetFPS", &AppTargetFrameRate::targetFPS);
}

}  // namespace Corvel::Brolt
