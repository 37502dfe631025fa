/*
 * Forwards analytics events sent through other sinks to the sink on its own node. OnEnable
 * subscribes to ServerAnalyticsManager::sentEventData, and for each announcement OnSentEvent looks
 * up the event's sink and kind in the events list and sends a copy under its own sink's info.
 */
#include "services/analytics/analytics_event_duplicator.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Analytics {

void AnalyticsEventDuplicator::Awake() {
    _platform = Engine::Ref<AnalyticsPlatform>(sceneNode().GetComponent<AnalyticsPlatform>());
}

void AnalyticsEventDuplicator::OnEnable() {
    // The handler captures this and is kept in onSent_, because OnDisable needs it to unsubscribe.
    onSent_ = ServerAnalyticsManager::sentEventData.Add(
        [this](const AnalyticsEventData& eventData) { OnSentEvent(eventData); });
}

void AnalyticsEventDuplicator::OnDisable() {
    ServerAnalyticsManager::sentEventData.Remove(onSent_);
    onSent_ = {};
}

void AnalyticsEventDuplicator::OnSentEvent(const AnalyticsEventData& eventData) {
    if (!_platform) return;
    const Engine::Ref<AnalyticsPlatformInfo> own = _platform->info();
    // An event of the own sink has already gone there; a listed pair naming that sink would send
    // it twice.
    if (own.get() == eventData.platformInfo.get()) return;
    // Both parts must match, the sink by identity. A pair listed twice still gives one copy.
    const bool listed = std::any_of(events.begin(), events.end(), [&](const EventInfo& entry) {
        return entry.platformInfo.get() == eventData.platformInfo.get() && entry.eventType == eventData.eventType;
    });
    if (!listed) return;
    // The announced data is const, so the sink is changed on a copy; the other fields go on as
    // they were.
    AnalyticsEventData copy = eventData;
    copy.platformInfo = own;
    // The sink may destroy this component: hold it for the call.
    const Engine::Ref<AnalyticsPlatform> platform = _platform;
    platform->SendEvent(copy);
}

void AnalyticsEventDuplicator::EventInfo::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<EventInfo>("Corvel.Brolt.Analytics.AnalyticsEventDuplicator+EventInfo")
        .Field("platformInfo", &EventInfo::platformInfo)
        .Field("eventType", &EventInfo::eventType);
}

void AnalyticsEventDuplicator::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AnalyticsEventDuplicator>(module, "Corvel.Brolt.Analytics.AnalyticsEventDuplicator")
        .Base<Engine::Behaviour>()
        .Field("events", &AnalyticsEventDuplicator::events)
        .Field("_platform", &AnalyticsEventDuplicator::_platform, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt::Analytics
