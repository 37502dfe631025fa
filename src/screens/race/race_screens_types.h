#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The race screens: the loading screen, the race frame's views and the finish screen.
void DescribeRaceScreenTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
