#pragma once

#include <string>

#include "engine/lang/any.h"
#include "services/analytics/analytics_platform.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Analytics {

// The install-attribution sink. While enabled, every login (with the player's consent and
// both service keys configured) initialises the service with the keys, names the player by
// the server id and starts it; design events go to it by name only.
class AttributionPlatformImplementation : public AnalyticsPlatform {
public:
    void SendDesignEvent(const std::string& eventName, const Engine::Any& value) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLoggedIn();
};

// The social-network analytics sink: reports nothing.
class FacebookAnalyticsPlatform : public AnalyticsPlatform {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Its implementation: takes design events and drops them.
class FacebookAnalyticsPlatformImplementation : public AnalyticsPlatform {
public:
    void SendDesignEvent(const std::string& eventName, const Engine::Any& value) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Analytics
