/*
 * Registers the social module with the reflection system as a component whose initialisation flag
 * is a readable property.
 */
#include "social/game_social.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GameSocial::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameSocial>(module, "Corvel.Brolt.GameSocial")
        .Base<Engine::Behaviour>()
        .Property("isInited", &GameSocial::isInited);
}

}  // namespace Corvel::Brolt
