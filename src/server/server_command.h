#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/json/hash.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/date_time.h"
#include "engine/lang/delegate.h"
#include "engine/lang/shared_object.h"

namespace Engine {
class RoutineState;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Server {

class ServerBase;

// One request to the game server and everything its pipeline leaves on it: the flags and
// the reply tell how it ended, it never raises to its caller. Held by shared_ptr (a
// SharedObject, so an Any can carry it); the server keeps it in executedCommands while its
// pipeline runs. `options` holds plain JSON values only, so it can be printed or mailed as
// it is; `data` is the request body.
class ServerCommand : public Engine::SharedObject {
public:
    ServerCommand();

    std::string guid;
    std::string commandName;
    Json::HashPtr options;
    Json::HashPtr data;
    // Seconds of real time; 0 or less waits without limit.
    float maxTime = 0;
    Engine::Action<> callback;
    Engine::Action<std::shared_ptr<ServerCommand>> argumentedCallback;
    // Starts the pipeline on the server that made the command; the handle ends with it.
    std::function<Engine::RoutineHandle()> start;
    bool done = false;
    bool timeout = false;
    bool finished = false;
    Json::HashPtr result;
    bool hasError = false;
    // When the transport sent the request and when its reply arrived, on SyncTime's UTC
    // clock (monotonic), so the round trip between them is a true measurement.
    Engine::DateTime transportStartedAt;
    Engine::DateTime transportFinishedAt;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    friend class ServerBase;

    bool started_ = false;
    // Set when the wait for the reply has ended: a reply after that is late.
    bool waitEnded_ = false;
    // The first run; weak, since the run itself holds the command.
    std::weak_ptr<Engine::RoutineState> run_;
};

using ServerCommandPtr = std::shared_ptr<ServerCommand>;

}  // namespace Corvel::Server
