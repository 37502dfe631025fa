#pragma once

#include <cstdint>
#include <string>

#include "app/app_state_handler.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "server/server_command.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerActivity;

// The game-server handshake's progress: the last step's text and how many of the steps
// have passed.
class GUIViewGameServerConnectSteps : public Forms::Binding::GUIViewDataSource {
public:
    std::string currentDescription() const;
    int32_t currentSteps() const;
    int32_t maxSteps() const;
    // currentSteps / maxSteps, within 0 and 1.
    float progress() const;
    // progress × 100, rounded down.
    int32_t progressPercent() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStepsChanged() { MarkAsChanged(); }
};

// How many players are online; the count is polled only while this view is enabled.
class GUIViewGameServerActivity : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<GameServerActivity> module() const;
    // 0 without the module.
    int32_t onlineUsersCount() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnActivityChanged() { MarkAsChanged(); }
};

// A failed server command: its error code, and the error-report mail.
class GUIItemViewServerCommand : public GUIItemView {
public:
    // None when no command is held.
    Corvel::Server::ServerCommandPtr command() const;
    // The command's "errorCode" option; 0 when absent or without a command.
    int32_t errorCode() const;
    // Opens the platform helper's error-report mail for the command; nothing without a
    // command or a helper.
    void ReportErrorCode();

    static void DescribeType(Engine::Reflect::Module& module);
};

// The application's server state for the login screens, computed afresh at each read.
class GUIViewLoginMenu : public Forms::Binding::GUIViewDataSource {
public:
    // None without the application-state module.
    AppState state() const;
    bool loginInProcess() const { return state() == AppState::ServerConnecting; }
    bool loginFailed() const { return state() == AppState::ServerDisconnected; }
    bool isReady() const { return state() == AppState::Ready; }

    // Connects and logs in again, and shows the new state at once.
    void G_ServerReconnect();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAppStateChanged(AppState /*state*/) { MarkAsChanged(); }
};

// A notice from the server: a title and a text.
struct ServerNotification {
    std::string title;
    std::string text;

    bool operator==(const ServerNotification&) const = default;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Shows one server notice; nothing in the game produces them yet, templates may.
class GUIItemViewServerNotification : public GUIItemView {
public:
    // Empty when no notice is held.
    std::string title() const;
    std::string text() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
