#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "screens/app_action.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One choice of RideActionByLevelType: the step to start for levels of a type.
struct RideTypeAction {
    Engine::Ref<AppAction> action;
    // A stored type name ("Full.Name,Module"); one that loads no type never matches.
    std::string typeName;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Starts the first entry whose type the raced level's own type can be assigned to; without
// a match, a race or a level, the default step.
class RideActionByLevelType : public AppAction {
public:
    std::vector<RideTypeAction> actionsData;
    Engine::Ref<AppAction> defaultAction;

    // Any entry's step executes; else the default step's answer (false without one).
    bool executing() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

}  // namespace Corvel::Brolt
