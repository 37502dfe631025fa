/*
 * Forwards the screen's clear request to the static GameLeaderboards::ClearCache, which does
 * nothing without a module, and registers the method by name for reflection.
 */
#include "social/leaderboards/gui_view_leaderboards.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/leaderboards/game_leaderboards.h"

namespace Corvel::Brolt {

void GUIViewLeaderboards::ClearCache() { GameLeaderboards::ClearCache(); }

void GUIViewLeaderboards::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewLeaderboards>(module, "Corvel.Brolt.GUIViewLeaderboards")
        .Base<Forms::GUIView>()
        .Method("ClearCache", &GUIViewLeaderboards::ClearCache);
}

}  // namespace Corvel::Brolt
