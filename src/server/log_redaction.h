#pragma once

#include <string>
#include <string_view>

#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "engine/lang/any.h"

namespace Corvel::Server {

// What a log line may show of a request or reply body. The login carries the profile token
// under "ids", the transfer commands a "token", and "socialIds" names the player's accounts:
// their values, at any depth, are printed as "***". Every log line of a body goes through here.
class LogRedaction {
public:
    LogRedaction() = delete;

    static constexpr std::string_view kMask = "***";

    // True for the keys whose values are never logged.
    static bool IsSecretKey(std::string_view key);

    // A copy of `body` with the secret values masked; nested objects and lists are copied
    // where needed, the rest is shared. The original is not changed.
    static Json::HashPtr Redacted(const Json::JsonObject& body);
    static Engine::Any RedactedValue(const Engine::Any& value);

    // The compact JSON text of the masked copy; "null" for none.
    static std::string Text(const Json::JsonObject& body);
    static std::string Text(const Json::JsonObject* body) { return body ? Text(*body) : std::string("null"); }
    static std::string ValueText(const Engine::Any& value);

    // An address whose query values of secret keys are masked ("…?ids=***&x=1"); keys are
    // compared after form decoding, so "%69ds" is masked as well.
    static std::string Url(std::string_view url);
};

}  // namespace Corvel::Server
