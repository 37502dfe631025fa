#pragma once

#include <memory>

#include "engine/lang/event.h"

namespace Corvel::Brolt {

class IRoomPlayer;

// The realtime room's notices as static events. The realtime room adapter raises them;
// the race listens while it is enabled.
class RealtimeEvents {
public:
    RealtimeEvents() = delete;

    static inline Engine::Event<> masterClientSwitched;
    static inline Engine::Event<> leftRoom;
    // With the room player who came or went.
    static inline Engine::Event<const std::shared_ptr<IRoomPlayer>&> playerConnected;
    static inline Engine::Event<const std::shared_ptr<IRoomPlayer>&> playerDisconnected;

    // Forgets every handler (tests).
    static void ResetStatics() {
        masterClientSwitched.Clear();
        leftRoom.Clear();
        playerConnected.Clear();
        playerDisconnected.Clear();
    }
};

}  // namespace Corvel::Brolt
