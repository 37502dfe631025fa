#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class AppAction;
class AppActionInfo;

// The root of a cloned flow: its item (the node's data-item link) and the step on its own
// node, both taken when it is created. On its first frame it switches its node off when the
// item is disabled, so that from then on every start is refused and the emitters stop.
class AppActionRoot : public Engine::Behaviour {
public:
    Engine::Ref<AppActionInfo> info;
    Engine::Ref<AppAction> _action;

    bool executing() const;
    bool canStart() const;
    // The root step's check, logging unless silent, then its start; false when refused or
    // without a root step.
    bool StartAction(bool silent);
    // For buttons: a silent start.
    void SimpleStart() { StartAction(true); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Corvel::Brolt
