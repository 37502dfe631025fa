#pragma once

#include <memory>
#include <string>

namespace Engine {
class ScriptedInputBackend;
}

namespace Corvel::MotoPhysics {

class MotoDynamicsCustom;

// The rig's scripted run: the scene's name, the drive played when no script is given (Up
// held from 0 to 2 s, Space at 2.2 s, Right from 2.5 to 3 s, Down from 3.5 to 5 s) and the
// once-a-second speed line.
class RigDrive {
public:
    static constexpr const char* kScene = "PhysicsTestRig";

    // The drive as input events, for frames of `frameSeconds` each.
    static std::shared_ptr<Engine::ScriptedInputBackend> Script(double frameSeconds);
    // "Rig t=<seconds> speed <m/s>", both with two decimals.
    static std::string SpeedLine(double seconds, float speed);
    // The rig's bike in the loaded scenes, or null.
    static MotoDynamicsCustom* Find();
};

}  // namespace Corvel::MotoPhysics
