/*
 * Runs server commands through a chain of middlewares around a transport send that a subclass
 * supplies. Awake clones the enabled middleware templates and sorts them into two lists; after
 * that a command's `start` leads to Start, which launches C_ExecuteCommand as a routine. That
 * routine yields the pre-step, wait and post-step routines in turn, and the outcome travels
 * between them as flags on the command. Replies enter from outside through FinishCommand,
 * middleware answers through the callback that BeginStep builds.
 */
#include "server/server_base.h"

#include <algorithm>
#include <exception>

#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "core/debuggable_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "server/log_redaction.h"
#include "server/server_middleware_info.h"

namespace Corvel::Server {

// What the middleware steps of one command's pre- or post-processing report back. Shared
// with the callbacks, so a middleware may call back after the pipeline has moved on or its
// server is gone. Each step has its number: a call for a step already answered (or one the
// pipeline left) is a second call.
struct ServerBase::StepState {
    Engine::Ref<ServerBase> server;
    // One StepState serves a whole pass, so this counts up: the third middleware called runs as
    // step 3, and a callback still holding 2 no longer matches.
    int32_t step = 0;
    bool waiting = false;
    // Outcome of the latest step only; BeginStep clears it, so it must be read before the next
    // step begins.
    bool failed = false;
};

// The bound `start` checks both ends when called: if the command has expired or the server
// reference gives null, it returns an empty handle and nothing runs. InitCommand comes last, so an
// override finds the name and `start` already set.
ServerCommandPtr ServerBase::CreateCommand(const std::string& commandName) {
    auto command = std::make_shared<ServerCommand>();
    command->commandName = commandName;
    // Weak, so that the command does not keep itself alive through its own start.
    std::weak_ptr<ServerCommand> weak = command;
    Engine::Ref<ServerBase> self(this);
    command->start = [self, weak]() -> Engine::RoutineHandle {
        ServerCommandPtr started = weak.lock();
        ServerBase* server = self.get();
        if (started == nullptr || server == nullptr) return {};
        return server->Start(started);
    };
    InitCommand(command);
    return command;
}

// Gives "null" for a reference that no longer resolves, so a log line can still be built after the
// middleware is gone.
std::string ServerBase::NameOf(const Engine::Ref<ServerMiddleware>& middleware) {
    const ServerMiddleware* alive = middleware.get();
    return alive != nullptr ? alive->name() : std::string("null");
}

Engine::RoutineHandle ServerBase::Start(const ServerCommandPtr& command) {
    if (command->started_) {
        // A second run would send the request again and call the callbacks twice.
        DebuggableUtils::LogError(*this, "Command already started: " + command->commandName);
        // The first run's handle, so a caller that waits on it waits for the run in progress.
        return Engine::RoutineHandle(command->run_.lock());
    }
    // Set before StartRoutine, because the pipeline may reach its callbacks inside that call; a
    // callback that calls `start` again must already find the flag.
    command->started_ = true;
    Engine::RoutineHandle handle = StartRoutine(C_ExecuteCommand(command));
    command->run_ = handle.state();
    return handle;
}

// Only records the reply; the wait routine notices `done` at its next check and moves the pipeline
// on. A null result still counts as an answer, since `done` is set regardless.
void ServerBase::FinishCommand(const ServerCommandPtr& command, Json::HashPtr result) {
    if (command == nullptr) return;
    if (command->waitEnded_) {
        DebuggableUtils::LogWarning(*this, "Late result for command " + command->commandName);
        return;
    }
    command->result = std::move(result);
    command->done = true;
    if (debugSettings_.log) {
        DebuggableUtils::LogFormat(*this, "Finish command {0}\n{1}\n{2}", command->commandName,
                                   LogRedaction::Text(command->result.get()),
                                   LogRedaction::Text(command->options.get()));
    }
}

// Middlewares come first: a command started from a subclass's Init would otherwise walk the empty
// default lists and skip its steps.
void ServerBase::Awake() {
    SetupMiddlewares();
    Init();
}

// The flag is set before the event, so a listener reads isInited as true, and one that leads back
// here does not raise the event again.
void ServerBase::OnInit() {
    if (isInited_) return;
    isInited_ = true;
    inited.Invoke();
}

// An item marked for both passes contributes one clone to both lists, so the same instance sees a
// command before and after the send. Its place may differ: with priorities 10 (pre) and 50 (post)
// it runs ahead of a 20/20 item before the send and behind it afterwards.
void ServerBase::SetupMiddlewares() {
    struct Entry {
        Engine::Ref<ServerMiddleware> middleware;
        int32_t priority;
    };
    std::vector<Entry> pre;
    std::vector<Entry> post;
    // A copy: cloning wakes the middlewares, and nothing they do may move this list.
    const std::vector<Engine::Ref<ServerMiddlewareInfo>> items = DB::DBList::GetItems<ServerMiddlewareInfo>();
    for (const Engine::Ref<ServerMiddlewareInfo>& info : items) {
        if (!info || !info->enabled || (!info->preProcess && !info->postProcess)) continue;
        const Engine::Ref<DB::IDBItem> chosen =
            DB::App::ImplementationUtils::GetSupportedImplementationOrSelf(Engine::Ref<DB::IDBItem>(info.get()));
        Engine::Ref<Engine::SceneNode> clone = DB::DBUtils::InstantiateTemplate(chosen.get(), &transform());
        if (!clone) continue;
        clone->set_name(info->name());
        Engine::Ref<ServerMiddleware> middleware(clone->GetComponent<ServerMiddleware>());
        if (!middleware) {
            DebuggableUtils::LogError(*this, "No middleware in the template of " + info->name());
            continue;
        }
        // The priorities are the middleware item's own; an implementation item replaces
        // only the template.
        if (info->preProcess) pre.push_back({middleware, info->preProcessPriority});
        if (info->postProcess) post.push_back({middleware, info->postProcessPriority});
    }
    // std::sort does not preserve the order of equal elements, so middlewares with the same
    // priority may run in either order; give them different numbers where order matters.
    auto byPriority = [](const Entry& a, const Entry& b) { return a.priority < b.priority; };
    std::sort(pre.begin(), pre.end(), byPriority);
    std::sort(post.begin(), post.end(), byPriority);
    auto list = [](const std::vector<Entry>& entries) {
        std::vector<Engine::Ref<ServerMiddleware>> middlewares;
        middlewares.reserve(entries.size());
        for (const Entry& entry : entries) middlewares.push_back(entry.middleware);
        return std::make_shared<const std::vector<Engine::Ref<ServerMiddleware>>>(std::move(middlewares));
    };
    preProcessors_ = list(pre);
    postProcessors_ = list(post);
}

// Matches by pointer and does nothing when the command is not listed. Erasing keeps the others in
// start order.
void ServerBase::Remove(const ServerCommand* command) {
    auto found = std::find_if(executedCommands_.begin(), executedCommands_.end(),
                              [command](const ServerCommandPtr& running) { return running.get() == command; });
    if (found != executedCommands_.end()) executedCommands_.erase(found);
}

// Takes the shared_ptr by value, so the routine owns the command even if the caller drops it.
// Errors and time-outs still go through the post steps and callbacks; `finished` therefore means
// the pipeline ended, not that it succeeded.
Engine::Routine ServerBase::C_ExecuteCommand(ServerCommandPtr command) {
    executedCommands_.push_back(command);
    co_yield C_CheckPreProcessors(command);
    // A command already answered in pre-processing (the transport's disconnect reply) has
    // been reported failed: it must not reach the server.
    if (!command->hasError && !command->done) {
        if (debugSettings_.log) {
            DebuggableUtils::LogFormat(*this, "Start command {0}\n{1}\n{2}", command->commandName,
                                       LogRedaction::Text(command->data.get()),
                                       LogRedaction::Text(command->options.get()));
        }
        // A transport that replies inside this call sets `done` at once, and the wait below then
        // ends without costing a frame.
        StartCommand(command);
        co_yield C_WaitCommand(command);
    }
    co_yield C_CheckPostProcessors(command);
    // Removed before the callbacks, so a callback that starts a command sees a list
    // without this one.
    Remove(command.get());
    command->finished = true;
    if (command->callback) command->callback();
    if (command->argumentedCallback) command->argumentedCallback(command);
}

// A failed step does not stop the pass; it sets hasError, which later middlewares may heed. With
// three of them, where the first fails and only the second has skipOnError, the first and third
// run.
Engine::Routine ServerBase::C_CheckPreProcessors(ServerCommandPtr command) {
    const MiddlewareList list = preProcessors_;
    auto step = std::make_shared<StepState>();
    step->server = Engine::Ref<ServerBase>(this);
    for (const Engine::Ref<ServerMiddleware>& middleware : *list) {
        // Checked at each turn, because a middleware can go away while an earlier step is waiting.
        if (!middleware) continue;
        if (command->hasError && middleware->skipOnError()) continue;
        // Each middleware must answer through its callback to let the pass go on: maxTime limits
        // the wait for the transport, not these steps.
        BeginStep(step, command, middleware, true);
        // A middleware that answers during the call costs no frame.
        while (step->waiting) co_yield nullptr;
        if (step->failed) {
            DebuggableUtils::LogError(*this, "Error in pre process: " + NameOf(middleware),
                                      Engine::Ref<Engine::Object>(middleware.get()));
            command->hasError = true;
        }
    }
}

// A time-out does not set hasError by itself, so the two skip rules are separate: after a bare
// time-out, a middleware with only skipOnError still runs.
Engine::Routine ServerBase::C_CheckPostProcessors(ServerCommandPtr command) {
    const MiddlewareList list = postProcessors_;
    auto step = std::make_shared<StepState>();
    step->server = Engine::Ref<ServerBase>(this);
    for (const Engine::Ref<ServerMiddleware>& middleware : *list) {
        if (!middleware) continue;
        if (command->hasError && middleware->skipOnError()) continue;
        if (command->timeout && middleware->skipOnTimeout()) continue;
        BeginStep(step, command, middleware, false);
        while (step->waiting) co_yield nullptr;
        if (step->failed) {
            DebuggableUtils::LogError(*this, "Error in post process: " + NameOf(middleware),
                                      Engine::Ref<Engine::Object>(middleware.get()));
            command->hasError = true;
        }
    }
}

// Opens a new step and calls the middleware, which may answer inside the call or frames later. The
// callback works on the shared state and its own step number, not on server members.
void ServerBase::BeginStep(const std::shared_ptr<StepState>& state, const ServerCommandPtr& command,
                           const Engine::Ref<ServerMiddleware>& middleware, bool pre) {
    const int32_t step = ++state->step;
    state->waiting = true;
    state->failed = false;
    Engine::Ref<ServerMiddleware> caller = middleware;
    ServerMiddleware::Callback callback = [state, step, caller](bool success) {
        // Out of date in two ways: the number has moved on, or this step was already answered.
        // Either is logged and leaves the state untouched, so it cannot answer for another
        // middleware.
        if (state->step != step || !state->waiting) {
            // A buggy middleware must not resume the pipeline twice.
            const std::string message = "Middleware called back twice: " + NameOf(caller);
            if (ServerBase* server = state->server.get()) {
                DebuggableUtils::LogError(*server, message);
            } else {
                Engine::Log::Error(message);
            }
            return;
        }
        state->waiting = false;
        state->failed = !success;
    };
    try {
        if (pre) {
            middleware->PreProcess(command, callback);
        } else {
            middleware->PostProcess(command, callback);
        }
    } catch (const std::exception& error) {
        // The pipeline ends with its callbacks whatever a middleware does: a throwing step
        // fails the command.
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(middleware.get()));
        // A middleware that answered and then threw keeps the answer it gave; only an open step is
        // failed here.
        if (state->step == step && state->waiting) callback(false);
    }
}

