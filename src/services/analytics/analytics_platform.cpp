/*
 * Turns a generic analytics event into a typed call on a sink. Awake finds the sink's item and
 * then calls Init; later SendEvent checks the consent, reads the fields its kind needs from the
 * JSON record and calls the matching virtual method. Missing fields become defaults, so overrides
 * must cope with an absent currency or an empty value.
 */
#include "services/analytics/analytics_platform.h"

#include "app/db/json_db_item_utils.h"
#include "core/debuggable_utils.h"
#include "core/extra/object_referenceable.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "services/analytics/data_consent_utils.h"

namespace Corvel::Brolt::Analytics {

namespace {

// The kind's member name; a value outside the enumeration is written as its number.
std::string EventTypeName(AnalyticEventType type) {
    // There is no default label, so a number outside the enumeration falls through to the
    // conversion below: a kind of 7 gives "7".
    switch (type) {
        case AnalyticEventType::None:
            return "None";
        case AnalyticEventType::ResourceSource:
            return "ResourceSource";
        case AnalyticEventType::ResourceSink:
            return "ResourceSink";
        case AnalyticEventType::Design:
            return "Design";
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace

void AnalyticsPlatform::Awake() {
    // The item has to be found before Init, since an override may use info() at once, as the
    // product sink does when consent is already given.
    _info = DBExtraUtils::GetDBItemWithImplementation<AnalyticsPlatformInfo>(&sceneNode());
    Init();
}

void AnalyticsPlatform::SendEvent(const AnalyticsEventData& eventData) {
    // The event is dropped for good, not queued until consent arrives.
    if (!DataConsentUtils::granted()) {
        DebuggableUtils::LogFormat(*this, "No data consent: {0} dropped", eventData.eventName);
        return;
    }
    const Json::JsonView record(eventData.jsonEventData);
    switch (eventData.eventType) {
        case AnalyticEventType::ResourceSource:
        case AnalyticEventType::ResourceSink: {
            // Without a record the sink still gets its call, with no currency, a count of 0 and an
            // empty context. Rejecting such an event is left to the override.
            const Engine::Ref<GameCurrencyInfo> currency =
                record ? DB::JsonDBItemUtils::GetDBItem<GameCurrencyInfo>(record, "currency") : nullptr;
            const int32_t count = record ? Json::JsonValuesUtils::GetInt32(record, "count", 0) : 0;
            const std::string contextItem = record ? Json::JsonValuesUtils::GetString(record, "contextItem") : "";
            if (eventData.eventType == AnalyticEventType::ResourceSource) {
                SendSourceEvent(eventData.eventName, currency.get(), count, contextItem);
            } else {
                SendSinkEvent(eventData.eventName, currency.get(), count, contextItem);
            }
            return;
        }
        case AnalyticEventType::Design: {
            // A missing record and a missing "value" both reach the sink as an empty value, which
            // DesignValueToFloat accepts without a warning.
            const Engine::Any* value = record ? record->Get("value") : nullptr;
            SendDesignEvent(eventData.eventName, value != nullptr ? *value : Engine::Any());
            return;
        }
        case AnalyticEventType::None:
            break;
    }
    // Reached by None and by numbers outside the enumeration; the handled kinds have returned
    // above.
    Engine::Log::Warning(Engine::Format("Unknown event type: {0}", EventTypeName(eventData.eventType)));
}

// Only the debug settings are marked Stored. The item reference is not, as Awake looks it up anew
// for each clone.
void AnalyticsPlatform::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<AnalyticsPlatform>(module, "Corvel.Brolt.Analytics.AnalyticsPlatform")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("_debugSettings", &AnalyticsPlatform::_debugSettings, Reflect::Private | Reflect::Stored)
        .Field("_info", &AnalyticsPlatform::_info, Reflect::Private)
        .Property("info", &AnalyticsPlatform::info);
}

}  // namespace Corvel::Brolt::Analytics
