/*
 * Turns a server record into a typed analytics event and routes it to the sink that belongs to its
 * platform item. ParseAndSendEvent resolves the item, then the kind, fills the event, passes it to
 * SendEvent and last raises the static sentEventData event. The methods are static and keep no
 * state between records. The registration function at the end describes the enum and both classes
 * to the reflection system.
 */
#include "services/analytics/server_analytics_manager.h"

#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/text.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/analytics_platform.h"

namespace Corvel::Brolt::Analytics {

namespace {

// Names accepted in a record's "eventType". The enum registration below lists the same names
// again, so a new kind has to be added in both places.
constexpr std::pair<const char*, AnalyticEventType> kEventTypes[] = {
    {"None", AnalyticEventType::None},
    {"ResourceSource", AnalyticEventType::ResourceSource},
    {"ResourceSink", AnalyticEventType::ResourceSink},
    {"Design", AnalyticEventType::Design},
};

// Only a member's name parses; numbers are refused.
bool TryParseEventType(const Json::Hash& record, AnalyticEventType& type) {
    // A missing value and one that is not a string are both refused. On every refusal the output
    // argument stays as it was.
    const Engine::Any* value = record.Get("eventType");
    if (value == nullptr || !value->Is<std::string>()) return false;
    const std::string& text = value->As<std::string>();
    for (const auto& [name, member] : kEventTypes) {
        // Case is ignored, so "design" and "DESIGN" both give Design. "None" is a valid name too,
        // and a record carrying it is sent on.
        if (Engine::Text::EqualsIgnoreCase(text, name)) {
            type = member;
            return true;
        }
    }
    return false;
}

}  // namespace

// Both checks come before anything is sent, so a dropped record reaches neither the sink nor the
// listeners.
void ServerAnalyticsManager::ParseAndSendEvent(const Json::HashPtr& record) {
    if (record == nullptr) return;
    const Engine::Ref<AnalyticsPlatformInfo> platform =
        DB::DBList::GetItem<AnalyticsPlatformInfo>(Json::JsonValuesUtils::GetString(*record, "platform"));
    if (!platform) return;
    AnalyticsEventData event;
    if (!TryParseEventType(*record, event.eventType)) return;
    event.platformInfo = platform;
    event.eventName = Json::JsonValuesUtils::GetString(*record, "eventName");
    // The event keeps the whole record, so a sink can read fields that are not decoded here.
    event.jsonEventData = record;
    SendEvent(event);
    // Raised after the sink has had the event. SendEvent returns nothing, so listeners can't tell
    // from this call whether a sink existed.
    sentEventData.Invoke(event);
}

void ServerAnalyticsManager::SendEvent(const AnalyticsEventData& eventData) {
    AnalyticsPlatform* platform = AnalyticsManager::GetPlatform(eventData.platformInfo.get());
    if (platform == nullptr) return;
    // The sink may destroy anything, the module included: hold it for the call.
    const Engine::Ref<AnalyticsPlatform> live(platform);
    live->SendEvent(eventData);
}

void AnalyticsPlatformInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<AnalyticsPlatformInfo>(module, "Corvel.Brolt.Analytics.AnalyticsPlatformInfo")
        .Base<DB::DBItem>();
}

void ServerAnalyticsManager::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ServerAnalyticsManager>(module, "Corvel.Brolt.Analytics.ServerAnalyticsManager")
        .Base<Engine::Behaviour>();
}

void RegisterServerAnalyticsTypes() {
    // The engine's own types are registered before the library that describes types built on them.
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.ServerAnalytics", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        brolt.Enum<AnalyticEventType>("Corvel.Brolt.Analytics.AnalyticEventType")
            .Value("None", AnalyticEventType::None)
            .Value("ResourceSource", AnalyticEventType::ResourceSource)
            .Value("ResourceSink", AnalyticEventType::ResourceSink)
            .Value("Design", AnalyticEventType::Design);
        AnalyticsPlatformInfo::DescribeType(brolt);
        ServerAnalyticsManager::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt::Analytics
