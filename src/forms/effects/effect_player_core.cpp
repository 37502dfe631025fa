/*
 * Turns a play mode into text, outside the player template so that every player type shares one
 * definition.
 */
#include "forms/effects/effect_player_core.h"

namespace Corvel::Effects {

std::string EffectPlayModeName(EffectPlayMode mode) {
    switch (mode) {
        case EffectPlayMode::Once:
            return "Once";
        case EffectPlayMode::Loop:
            return "Loop";
        case EffectPlayMode::PingPong:
            return "PingPong";
        case EffectPlayMode::LoopGlobal:
            return "LoopGlobal";
        case EffectPlayMode::PingPongGlobal:
            return "PingPongGlobal";
    }
    // Reached only by a value outside the enumerators: 7 gives "7".
    return std::to_string(static_cast<int32_t>(mode));
}

}  // namespace Corvel::Effects
