#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "forms/gui_popup_info.h"
#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Server {

// The error popup of a failed synchronous foreground command. It receives the command as
// the argument "item"; the rest of the post-processing and the command's callbacks wait
// until the popup has been closed.
class MiddlewareCheckErrorMessage : public Corvel::Server::ServerMiddleware {
public:
    static constexpr int32_t DefaultServerErrorCode = 256;

    Engine::Ref<GUIPopupInfo> popupInfo;

    void PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_ShowPopup(Corvel::Server::ServerCommandPtr command, Callback callback);
};

}  // namespace Corvel::Brolt::Server
