#pragma once

#include <functional>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"
#include "online/room_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUIPopupInfo;
}

namespace Corvel::Brolt {

class GameServerMessageInfo;
struct GameServerMessage;
class IPlayableInfo;

// Starts every race: sends the level module's start-ride command, waits for the server's
// room push, loads the race scene and hands the request to the race controller cloned from
// the room kind's template. One request at a time.
class ServerMatchmaking : public Engine::Behaviour {
public:
    static inline Engine::Event<> requestUsersChanged;
    static inline Engine::Event<> startRideFailed;
    static inline Engine::Event<const IPlayableInfo*> startRide;

    // The push that carries the room.
    Engine::Ref<GameServerMessageInfo> startRideMessageInfo;
    // The push that refreshes the waiting room's players.
    Engine::Ref<GameServerMessageInfo> refreshRoomPlayersMessageInfo;
    // The waiting-room popup; none skips its steps.
    Engine::Ref<GUIPopupInfo> playersPopup;

    bool hasRequest() const { return _request != nullptr; }
    const std::shared_ptr<MatchmakingRequest>& request() const { return _request; }

    // False, with the error "Already has request", while a request is open; the callback
    // is then never called. Otherwise the callback gets true once the room has arrived (the
    // race scene then starts loading) or false when the start failed.
    bool StartRide(const IPlayableInfo* target, std::function<void(bool)> callback);

    void OnStartRide(const GameServerMessage& message);
    void OnRefreshRoomPlayers(const GameServerMessage& message);

    // Forgets every subscriber of the static events (tests).
    static void ResetEvents();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine C_StartRide(std::shared_ptr<MatchmakingRequest> request);
    Engine::Routine C_WaitRoomData(Engine::DateTime roomDataAt);
    Engine::Routine C_LoadScene(std::shared_ptr<MatchmakingRequest> request);
    void LoadingDataChanged();
    void CloseRequest(bool result);
    void ClosePlayersPopup();
    void StartFailure();

    std::shared_ptr<MatchmakingRequest> _request;
};

}  // namespace Corvel::Brolt
