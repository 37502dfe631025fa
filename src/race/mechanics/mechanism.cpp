/*
 * Guards the two hooks of a derived mechanism with one flag, so OnActivate and OnReset take turns,
 * starting with OnActivate.
 */
#include "race/mechanics/mechanism.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void Mechanism::Activate() {
    if (isActivated) return;
    OnActivate();
    // Set only after the hook returns: a hook that throws leaves the mechanism not activated.
    isActivated = true;
}

void Mechanism::Reset() {
    if (!isActivated) return;
    OnReset();
    isActivated = false;
}

void Mechanism::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Mechanism>(module, "Corvel.Brolt.Mechanism")
        .Base<Engine::Behaviour>()
        .Field("isActivated", &Mechanism::isActivated)
        .Method("Activate", &Mechanism::Activate)
        .Method("Reset", &Mechanism::Reset);
}

}  // namespace Corvel::Brolt
