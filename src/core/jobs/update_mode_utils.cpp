#include "core/jobs/update_mode_utils.h"

#include "engine/core/time.h"

namespace Corvel {

float UpdateModeUtils::GetDeltaTime(UpdateMode mode, bool unscaled) {
    switch (mode) {
        case UpdateMode::Frame:
        case UpdateMode::LateFrame:
            return unscaled ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
        case UpdateMode::FixedStep:
            return unscaled ? Engine::Time::fixedUnscaledDeltaTime() : Engine::Time::fixedDeltaTime();
    }
    return 0.0f;
}

Engine::Yield UpdateModeUtils::SkipFrame(UpdateMode mode) {
    switch (mode) {
        case UpdateMode::FixedStep:
            return Engine::WaitForFixedUpdate();
        case UpdateMode::LateFrame:
            return Engine::WaitForEndOfFrame();
        case UpdateMode::Frame:
            break;
    }
    return nullptr;
}

}  // namespace Corvel
