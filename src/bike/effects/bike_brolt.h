#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/assembly/bike_part_model.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The mud layer of a built bike: the part models whose node names start with `modelsKey`
// are mud overlays, each drawing with its own material copy (so the race can tint it), shown
// or hidden together. The list is rebuilt after every build; the enable flag survives builds.
class BikeBrolt : public Engine::Behaviour {
public:
    // Set on the template.
    std::string modelsKey = "brolt";
    bool broltEnabledDefault = false;

    // The value set last, else broltEnabledDefault. Setting shows or hides the mud models.
    bool broltEnabled() const { return _broltEnabled.value_or(broltEnabledDefault); }
    void set_broltEnabled(bool value);
    // The mud models of the last build, in model order.
    const std::vector<Engine::Ref<BikePartModel>>& broltModels() const { return _broltModels; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnReconstructed();
    void ApplyEnabled();

    std::optional<bool> _broltEnabled;
    Engine::Ref<BikeConstructor> _bike;
    std::vector<Engine::Ref<BikePartModel>> _broltModels;
};

}  // namespace Corvel::Brolt
