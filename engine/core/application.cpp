/*
 * Forwards the game's static calls to the ApplicationState of the current player context, which
 * holds the requests and settings. OpenURL filters the address before it reaches that state, so a
 * refused one is neither recorded nor opened. Version and build number are constants of the build
 * and need no player.
 */
#include "engine/core/application.h"

#include "engine/core/application_state.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/device/url_opener.h"

namespace Engine {

namespace {

ApplicationState& State() { return PlayerContext::Require().application(); }

}  // namespace

void Application::Quit() { State().RequestQuit(); }
bool Application::isQuitRequested() { return State().quitRequested(); }
void Application::OpenURL(std::string_view url) {
    if (!UrlOpener::IsAcceptable(url)) {
        // The address itself may carry a token: say only that it was refused.
        Log::Warning("Refused to open an address that is not an http, https or mailto address");
        return;
    }
    State().OpenURL(std::string(url));
}
int32_t Application::targetFrameRate() { return State().targetFrameRate(); }
void Application::set_targetFrameRate(int32_t value) { State().set_targetFrameRate(value); }
std::string Application::platform() { return std::string(RuntimePlatformName(State().platform())); }
bool Application::isPaused() { return State().isPaused(); }
// Asks Current and not Require, as having no player context is a valid answer here: false.
bool Application::isPlaying() { return PlayerContext::Current() != nullptr; }
std::string Application::version() { return CORVEL_VERSION; }
int32_t Application::buildNumber() { return CORVEL_BUILD_NUMBER; }

}  // namespace Engine
