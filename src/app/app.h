#pragma once

#include <cstdint>
#include <vector>

#include "app/build_info.h"
#include "app/db/app/implementation_info.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"

namespace Corvel::Brolt {

class AppListner;
class SettingInfo;

// The application module: the platform and build the game runs as, the start of the game
// once the main scene is current and no load runs, and the fan-out of pause, resume and
// quit (listeners by ascending priority, then the static event, then the save of the
// local stores). After a resume of a started game it checks that the server connection
// holds for one second and reconnects once when it drops.
//
// A desktop gets no pause from the system, so the stores are also saved every
// `safetySaveInterval` seconds of real time (0: never), and the quit of a window close or
// a signal runs the quit fan-out as on a phone.
class App : public Engine::Behaviour {
public:
    static inline Engine::Event<> appPaused;
    static inline Engine::Event<> appUnpaused;
    static inline Engine::Event<> appQuited;
    static inline Engine::Event<> gameStart;
    static inline Engine::Event<> reloadSettings;
    static inline Engine::Event<> mainMenuLoaded;

    // Editor data.
    Engine::Ref<SettingInfo> termsOfUseInfo;
    float safetySaveInterval = 0.0f;

    static App* instance() { return _instance.get(); }
    const Engine::Ref<DB::App::AppPlatformInfo>& platformInfo() const { return _platformInfo; }
    // None when the platform has no build item.
    const Engine::Ref<BuildInfo>& buildInfo() const { return _buildInfo; }
    void set_buildInfo(Engine::Ref<BuildInfo> value) { _buildInfo = std::move(value); }
    bool gameStarted() const { return _gameStarted; }
    // Start-up has reached progress 1.
    static bool isAppInited();
    // The scene loader's current scene is its main scene.
    static bool isMainMenu();

    // The supported platform item with the smallest priority, the first of equal ones in
    // registry order; none (logged) when no item is supported.
    static Engine::Ref<DB::App::AppPlatformInfo> FindCurrentPlatform();
    // The first build item for the platform item; none when there is none.
    static Engine::Ref<BuildInfo> FindBuild(const DB::App::AppPlatformInfo* platformInfo);

    static void AddListner(AppListner* listner);
    static void RemoveListner(AppListner* listner);
    static const std::vector<Engine::Ref<AppListner>>& listners() { return _listners; }

    // Wipes the preference store and the local stores, raises reloadSettings and
    // re-applies every application setting.
    void ClearSettings();

    // Forgets the instance, the listeners and every event's handlers (tests).
    static void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void OnSceneShow();
    // Calls `invoke` on every listener alive at the start, in list order.
    template <typename F>
    static void ForEachListner(F invoke);
    Engine::Routine C_StartGame();
    Engine::Routine C_CheckConnection();

    static inline std::vector<Engine::Ref<AppListner>> _listners;
    static inline Engine::Ref<App> _instance;

    Engine::Ref<DB::App::AppPlatformInfo> _platformInfo;
    Engine::Ref<BuildInfo> _buildInfo;
    bool _gameStarted = false;
    bool _menuWasLoaded = false;
    float _nextSafetySave = 0.0f;
    Engine::RoutineHandle _checkConnection;
};

// Pause, resume and quit for scene components without code: method references called in
// order. In the application's list while enabled.
class AppListner : public Engine::Behaviour {
public:
    int32_t priority = 0;
    std::vector<Delegates::MessageDelegate> appPaused;
    std::vector<Delegates::MessageDelegate> appUnpaused;
    std::vector<Delegates::MessageDelegate> appQuited;

    void InvokeAppPaused() { Invoke(appPaused); }
    void InvokeAppUnpaused() { Invoke(appUnpaused); }
    void InvokeAppQuited() { Invoke(appQuited); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override { App::AddListner(this); }
    void OnDisable() override { App::RemoveListner(this); }

private:
    void Invoke(std::vector<Delegates::MessageDelegate>& messages);
};

// Sets the application's frame rate when it first runs.
class AppTargetFrameRate : public Engine::Behaviour {
public:
    int32_t targetFPS = 30;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

}  // namespace Corvel::Brolt
