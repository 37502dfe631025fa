#pragma once

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}
namespace Corvel::Json {
class JsonObject;
}

namespace Corvel::Brolt {

// While enabled, sets the product service's custom dimension 1 from each login result's
// "customDimension" (none for an empty text), with the player's consent only.
class ProductAnalyticsDimension : public Engine::Behaviour {
public:
    static constexpr const char* kKey = "customDimension";

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLoggedInResult(const Json::JsonObject& result);
};

}  // namespace Corvel::Brolt
