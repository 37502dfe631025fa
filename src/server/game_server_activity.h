#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// Polls the number of players online while a view of it is shown: whenever the real time
// reaches the next poll and the player is logged in, one online-users command; the next
// poll `refreshDelay` seconds after its reply.
class GameServerActivity : public Engine::Behaviour {
public:
    static inline Engine::Event<> activityChanged;

    Engine::Ref<GameServerCommandInfo> getOnlineUsersCommand;
    float refreshDelay = 30;
    int32_t onlineUsersCount = 0;

    // (Re)starts the poll; the next poll time is kept, so a view shown again soon does
    // not poll early.
    void StartUpdateOnlineUsers();
    void StopUpdaeOnlineUsers();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_UpdateOnlineUsersCount();

    // Real time since start-up, in seconds.
    double _nextUpdateTime = 0;
    Engine::RoutineHandle _routine;
};

}  // namespace Corvel::Brolt
