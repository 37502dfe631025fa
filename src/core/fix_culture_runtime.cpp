/*
 * Makes the invariant culture the current one through a single call.
 */
#include "core/fix_culture_runtime.h"

#include "engine/lang/culture.h"

namespace Corvel {

void FixCultureRuntime::FixCulture() {
    Engine::CultureInfo::SetCurrentCulture(Engine::CultureInfo::InvariantCulture());
}

}  // namespace Corvel
