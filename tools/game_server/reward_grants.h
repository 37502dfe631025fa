#pragma once

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class Ledger;
class ProfileEdit;
class ServerContext;

// The one place that turns reward definitions into concrete granted items. What a reward is
// worth is drawn and applied here, never taken from a client.
//
// A definition is either {"item": name, "count"}, whose kind the catalogue gives (a currency,
// a blueprint, a bike-part rarity reward, a reward group or a case), or a typed reward item:
// {"type": "Currency" | "Blueprint" | "Crate", "item", "count"}, {"type": "RandomBlueprint",
// "count"}, {"type": "BikePart", "bikePart": {...}} or {"type": "RandomBikePart", "rarity",
// "count"}. The concrete items are {"type": "Currency" | "Blueprint", "item", "count"} (one
// entry per item, counts summed) and {"type": "BikePart", "bikePart": {...}} with a new "id".
//
// Draws: a reward group draws one member per unit of its count, weighted by "probability"
// (members of 0 or less are never drawn); a random blueprint picks one of the catalogue's
// blueprints; a part is drawn evenly among the config's bikePartTemplates of its rarity.
// A case becomes {"type": "Crate", "item", "count"}. Counts of 0 or less grant nothing; names
// the catalogue does not know and groups without a positive weight are skipped with a log line.
Json ResolveRewardDefinitions(ServerContext& server, const Json& definitions);

// Applies concrete items to the caller's profile: currencies and blueprints ("<blueprint>@count")
// through the ledger, parts stored and listed under "customChanges.updatedBikeParts", each case
// into an empty slot (GrantCase). The items applied: a case that found no slot is left out.
Json ApplyRewardItems(ProfileEdit& edit, Ledger& ledger, const Json& items);

// Resolves and applies; the concrete items granted.
Json GrantRewards(ProfileEdit& edit, Ledger& ledger, const Json& definitions);

}  // namespace Tools::GameServer
