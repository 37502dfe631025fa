#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The counter and reward-count views, the purchases and conversion views, the fly-to
// effect views and the effects module (the resource point registers on its own).
void DescribeEconomyEffectViewTypes(Engine::Reflect::Module& brolt);

}  // namespace Corvel::Brolt
