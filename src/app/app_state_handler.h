#pragma once

#include <cstdint>

#include "app/i_app_module_post_initializer.h"
#include "binding/data_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Corvel::Brolt {

class App;
class ServerProfile;

enum class AppState : int32_t { None = 0, ServerConnecting = 1, ServerDisconnected = 2, Ready = 3 };

// Reduces the server's connection and the login to one application state and announces
// each change; the login and start-up screens follow it.
class AppStateHandler : public Engine::Behaviour, public IAppModulePostInitializer {
public:
    static inline Engine::Event<AppState> appStateChanged;

    // ServerConnecting while the server has not finished its first initialisation, is
    // reconnecting or a login runs; else Ready when connected and logged in; else
    // ServerDisconnected.
    AppState GetState() const;
    void RefreshAppState();
    void PostInitialize() override { RefreshAppState(); }
    AppState state() const { return _state; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AppState _state = AppState::None;
};

// The application and login flags for the screens, read by name.
class AppDataStates : public Binding::DataSource {
public:
    Engine::Ref<App> app() const;
    Engine::Ref<ServerProfile> serverProfile() const;
    bool termsOfUseAccepted() const;
    bool isObsoleteAppVersion() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
