/*
 * Describes the realtime room's events, views, connector, regions and messengers to reflection as
 * one library named Corvel.Online.
 */
#include "online/online_types.h"
#include "online/ride_state_channel.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_connector.h"
#include "online/realtime_network_data_messenger.h"
#include "online/realtime_network_event_messenger.h"
#include "online/realtime_network_regions.h"

namespace Corvel::Brolt {

void RegisterOnlineTypes() {
    // The describe calls sit inside the callback, so RegisterLibrary decides whether they run. A
    // new realtime component needs its own line here, since nothing in this block discovers types
    // by itself.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Online", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        RealtimeEvents::DescribeType(brolt);
        RideStateChannel::DescribeType(brolt);
        RealtimeView::DescribeType(brolt);
        RealtimeRegionData::DescribeType(brolt);
        RealtimeGameNetwork::DescribeType(brolt);
        RealtimeNetworkConnector::DescribeType(brolt);
        RealtimeNetworkRegions::DescribeType(brolt);
        RealtimeNetworkEventMessenger::DescribeType(brolt);
        RealtimeNetworkDataMessenger::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
