#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The rules of the rate-the-game prompt, sent in the login reply ("rateUsSettings").
class ServerRateUsSettingLoader : public Engine::Behaviour, public ILoginResultLoader {
public:
    // The last login reply carried the section.
    bool hasSettings = false;
    bool rateUsEnabled = false;
    // Game starts that must pass before the first, second, ... question.
    std::vector<int32_t> sessionsToAks;
    // The defaults hold only until a reply with the section comes; a section without the
    // key sets 0.
    int32_t winStreakToAsk = 1;
    // The worst finishing place that counts as good.
    int32_t winPlace = 1;
    // Conditions the prompt waits for; none when the section carries no lock.
    std::optional<LockData> rateUsLock;

    // Reads the section when the reply has it; otherwise changes nothing.
    void LoadLoginResult(const Json::JsonObject& data) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
