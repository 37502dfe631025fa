#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Analytics {

// Data item of an analytics sink.
class AnalyticsPlatformInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

enum class AnalyticEventType : int32_t { None = 0, ResourceSource = 1, ResourceSink = 2, Design = 3 };

// One analytics event: its sink, kind, name and the record it came from.
struct AnalyticsEventData {
    Engine::Ref<AnalyticsPlatformInfo> platformInfo;
    std::string eventName;
    Json::HashPtr jsonEventData;
    AnalyticEventType eventType = AnalyticEventType::None;
};

// Decodes the analytics events the game server sends inside replies, hands each to the sink
// made for its item and announces it, whether a sink took it or not.
class ServerAnalyticsManager : public Engine::Behaviour {
public:
    // Every decoded server event, on the main thread.
    static inline Engine::Event<const AnalyticsEventData&> sentEventData;

    // One record {"platform": item name, "eventType": kind name in any case, "eventName"}.
    // A record naming no platform item, or no kind by name, is dropped silently.
    static void ParseAndSendEvent(const Json::HashPtr& record);
    // Hands the event to the sink made for its item; nothing without one.
    static void SendEvent(const AnalyticsEventData& eventData);

    static void DescribeType(Engine::Reflect::Module& module);
};

// The registration block of the server analytics (a second call does nothing).
void RegisterServerAnalyticsTypes();

}  // namespace Corvel::Brolt::Analytics
