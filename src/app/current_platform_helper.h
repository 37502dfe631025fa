#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "server/server_command.h"

namespace Corvel::Brolt {

// The platform's outward links: the support mail with a localised subject naming the
// player's profile, the error-report mail for a failed server command, the store pages
// for an update and for rating, and this platform's extra login options. Everything put
// into a mail link is escaped for a URL; screens open the links through the engine's
// address opener.
class CurrentPlatformHelper : public Engine::Behaviour {
public:
    // Configuration; the default is a placeholder address.
    std::string supportEmail = "support@example.com";
    std::string defaultEmailSubjectTextKey = "email_subject";
    std::string appUpdateUrl;
    // Empty: the platform has no rating feature.
    std::string rateUsUrl;

    // The logged-in profile's server id; empty without one.
    std::string profileId() const;
    // The platform's extra login options: the shared empty array on this platform.
    static const std::vector<std::string>& loginOptions();

    std::string supportLink() const { return FormatSupportEmail(profileId(), defaultEmailSubjectTextKey); }
    // "mailto:<supportEmail>?subject=<text of subjectKey with profileId as {0}, escaped>".
    std::string FormatSupportEmail(std::string_view profileId, std::string_view subjectKey) const;
    // The mail link reporting a failed command: its name, the reply's "error", its error
    // code and its input without "messageGuid" and the secret keys, as base64 of JSON.
    std::string GetReportErrorEmailUrl(const Corvel::Server::ServerCommand& command) const;

    // Input keys never put into a report: the message id and the player's secrets.
    static bool IsDroppedReportKey(std::string_view key);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
