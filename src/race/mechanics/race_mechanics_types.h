#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Registers the track props, the scenery and triggers and the four race components
// (start gate, bounds check, level events, per-racer templates).
void DescribeRaceMechanicsTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
