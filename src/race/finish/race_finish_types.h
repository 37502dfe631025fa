#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The race's finish: rewards, quest step counters, the ranked module and player reports.
void DescribeRaceFinishTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
