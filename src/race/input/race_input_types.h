#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The race input and the race perks, registered into the game's module.
void RegisterRaceInputTypes(Engine::Reflect::Module& brolt);

}  // namespace Corvel::Brolt
