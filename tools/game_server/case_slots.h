#pragma once

#include <string>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class ProfileEdit;

// The loot-case slots of a profile: "<slot>@case" (a case name, "" when empty),
// "<slot>@unlocking" and "<slot>@unlockStartedAt", for every slot of the catalogue.

// Puts the case into the first empty slot in index order, not unlocking; false, with a log
// line and nothing written, when every slot is full.
bool GrantCase(ProfileEdit& edit, const std::string& caseName);

// The case balance record of the case: the config's first record of that name, or none.
const Json* FindCaseRecord(const GameServerConfig& config, const std::string& caseName);

}  // namespace Tools::GameServer
