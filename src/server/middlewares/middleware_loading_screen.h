#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "forms/gui_popup_info.h"
#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One loading popup for any number of overlapping commands with the option
// "loadingScreen": the first opens it, the last to end closes it. Both steps run for
// failed and timed-out commands too, so every show is matched by a hide.
class MiddlewareLoadingScreen : public Corvel::Server::ServerMiddleware {
public:
    Engine::Ref<GUIPopupInfo> _loadingPopup;
    // Counts the command at once instead of when the popup is ready.
    bool _immediateShow = false;
    // Ends the post step at once instead of when the popup has closed.
    bool _immediateHide = false;

    void PreProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) override;
    void PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) override;

    int32_t loadingScreenCount() const { return _loadingScreenCount; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_ShowLoadingScreen(Callback callback);
    Engine::Routine C_HideLoadingScreen(Callback callback);

    int32_t _loadingScreenCount = 0;
};

}  // namespace Corvel::Brolt
