#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The player's profile module: the profile token and default name from the device's
// identity module, then (on login) the player's own fields.
class Profile : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    static Profile* instance() { return _instance.get(); }

    const std::optional<std::string>& profileToken() const { return _profileToken; }
    bool hasProfileToken() const { return _profileToken.has_value() && !_profileToken->empty(); }
    const std::optional<std::string>& defaultUserName() const { return _defaultUserName; }
    void set_defaultUserName(std::optional<std::string> value) { _defaultUserName = std::move(value); }

    // The ids the login sends: one element, the profile token as it is now (none before the
    // identity module answered).
    std::vector<std::optional<std::string>> GetIdentities() const { return {_profileToken}; }

    // Forgets the live instance (tests).
    static void Reset() { _instance = {}; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine C_LoadProfileToken();

    static inline Engine::Ref<Profile> _instance;
    std::optional<std::string> _profileToken;
    std::optional<std::string> _defaultUserName;
    Engine::RoutineHandle _tokenRoutine;
};

}  // namespace Corvel::Brolt
