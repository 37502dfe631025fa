#pragma once

#include <cstdint>
#include <string>

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "services/analytics/server_analytics_manager.h"

namespace Engine::Reflect {
class Module;
}
namespace Corvel::Brolt {
class GameCurrencyInfo;
}

namespace Corvel::Brolt::Analytics {

// The base of every analytics sink: a component cloned from its item's template. It routes
// an event to the operation of its kind; a sink overrides only the kinds it reports, the
// others are dropped silently. Without the player's consent nothing is routed.
class AnalyticsPlatform : public Engine::Behaviour, public IDebuggable {
public:
    DebugSettings _debugSettings = DebugSettings::CreateDefault();
    Engine::Ref<AnalyticsPlatformInfo> _info;

    DebugSettings debugSettings() const override { return _debugSettings; }
    const Engine::Ref<AnalyticsPlatformInfo>& info() const { return _info; }

    virtual void Init() {}
    // Hands the event to SendSourceEvent, SendSinkEvent or SendDesignEvent by its kind.
    virtual void SendEvent(const AnalyticsEventData& eventData);
    // `currency` is none when the record names no currency item.
    virtual void SendSinkEvent(const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                               const std::string& contextItem) {
        (void)eventName, (void)currency, (void)count, (void)contextItem;
    }
    virtual void SendSourceEvent(const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                                 const std::string& contextItem) {
        (void)eventName, (void)currency, (void)count, (void)contextItem;
    }
    // `value` is the record's raw "value", or an empty value when it has none.
    virtual void SendDesignEvent(const std::string& eventName, const Engine::Any& value) {
        (void)eventName, (void)value;
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel::Brolt::Analytics
