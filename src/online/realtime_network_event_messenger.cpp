/*
 * Carries race events between the players of a room as a remote call with one text argument. Awake
 * finds or adds the view on this node, gives it the configured id and registers a handler;
 * SendEvent addresses the other players by the view's id and the same method name. A call that
 * comes in passes the handler's checks, then OnCustomEvent raises the event that listeners
 * subscribe to.
 */
#include "online/realtime_network_event_messenger.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"

namespace Corvel::Brolt {

namespace Net = Engine::Net;

void RealtimeNetworkEventMessenger::Awake() {
    RealtimeView* view = sceneNode().GetComponent<RealtimeView>();
    if (view == nullptr) view = &sceneNode().AddComponent<RealtimeView>();
    realtimeView = Engine::Ref<RealtimeView>(view);
    view->set_viewId(realtimeViewId);
    // The handler holds this messenger by Ref and tests it first, so a call arriving after its
    // destruction does nothing.
    view->SetMethod(kMethod, [self = Engine::Ref<RealtimeNetworkEventMessenger>(this)](
                                 const Net::RoomValue::Array& args, const Net::RoomPlayer& sender) {
        if (!self) return;
        // The size test comes first, so front() is not read on an empty list. FirstInRoom limits
        // only the warning; the call is dropped either way.
        if (args.size() != 1 || !args.front().isString()) {
            if (RealtimeEvents::FirstInRoom("arguments from " + sender.userId)) {
                Engine::Log::Warning("Realtime: OnCustomEvent from " + sender.userId + " dropped: not one text");
            }
            return;
        }
        self->OnCustomEvent(args.front().asString(), sender.userId);
    });
}

void RealtimeNetworkEventMessenger::SendEvent(const std::string& json) {
    // The limit is inclusive: 3072 bytes are sent, 3073 are refused.
    if (json.size() > MaxEventBytes) {
        Engine::Log::Warning("Realtime: race event of " + std::to_string(json.size()) + " bytes not sent: over " +
                             std::to_string(MaxEventBytes));
        return;
    }
    Net::RoomClient* client = RealtimeGameNetwork::client();
    if (client == nullptr || !client->inRoom()) {
        Engine::Log::Warning("Realtime: race event not sent: not in a room");
        return;
    }
    // Without a live view, for example before Awake, the configured id is used.
    const int32_t viewId = realtimeView ? realtimeView->viewId() : realtimeViewId;
    client->SendRemoteCall(viewId, kMethod, Net::RoomValue::Array{Net::RoomValue(json)}, Net::RoomTargets::Others());
}

void RealtimeNetworkEventMessenger::OnCustomEvent(const std::string& json, const std::string& senderUserId) {
    eventReceived_.Invoke(json, senderUserId);
}

void RealtimeNetworkEventMessenger::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RealtimeNetworkEventMessenger>(module, "Corvel.Brolt.RealtimeNetworkEventMessenger")
        .Base<Engine::Behaviour>()
        .Field("realtimeViewId", &RealtimeNetworkEventMessenger::realtimeViewId)
        .Field("realtimeView", &RealtimeNetworkEventMessenger::realtimeView);
}

}  // namespace Corvel::Brolt
