#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "server/server_command.h"
#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Server {

// The command pipeline. Each command runs as one routine on this component: the
// pre-processing middlewares in ascending priority, the transport's send (StartCommand),
// a frame-by-frame wait on real time for the reply or the time-out, the post-processing
// middlewares, then the caller's callbacks. A step that answers at once costs no frame, so
// a command whose middlewares and transport all answer at once ends inside `start`.
// The routines stop with the component.
class ServerBase : public Engine::Behaviour, public virtual IDebuggable {
public:
    static inline Engine::Event<> inited;
    static inline Engine::Event<> stateChanged;

    DebugSettings debugSettings() const override { return debugSettings_; }
    void set_debugSettings(DebugSettings value) { debugSettings_ = value; }
    bool isInited() const { return isInited_; }

    // In the order they run.
    const std::vector<Engine::Ref<ServerMiddleware>>& preProcessors() const { return *preProcessors_; }
    const std::vector<Engine::Ref<ServerMiddleware>>& postProcessors() const { return *postProcessors_; }
    // The commands whose pipeline is running, in start order. Copy it before calling out:
    // any call may start or end commands.
    const std::vector<ServerCommandPtr>& executedCommands() const { return executedCommands_; }

    virtual void Init() {}
    // A new command with `start` bound to this server, filled by InitCommand.
    virtual ServerCommandPtr CreateCommand(const std::string& commandName);
    virtual void InitCommand(const ServerCommandPtr& command) { (void)command; }
    // Hands the command to the transport, which answers through FinishCommand.
    virtual void StartCommand(const ServerCommandPtr& command) = 0;

    // Records a reply (main thread). A later reply replaces an earlier one until the
    // command's wait has ended; after that it is late and dropped, since the post steps
    // and the caller have already judged the command without it.
    void FinishCommand(const ServerCommandPtr& command, Json::HashPtr result);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Builds the middleware lists, then Init.
    void Awake() override;

    // The first call sets isInited and raises inited.
    void OnInit();
    void OnStateChanged() { stateChanged.Invoke(); }

    DebugSettings debugSettings_ = DebugSettings::CreateDefault();

private:
    Engine::RoutineHandle Start(const ServerCommandPtr& command);
    void SetupMiddlewares();
    void Remove(const ServerCommand* command);

    Engine::Routine C_ExecuteCommand(ServerCommandPtr command);
    Engine::Routine C_CheckPreProcessors(ServerCommandPtr command);
    Engine::Routine C_WaitCommand(ServerCommandPtr command);
    Engine::Routine C_CheckPostProcessors(ServerCommandPtr command);
    struct StepState;
    static std::string NameOf(const Engine::Ref<ServerMiddleware>& middleware);
    using MiddlewareList = std::shared_ptr<const std::vector<Engine::Ref<ServerMiddleware>>>;
    // Calls one middleware's step; `state` tells when and how it answered.
    static void BeginStep(const std::shared_ptr<StepState>& state, const ServerCommandPtr& command,
                          const Engine::Ref<ServerMiddleware>& middleware, bool pre);

    bool isInited_ = false;
    // Replaced, never changed: a running command keeps the list it started walking.
    MiddlewareList preProcessors_ = std::make_shared<const std::vector<Engine::Ref<ServerMiddleware>>>();
    MiddlewareList postProcessors_ = std::make_shared<const std::vector<Engine::Ref<ServerMiddleware>>>();
    std::vector<ServerCommandPtr> executedCommands_;
};

}  // namespace Corvel::Server
