#include "engine/lang/culture.h"

#include <memory>

namespace Engine {

namespace {
// Empty means invariant, so threads that never set a culture cost nothing.
thread_local std::shared_ptr<const CultureInfo> current;

// The invariant culture is a static that is never destroyed; its handle does not own it.
std::shared_ptr<const CultureInfo> InvariantHandle() {
    return std::shared_ptr<const CultureInfo>(std::shared_ptr<const CultureInfo>{}, &CultureInfo::InvariantCulture());
}
}  // namespace

const CultureInfo& CultureInfo::CurrentCulture() { return current ? *current : InvariantCulture(); }

std::shared_ptr<const CultureInfo> CultureInfo::CurrentCultureHandle() { return current ? current : InvariantHandle(); }

void CultureInfo::SetCurrentCulture(const CultureInfo& culture) {
    if (&culture == &InvariantCulture()) {
        current.reset();
    } else {
        current = std::make_shared<const CultureInfo>(culture);
    }
}

}  // namespace Engine
