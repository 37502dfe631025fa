#pragma once

#include <cstdint>

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;

// Questions about a race participant.
class RidePlayerUtils {
public:
    RidePlayerUtils() = delete;

    // The participant's kind is LocalPlayer (OtherPlayer, Bot, Ghost).
    static bool IsLocalPlayer(const IRidePlayer& player);
    static bool IsOtherPlayer(const IRidePlayer& player);
    static bool IsBot(const IRidePlayer& player);
    static bool IsGhost(const IRidePlayer& player);
    // The participant's id within the race, 1..n.
    static int32_t GetPlayerRideId(const IRidePlayer& player);

    // Also registers RidePlayerType.
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
