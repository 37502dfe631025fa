#include "widgets/effects/gui_independent_effects.h"

#include "engine/core/log.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/forms_types.h"

namespace Corvel::Brolt {

Engine::RoutineHandle GUIIndependentEffects::StartHide(const ShowData& data) {
    (void)data;
    Engine::Log::Warning("Doesn't support method");
    return {};
}

void GUIIndependentEffectInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GUIIndependentEffectInfo>(module, "Corvel.Brolt.GUIIndependentEffectInfo")
        .Base<Forms::GUIFormInfo>();
}

void RegisterIndependentEffectTypes() {
    Forms::RegisterFormTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.IndependentEffects", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIIndependentEffectInfo::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
