/*
 * Shows pooled effect forms and gives them back, and registers the types involved. A show takes an
 * instance, makes sure it has its form component, passes the arguments to the views, shows views
 * and form, and leaves a routine that lasts as long as the form is showing. Views and form may run
 * other code on the way, so the form is held through a handle that is tested again after such
 * calls.
 */
#include "widgets/effects/gui_independent_effects.h"

#include "widgets/effects/gui_small_effects.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/forms_types.h"
#include "forms/gui_form_utils.h"
#include "widgets/gui_local_context_info.h"

namespace Corvel::Brolt {

Engine::RoutineHandle GUIIndependentEffects::StartShow(const ShowData& data) {
    const Engine::Ref<Engine::Transform> root = CreateInstance<Engine::Transform>(data.item);
    if (!root) return {};
    Engine::SceneNode& node = root->sceneNode();
    GUIIndependentEffect* form = node.GetComponent<GUIIndependentEffect>();
    // As a layer adds a missing form.
    if (form == nullptr) form = &node.AddComponent<GUIIndependentEffect>();
    form->formInfo = data.item;
    const Engine::Ref<GUIIndependentEffect> live(form);
    // The arguments go in before the views are shown, so the views already have them when they
    // appear.
    Forms::GUIFormUtils::SetViewsParams(*form, data.argArray);
    if (live) Forms::GUIFormUtils::ShowViews(*live);
    if (live) live->Show(false);
    if (!live) return {};
    return StartRoutine(C_Show(live));
}

// The handle is taken by value: the routine outlives the call that started it, and a reference to
// that caller's local would dangle.
Engine::Routine GUIIndependentEffects::C_Show(Engine::Ref<GUIIndependentEffect> form) {
    while (form && form->showing()) co_yield {};
}

void GUIIndependentEffects::Hide(const Engine::Ref<GUIIndependentEffect>& form) {
    if (!form) return;
    Forms::GUIFormUtils::HideViews(*form);
    // Hiding the views may already have destroyed the form.
    if (form) form->Hide(true);
    DestroyInstance(Engine::Ref<Forms::GUIForm>(form));
}

Engine::RoutineHandle GUIIndependentEffects::StartHide(const ShowData& data) {
    (void)data;
    Engine::Log::Warning("Doesn't support method");
    return {};
}

void GUIIndependentEffectInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GUIIndependentEffectInfo>(module, "Corvel.Brolt.GUIIndependentEffectInfo")
        .Base<Forms::GUIFormInfo>();
}

void GUIIndependentEffect::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIIndependentEffect>(module, "Corvel.Brolt.GUIIndependentEffect").Base<Forms::GUIForm>();
}

void GUIIndependentEffects::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIIndependentEffects>(module, "Corvel.Brolt.GUIIndependentEffects")
        .Base<Engine::Behaviour>();
}

void GUILocalContextInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GUILocalContextInfo>(module, "Corvel.Brolt.GUILocalContextInfo").Base<Forms::BaseGUIFormInfo>();
}

void RegisterIndependentEffectTypes() {
    // Form types are registered first because classes described below name Forms classes as their
    // bases.
    Forms::RegisterFormTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.IndependentEffects", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIIndependentEffectInfo::DescribeType(brolt);
        GUIIndependentEffect::DescribeType(brolt);
        GUIIndependentEffects::DescribeType(brolt);
        GUILocalContextInfo::DescribeType(brolt);
    });
    RegisterGameEffectTypes();
}

}  // namespace Corvel::Brolt
