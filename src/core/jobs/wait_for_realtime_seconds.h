#pragma once

#include "engine/core/wait_instruction.h"

namespace Corvel::Utils {

// Waits `seconds` of real time (unaffected by the time scale and by pauses of game time),
// counted from construction.
class WaitForRealtimeSeconds : public Engine::WaitInstruction {
public:
    explicit WaitForRealtimeSeconds(float seconds);

    bool keepWaiting() override;

    float endAt;  // on the real-time clock, in seconds
};

}  // namespace Corvel::Utils
