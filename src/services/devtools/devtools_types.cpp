/*
 * Registers the developer tool and test rig types with the reflection system, as one library whose
 * callback describes each type into the "Corvel.Brolt" module.
 */
#include "services/devtools/devtools_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "services/devtools/rig/moto_dynamics_custom.h"
#include "services/devtools/rig/rig_follow.h"
#include "services/devtools/rig/ui_controls.h"
#include "services/devtools/runtime_tool.h"
#include "services/devtools/runtime_tools.h"
#include "services/devtools/simulator_request_queue.h"

namespace Corvel {

void RegisterDevToolsTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.DevTools", [] {
        // The types of the MotoPhysics namespace go into this module as well. A type added to
        // these tools needs its own DescribeType line here to be part of the library.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        RuntimeToolInfo::DescribeType(brolt);
        RuntimeTool::DescribeType(brolt);
        RuntimeTools::DescribeType(brolt);
        RequestSimulation::SimulatorRequestQueue::DescribeType(brolt);
        MotoPhysics::MotoDynamicsCustom::DescribeType(brolt);
        MotoPhysics::UIControls::DescribeType(brolt);
        MotoPhysics::UIControlTrigger::DescribeType(brolt);
        MotoPhysics::HardFollow::DescribeType(brolt);
        MotoPhysics::PrintRigidbodySpeed::DescribeType(brolt);
    });
}

}  // namespace Corvel
