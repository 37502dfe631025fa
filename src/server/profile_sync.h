#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// Moves a profile between devices by a short-lived server token: this device asks for its
// token, the other device sends the token it was shown.
class ProfileSync : public Engine::Behaviour {
public:
    static inline Engine::Event<> myTokenChanged;
    static inline Engine::Event<> profileWasSynced;

    Engine::Ref<GameServerCommandInfo> getTokenCommand;
    Engine::Ref<GameServerCommandInfo> syncWithTokeCommand;
    std::string myToken;
    // When the token expires, on the server's clock.
    Engine::DateTime myTokenFinishedAt;
    // The token the player typed.
    std::string otherProfileToken;

    Engine::RoutineHandle GetToken();
    // On success the linked profile is loaded whole by a forced login: change lists alone
    // would leave the old profile's keys and id in place.
    Engine::RoutineHandle SyncWithOherProfile();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_GetToken();
    Engine::Routine C_SyncWithOtherProfile();
};

}  // namespace Corvel::Brolt
