#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "services/analytics/analytics_platform.h"
#include "services/analytics/server_analytics_manager.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Analytics {

// Beside a sink: while enabled, copies the announced server events of the listed (sink,
// kind) pairs on to its own sink. Copies are not announced, so they never cascade.
class AnalyticsEventDuplicator : public Engine::Behaviour {
public:
    struct EventInfo {
        Engine::Ref<AnalyticsPlatformInfo> platformInfo;
        AnalyticEventType eventType = AnalyticEventType::None;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<EventInfo> events;
    Engine::Ref<AnalyticsPlatform> _platform;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSentEvent(const AnalyticsEventData& eventData);

    Engine::Event<const AnalyticsEventData&>::Handler onSent_;
};

}  // namespace Corvel::Brolt::Analytics
