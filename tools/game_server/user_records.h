#pragma once

#include <string>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class Reply;
class ServerContext;

// The "ids" of a records request: an array of 1 to 200 texts of at most 64 characters; else
// none with the reply failed 400.
const Json* ReadRecordIds(const Json& body, Reply& reply);

// What other players may see of a profile. The short record is {"id", "name", "avatarUrl",
// "country", "rating"} and "clanId" for a clan member; the detailed one adds the equipped
// bike, the rider, the looks and the member's "clanData" (the clan's fields, no members).
// Nothing else of the profile (device, tokens, social ids, balances, ban flag) is copied.
Json PublicUserRecord(ServerContext& server, const std::string& profileId, const Json& profile, bool details);

// The short record written straight as JSON text: its opening brace and members, the same
// text as the short PublicUserRecord's; the caller adds any members of its own and the
// closing brace.
void AppendShortUserRecordText(ServerContext& server, const std::string& profileId, const Json& profile,
                               std::string& out);

// The picture address of a profile: the first stored social id whose platform key has a
// format in the config's socialPictureFormats; "" when none has.
std::string SocialPictureUrl(ServerContext& server, const std::string& profileId);

// "{0}" becomes `playerId` percent-encoded (all but the unreserved characters) and
// "{httpRoot}" the server's own HTTP face; everything else is kept.
std::string FormatSocialPictureUrl(const std::string& format, const std::string& playerId, const std::string& httpRoot);

}  // namespace Tools::GameServer
