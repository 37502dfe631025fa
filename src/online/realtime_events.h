#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dispatch_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/event.h"
#include "engine/lang/hash_set.h"
#include "engine/net/room_client.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRoomPlayer;
class RealtimeNetworkDataMessenger;
class RealtimeView;

// The room service's notices as static events. While enabled it is the room client's
// listener (RealtimeGameNetwork's client): each notice is logged when `log` is set, then
// raised, null-safe. Remote calls go to the RealtimeView registered for their view id, raised
// events to every enabled data messenger in registration order.
//
// Everything runs on the main thread inside the client's Dispatch. A handler may destroy
// anything but the client itself (the client must not be destroyed from inside its listener
// call; Destroy defers that to the end of the frame).
class RealtimeEvents : public Engine::Behaviour, private Engine::Net::RoomClientListener {
public:
    static inline Engine::Event<> connectedToRealtime;
    static inline Engine::Event<> connectedToMaster;
    static inline Engine::Event<> failedToConnectToRealtime;
    static inline Engine::Event<> disconnectedRealtime;
    static inline Engine::Event<> joinedLobby;
    static inline Engine::Event<> leftLobby;
    static inline Engine::Event<> createRoom;
    static inline Engine::Event<> createRoomFailed;
    static inline Engine::Event<> joinedRoom;
    static inline Engine::Event<> joinRoomFailed;
    static inline Engine::Event<> leftRoom;
    static inline Engine::Event<> masterClientSwitched;
    static inline Engine::Event<> roomPropertiesChanged;
    static inline Engine::Event<std::shared_ptr<IRoomPlayer>> playerConnected;
    static inline Engine::Event<std::shared_ptr<IRoomPlayer>> playerDisconnected;
    static inline Engine::Event<> playerPropertiesChanged;

    // Log every notice.
    bool log = false;

    // The enabled instance, the client's listener; none while none is enabled.
    static RealtimeEvents* active() { return _active.get(); }
    // The listener to give a new client: the enabled instance, or none.
    static Engine::Net::RoomClientListener* listener();

    // A join refused before it reached the service (no ticket, the client's state): logged
    // and raised as the service's own join failure is.
    static void RaiseJoinRoomFailed(int32_t code, const std::string& message);

    // Views by id and data messengers, registered while enabled.
    static void AddView(RealtimeView& view);
    static void RemoveView(RealtimeView& view);
    static void AddDataReceiver(RealtimeNetworkDataMessenger& messenger);
    static void RemoveDataReceiver(RealtimeNetworkDataMessenger& messenger);

    // True the first time `key` is asked in the current room: peer input that is dropped is
    // warned about once per room.
    static bool FirstInRoom(const std::string& key);

    // Clears every static event, registration and warning (tests).
    static void ResetStatics();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnConnected() override;
    void OnConnectedToRegion() override;
    void OnConnectFailed(const std::string& message) override;
    void OnDisconnected(const Engine::Net::RoomDisconnectCause& cause) override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnRoomCreated() override;
    void OnCreateRoomFailed(int32_t code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(int32_t code, const std::string& message) override;
    void OnLeftRoom(Engine::Net::RoomLeaveCause cause) override;
    void OnMasterSwitched(const Engine::Net::RoomPlayer& player) override;
    void OnRoomPropertiesChanged(const std::vector<std::string>& keys) override;
    void OnPlayerEntered(const Engine::Net::RoomPlayer& player) override;
    void OnPlayerLeft(const Engine::Net::RoomPlayer& player) override;
    void OnPlayerPropertiesChanged(const Engine::Net::RoomPlayer& player,
                                   const std::vector<std::string>& keys) override;
    void OnEvent(int32_t code, const Engine::Net::RoomValue& data, const Engine::Net::RoomPlayer& sender) override;
    void OnRemoteCall(int32_t viewId, const std::string& method, const Engine::Net::RoomValue::Array& args,
                      const Engine::Net::RoomPlayer& sender) override;

    void Log(const std::string& line) const;

    static inline Engine::Ref<RealtimeEvents> _active;
    static inline Engine::Dictionary<int32_t, Engine::Ref<RealtimeView>> _views;
    // Walked in place by a dispatch (see DispatchList): a record costs no copy of the list.
    static inline DispatchList<Engine::Ref<RealtimeNetworkDataMessenger>> _dataReceivers;
    // Peer input that was dropped, warned about once per room.
    static inline Engine::HashSet<std::string> _warned;
};

// The room service's network object: remote calls addressed to `viewId` reach the handlers
// its owner registers by method name. Registered with RealtimeEvents while enabled; every
// client gives the same object the same id, so their calls meet.
class RealtimeView : public Engine::Behaviour {
public:
    // (the call's arguments, the sender as the room server stamped it); valid during the call.
    using Method = std::function<void(const Engine::Net::RoomValue::Array&, const Engine::Net::RoomPlayer&)>;

    int32_t viewId() const { return viewId_; }
    // Re-registers under the new id while enabled.
    void set_viewId(int32_t value);

    void SetMethod(const std::string& name, Method method);
    void RemoveMethod(const std::string& name);
    // The handler for `name`, or an empty function.
    Method FindMethod(const std::string& name) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int32_t viewId_ = 0;
    Engine::Dictionary<std::string, Method> methods_;
};

}  // namespace Corvel::Brolt