Engine::Routine ServerBase::C_WaitCommand(ServerCommandPtr command) {
    if (command->maxTime <= 0) {
        while (!command->done) co_yield nullptr;
    } else {
        // With maxTime 5 and a start at 100.0 the deadline is 105.0: the first check at or past it
        // sets `timeout` and yields, the next takes a reply if there is one and otherwise gives
        // up.
        const double deadline = Engine::Time::realtimeSinceStartupAsDouble() + command->maxTime;
        while (true) {
            if (command->done) {
                // The reply came in that last frame, so the command goes on with both `done` and
                // `timeout` set.
                if (command->timeout) {
                    DebuggableUtils::LogWarning(*this, "Command timeout: " + command->commandName);
                }
                break;
            }
            if (command->timeout) {
                DebuggableUtils::LogWarning(*this, "Command timeout: " + command->commandName);
                break;
            }
            // Raised one frame before the wait gives up: a reply in that frame still counts.
            if (Engine::Time::realtimeSinceStartupAsDouble() >= deadline) command->timeout = true;
            co_yield nullptr;
        }
    }
    // From here FinishCommand drops replies, so the post steps and callbacks judge a result it no
    // longer replaces.
    command->waitEnded_ = true;
}

// ---- registration

void ServerMiddleware::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ServerMiddleware>(module, "Corvel.Server.ServerMiddleware")
        .Base<Engine::Behaviour>()
        .Property("skipOnError", &ServerMiddleware::skipOnError)
        .Property("skipOnTimeout", &ServerMiddleware::skipOnTimeout);
}

// These fields are the ones SetupMiddlewares reads to choose and order the middlewares.
void ServerMiddlewareInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<ServerMiddlewareInfo>(module, "Corvel.Server.ServerMiddlewareInfo")
        .Base<DB::DBItem>()
        .Field("enabled", &ServerMiddlewareInfo::enabled)
        .Field("preProcess", &ServerMiddlewareInfo::preProcess)
        .Field("preProcessPriority", &ServerMiddlewareInfo::preProcessPriority)
        .Field("postProcess", &ServerMiddlewareInfo::postProcess)
        .Field("postProcessPriority", &ServerMiddlewareInfo::postProcessPriority);
}

// Both events are static and carry no arguments: listeners hear every ServerBase instance and are
// not told which one raised them.
void ServerBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ServerBase>(module, "Corvel.Server.ServerBase")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("debugSettings", &ServerBase::debugSettings_)
        .Property("isInited", &ServerBase::isInited)
        .Event("inited", &ServerBase::inited)
        .Event("stateChanged", &ServerBase::stateChanged);
}

}  // namespace Corvel::Server
