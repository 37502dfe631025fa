/*
 * Builds the mail links to support and answers questions about the current profile and login
 * options. Both kinds of mail escape their parts separately before joining them, so that
 * characters in the text cannot break the link. The error report additionally packs the failed
 * command into JSON, working on a copy of its input from which the listed keys are removed.
 */
#include "app/current_platform_helper.h"

#include <array>
#include <cstdint>

#include "app/app_modules.h"
#include "app/db/db_text_utils.h"
#include "core/extra/small_behaviours.h"
#include "core/json/hash.h"
#include "core/json/json_convert_utils.h"
#include "core/json/json_text.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "utility/values/string_utils.h"

namespace Corvel::Brolt {

namespace {
// "ids" and "socialIds" name the player's accounts elsewhere, "token" is the session's
// secret: a mail to support must carry none of them.
constexpr std::array<std::string_view, 4> kDroppedKeys = {"messageGuid", "ids", "token", "socialIds"};
}  // namespace

bool CurrentPlatformHelper::IsDroppedReportKey(std::string_view key) {
    // The match is exact, including case, against the same table that GetReportErrorEmailUrl uses
    // to strip the input.
    for (std::string_view dropped : kDroppedKeys) {
        if (key == dropped) return true;
    }
    return false;
}

std::string CurrentPlatformHelper::profileId() const {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    return profile != nullptr ? profile->serverId() : std::string();
}

// The list is static because callers get a reference, which has to outlive the call.
const std::vector<std::string>& CurrentPlatformHelper::loginOptions() {
    static const std::vector<std::string> none;
    return none;
}

std::string CurrentPlatformHelper::FormatSupportEmail(std::string_view profileId, std::string_view subjectKey) const {
    const std::string subject = DB::DBTextUtils::Localize(subjectKey, Engine::Any(std::string(profileId)));
    return EmailUtils::FormatEmailUrl(EmailUtils::EscapeUrl(supportEmail), EmailUtils::EscapeUrl(subject));
}

std::string CurrentPlatformHelper::GetReportErrorEmailUrl(const Corvel::Server::ServerCommand& command) const {
    // The unsigned cast gives the hex formats below a plain 32-bit pattern. A code of 255 reads
    // 0x000000FF in the subject and 0x000000ff in the body.
    const uint32_t code = static_cast<uint32_t>(ServerCommandUtils::GetErrorCode(command));
    const std::string subject = Engine::Format("Error report from {0} with code 0x{1:X8}", profileId(), code);

    Json::Hash body;
    body.SetValue("cmd", command.commandName);
    body.SetValue("error", command.result ? Json::JsonValuesUtils::GetString(command.result, "error") : std::string());
    body.SetValue("code", Engine::Format("0x{0:x8}", code));
    // The removals below must not touch the command's own data, hence the clone. A command without
    // data gets an empty object, so the report still has its "input" entry.
    Json::HashPtr input = command.data ? Json::JsonConvertUtils::CloneJsonObject<Json::Hash>(command.data)
                                       : std::make_shared<Json::Hash>();
    for (std::string_view key : kDroppedKeys) input->Remove(std::string(key));
    body.SetValue("input", std::shared_ptr<Json::JsonObject>(input));
    // Base64 can contain "+", "/" and "=", which have meanings of their own in a URL, so the text
    // is still escaped below.
    const std::string text = Utils::StringUtils::ToBase64(Json::JsonText::Serializer::Serialize(body));

    return EmailUtils::FormatEmailUrl(EmailUtils::EscapeUrl(supportEmail), EmailUtils::EscapeUrl(subject),
                                      EmailUtils::EscapeUrl(text));
}

void CurrentPlatformHelper::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CurrentPlatformHelper>(module, "Corvel.Brolt.CurrentPlatformHelper")
        .Base<Engine::Behaviour>()
        .Field("supportEmail", &CurrentPlatformHelper::supportEmail)
        .Field("defaultEmailSubjectTextKey", &CurrentPlatformHelper::defaultEmailSubjectTextKey)
        .Field("appUpdateUrl", &CurrentPlatformHelper::appUpdateUrl)
        .Field("rateUsUrl", &CurrentPlatformHelper::rateUsUrl);
}

}  // namespace Corvel::Brolt
