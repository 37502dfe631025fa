/*
 * Turns a failed presence test into a single error per field, using a bit mask that the calling
 * component owns.
 */
#include "bike/single/missing_reference.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Corvel::Brolt {

bool CheckReference(bool present, const Engine::Object& owner, const char* component, const char* field, uint32_t bit,
                    uint32_t& reported) {
    if (present) return true;
    if ((reported & bit) == 0) {
        // The bit is set in the caller's mask, so repeated calls from a physics step stay quiet
        // after the first error.
        reported |= bit;
        Engine::Log::Error(std::string(component) + ": " + field + " is not set",
                           Engine::Ref<Engine::Object>(const_cast<Engine::Object*>(&owner)));
    }
    return false;
}

}  // namespace Corvel::Brolt
