#pragma once

namespace Corvel::Server {

// Registers the game-server client's types (a second call does nothing).
void RegisterServerTypes();

}  // namespace Corvel::Server
