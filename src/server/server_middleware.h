#pragma once

#include "engine/core/behaviour.h"
#include "engine/lang/delegate.h"
#include "server/server_command.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Server {

// One step of the command pipeline, cloned under the server from its ServerMiddlewareInfo
// item. The pipeline calls PreProcess before the request is sent and PostProcess after the
// wait; each calls its callback once, true to go on, false to fail the command. A check
// that decides at once overrides the immediate form; a step that waits (a popup, the login)
// overrides the callback form and calls back later.
class ServerMiddleware : public Engine::Behaviour {
public:
    using Callback = Engine::Action<bool>;

    // Skipped for a command whose hasError is set.
    virtual bool skipOnError() const { return false; }
    // Skipped in post-processing for a command whose timeout is set.
    virtual bool skipOnTimeout() const { return false; }

    virtual void PreProcess(const ServerCommandPtr& command, Callback callback) {
        callback(PreProcessImmediate(*command));
    }
    virtual bool PreProcessImmediate(ServerCommand& command) {
        (void)command;
        return true;
    }
    virtual void PostProcess(const ServerCommandPtr& command, Callback callback) {
        callback(PostProcessImmediate(*command));
    }
    virtual bool PostProcessImmediate(ServerCommand& command) {
        (void)command;
        return true;
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Server
