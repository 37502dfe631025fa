#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;

// Questions about a race participant.
class RidePlayerUtils {
public:
    RidePlayerUtils() = delete;

    // The participant's kind is LocalPlayer.
    static bool IsLocalPlayer(const IRidePlayer& player);

    // Also registers RidePlayerType.
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
