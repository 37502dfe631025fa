/*
 * Forwards to the store of whichever player context PlayerContext::Require returns.
 */
#include "engine/resources/resources.h"

#include "engine/core/player_context.h"

namespace Engine {

ResourceStore& Resources::store() { return PlayerContext::Require().resources(); }

}  // namespace Engine
