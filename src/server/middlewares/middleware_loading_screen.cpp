/*
 * Shares one popup between overlapping commands by counting them. The pre step opens the popup at
 * count 0 and the post step closes it when the count is back at 0. Each step hands its callback to
 * a routine, so the command waits as long as the popup needs to open or close.
 */
#include "server/middlewares/middleware_loading_screen.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_manager_utils.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

void MiddlewareLoadingScreen::PreProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) {
    // The post step tests the same flag, so a command that never raised the count does not lower
    // it either.
    if (!ServerCommandUtils::GetLoadingScreenFlag(*command)) {
        callback(true);
        return;
    }
    StartRoutine(C_ShowLoadingScreen(std::move(callback)));
}

void MiddlewareLoadingScreen::PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) {
    if (!ServerCommandUtils::GetLoadingScreenFlag(*command)) {
        callback(true);
        return;
    }
    StartRoutine(C_HideLoadingScreen(std::move(callback)));
}

// A second command that starts while the popup is still opening opens it again (which
// only refreshes it) and waits for the same Ready; both count once it is ready.
Engine::Routine MiddlewareLoadingScreen::C_ShowLoadingScreen(Callback callback) {
    if (_loadingScreenCount <= 0) {
        // Held in a local so that the wait below is for the same popup that was opened.
        const Engine::Ref<Forms::IGUIFormInfo> popup = _loadingPopup;
        Forms::GUIFormManagerUtils::SimpleOpen(popup);
        if (!_immediateShow) co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::Ready);
    }
    // Raised after the wait, not before: two commands that both met 0 each add 1 when they resume,
    // giving 2.
    ++_loadingScreenCount;
    callback(true);
}

Engine::Routine MiddlewareLoadingScreen::C_HideLoadingScreen(Callback callback) {
    // Kept at 0 or above: at -1, the next show would only bring the count to 0, and a further
    // command would open the popup again.
    _loadingScreenCount = std::max(_loadingScreenCount - 1, 0);
    // With two commands running, the first to end takes 2 to 1 and goes on at once; the second
    // reaches 0 and closes the popup.
    if (_loadingScreenCount <= 0) {
        const Engine::Ref<Forms::IGUIFormInfo> popup = _loadingPopup;
        Forms::GUIFormManagerUtils::SimpleClose(popup);
        if (!_immediateHide) co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::None);
    }
    callback(true);
}

// The popup and the two switches are registered as fields; the count is run-time state and stays
// out.
void MiddlewareLoadingScreen::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareLoadingScreen>(module, "Corvel.Brolt.MiddlewareLoadingScreen")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("_loadingPopup", &MiddlewareLoadingScreen::_loadingPopup)
        .Field("_immediateShow", &MiddlewareLoadingScreen::_immediateShow)
        .Field("_immediateHide", &MiddlewareLoadingScreen::_immediateHide);
}

}  // namespace Corvel::Brolt
