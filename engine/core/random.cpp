/*
 * Forwards each call to the random source of the context current at that moment; without one,
 * Require throws InvalidOperationException before anything is drawn or seeded.
 */
#include "engine/core/random.h"

#include "engine/core/player_context.h"
#include "engine/core/random_source.h"

namespace Engine {

void Random::InitState(int32_t seed) { PlayerContext::Require().random().InitState(seed); }
float Random::value() { return PlayerContext::Require().random().value(); }
float Random::Range(float min, float max) { return PlayerContext::Require().random().Range(min, max); }
int32_t Random::Range(int32_t min, int32_t max) { return PlayerContext::Require().random().Range(min, max); }

}  // namespace Engine
