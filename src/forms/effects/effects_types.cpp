/*
 * Registers the effect types with the reflection registry as one library. The block defines a
 * single module and passes it to each type's static DescribeType, so the details of a type stay
 * with that type and this list decides which ones are included. Interfaces and the update mode
 * enum have no such method here and are described in place.
 */
#include "forms/effects/effects_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/effects/gui_effect_base.h"
#include "forms/effects/gui_effect_colors.h"
#include "forms/effects/gui_effect_composites.h"
#include "forms/effects/gui_effect_manager.h"
#include "forms/effects/gui_effect_player.h"
#include "forms/effects/gui_effect_properties.h"
#include "forms/effects/gui_effect_transforms.h"
#include "forms/effects/gui_list_sequence_effect.h"

namespace Corvel::Effects {

void RegisterEffectTypes() {
    namespace Reflect = Engine::Reflect;
    // The lambda captures nothing, so it does not depend on this call's locals whenever the
    // registry runs it.
    Reflect::Registry::RegisterLibrary("Corvel.Forms.Effects", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        brolt.Interface<IScriptableEffect>("Corvel.Effects.IScriptableEffect");
        brolt.Interface<Forms::IFormAppearance>("Corvel.Forms.IFormAppearance");
        // The strings are separate from the C++ identifiers: renaming an enumerator leaves its
        // registered name as it was, and a new one needs its own Value line.
        brolt.Enum<EffectPlayerUpdateMode>("Corvel.Effects.EffectPlayerUpdateMode")
            .Value("EveryFrame", EffectPlayerUpdateMode::EveryFrame)
            .Value("AfterFrame", EffectPlayerUpdateMode::AfterFrame)
            .Value("PhysicsStep", EffectPlayerUpdateMode::PhysicsStep);
        GUIEffectBase::DescribeType(brolt);
        GUIEffect::DescribeType(brolt);
        GUIEffectGroup::DescribeType(brolt);
        GUIEffectMix::DescribeType(brolt);
        GUIEffectQueue::DescribeType(brolt);
        GUIEffectSequence::DescribeType(brolt);
        GUIEffectMoving::DescribeType(brolt);
        GUIEffectRotating::DescribeType(brolt);
        GUIEffectScaling::DescribeType(brolt);
        GUIEffectTransformLerp::DescribeType(brolt);
        GUIEffectUIMoving::DescribeType(brolt);
        GUIEffectColorBase::DescribeType(brolt);
        GUIEffectSpriteColor::DescribeType(brolt);
        GUIEffectUIColor::DescribeType(brolt);
        GUIEffectAnimation::DescribeType(brolt);
        Binding::GUIEffectColorProperty::DescribeType(brolt);
        Binding::GUIEffectBoolProperty::DescribeType(brolt);
        Binding::GUIEffectLerpProperty::DescribeType(brolt);
        Binding::GUIEffectVector2Property::DescribeType(brolt);
        Binding::GUIEffectVector3Property::DescribeType(brolt);
        GUIEffectProperty::DescribeType(brolt);
        GUIEffectColor::DescribeType(brolt);
        GUIEffectColorRenderer::DescribeType(brolt);
        GUIEffectPlayer::DescribeType(brolt);
        // These types live in Corvel::Forms::Effects, not in the Corvel::Effects namespace around
        // this function, so they need the qualifier; Forms is found through the enclosing Corvel.
        Forms::Effects::GUIEffectManager::DescribeType(brolt);
        Forms::Effects::GUIFormEffect::DescribeType(brolt);
        GUIAutoPlayEffect::DescribeType(brolt);
        Forms::Effects::GUIListSequenceEffect::DescribeType(brolt);
        Forms::Effects::GUIEffectFormReference::DescribeType(brolt);
    });
}

}  // namespace Corvel::Effects
