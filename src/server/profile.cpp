#include "server/profile.h"

#include "app/app_modules.h"
#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "server/profile_identity.h"

namespace Corvel::Brolt {

void Profile::Awake() {
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    _tokenRoutine = StartRoutine(&Profile::C_LoadProfileToken);
}

void Profile::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

Engine::Routine Profile::C_LoadProfileToken() {
    _profileToken.reset();
    _defaultUserName.reset();
    ProfileUniqueIdentifier* identity = AppModules::GetInstance<ProfileUniqueIdentifier>();
    if (identity == nullptr) {
        Engine::Log::Error("No ProfileUniqueIdentifier module: the profile has no token");
        co_return;
    }
    Engine::Ref<ProfileUniqueIdentifier> alive(identity);
    while (alive && !alive->CanGetIdientifier()) co_yield nullptr;
    if (!alive) co_return;
    _profileToken = alive->GetIdentifier();
    _defaultUserName = alive->GetDefaultName();
}

void Profile::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Profile>(module, "Corvel.Brolt.Profile").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
