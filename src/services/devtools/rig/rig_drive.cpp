/*
 * Turns a fixed timeline in seconds into key events on numbered frames, formats a speed readout
 * and looks up the bike in the loaded scenes.
 */
#include "services/devtools/rig/rig_drive.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/key_code.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scripted_input_backend.h"
#include "services/devtools/rig/moto_dynamics_custom.h"

namespace Corvel::MotoPhysics {

std::shared_ptr<Engine::ScriptedInputBackend> RigDrive::Script(double frameSeconds) {
    auto script = std::make_shared<Engine::ScriptedInputBackend>();
    // Rounds to the nearest frame, since a quotient just under a whole number would otherwise land
    // one frame early: at 0.02 s a frame, 2.2 s is frame 110. `frameSeconds` must be above zero.
    auto frame = [frameSeconds](double seconds) { return static_cast<int32_t>(std::lround(seconds / frameSeconds)); };
    using Engine::KeyCode;
    script->AddKey(frame(0.0), KeyCode::UpArrow, true);
    script->AddKey(frame(2.0), KeyCode::UpArrow, false);
    script->AddKey(frame(2.2), KeyCode::Space, true);
    // One frame after the press, so the two never fall on the same frame, however long a frame is.
    script->AddKey(frame(2.2) + 1, KeyCode::Space, false);
    script->AddKey(frame(2.5), KeyCode::RightArrow, true);
    script->AddKey(frame(3.0), KeyCode::RightArrow, false);
    script->AddKey(frame(3.5), KeyCode::DownArrow, true);
    script->AddKey(frame(5.0), KeyCode::DownArrow, false);
    return script;
}

std::string RigDrive::SpeedLine(double seconds, float speed) {
    char line[96];
    std::snprintf(line, sizeof line, "Rig t=%.2f speed %.2f", seconds, static_cast<double>(speed));
    return line;
}

MotoDynamicsCustom* RigDrive::Find() { return Engine::SceneManager::FindObjectOfType<MotoDynamicsCustom>(); }

}  // namespace Corvel::MotoPhysics
