/*
 * Turns unset references into one logged error and a neutral result; ReadStat passes through
 * RequireField before it asks BikeUtils for a value.
 */
#include "bike/dynamics/required_field.h"

#include <string>

#include "bike/bike_utils.h"
#include "engine/core/log.h"

namespace Corvel::Brolt {

bool RequireField(bool present, bool& reported, const char* owner, const char* field, Engine::Object& context) {
    if (present) return true;
    if (!reported) {
        // The caller owns the flag, so fields that share one also share the message: after the
        // first miss the others fail silently.
        reported = true;
        Engine::Log::Error(std::string(owner) + ": " + field + " is not set", Engine::Ref<Engine::Object>(&context));
    }
    return false;
}

float ReadStat(const Engine::Ref<StatInfo>& stat, const BikeData& bikeData, bool& reported, const char* owner,
               const char* field, Engine::Object& context) {
    const StatInfo* info = stat.get();
    if (!RequireField(info != nullptr, reported, owner, field, context)) return 0.0f;
    return BikeUtils::GetStatValue(info, bikeData);
}

}  // namespace Corvel::Brolt
