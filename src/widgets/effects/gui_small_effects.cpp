/*
 * Provides small effects and helpers for forms: a color effect that works through a bound
 * property, an effect that plays the effects of a list's items together, a component that copies
 * its color to a widget on every update, and an event that makes a list place its elements again.
 * The list effect finds its list in Initialize, follows its changes while enabled and keeps the
 * items' effects in a cache, which SetNormalizedTime then walks. The last function registers these
 * types along with the effect player.
 */
#include "widgets/effects/gui_small_effects.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/effects/effects_types.h"
#include "forms/forms_types.h"
#include "widgets/effects/gui_effect_player.h"

namespace Corvel::Brolt {

bool GUIEffectColorProperty::Initialize() { return property.Initialize<Engine::Color>(true); }

Engine::Color GUIEffectColorProperty::GetCurrentColor() {
    // A property that is not initialized or cannot be read gives white instead of a failed read.
    if (!property.isInitialized() || !property.canRead()) return Engine::Color::white;
    return property.GetValue<Engine::Color>();
}

void GUIEffectColorProperty::SetCurrentColor(const Engine::Color& color) {
    if (property.isInitialized() && property.canWrite()) property.SetValue<Engine::Color>(color);
}

void GUIEffectListItems::Awake() { CheckInitialization(); }

bool GUIEffectListItems::Initialize() {
    list_ = sceneNode().GetComponent<Forms::Lists::GUIList>();
    return static_cast<bool>(list_);
}

void GUIEffectListItems::OnEnable() {
    if (!list_) return;
    // Subscribing alone would miss changes made while disabled, so the cache is also rebuilt here
    // at once.
    list_->listChanged.Add(this, &GUIEffectListItems::Rebuild);
    Rebuild();
}

void GUIEffectListItems::OnDisable() {
    if (list_) list_->listChanged.Remove(this, &GUIEffectListItems::Rebuild);
}

void GUIEffectListItems::Rebuild() {
    // Cleared before the list is tested, so a lost list leaves no effects of its old items behind.
    // The loop below adds to the cache form by form, so it has to start empty.
    cache_.Clear();
    if (!list_) return;
    const auto forms = list_->currentListItems();
    for (int32_t i = 0; i < forms.size(); ++i) {
        // Places in the list may be empty; these are skipped.
        if (const Engine::Ref<Forms::Lists::GUIListItemForm> form = forms[i]) {
            cache_.GetMoreComponentsInChildren(form->sceneNode(), true);
        }
    }
}

void GUIEffectListItems::SetNormalizedTime(float time) {
    // The cache may be rebuilt by what a pose calls; the walk reads it by position.
    for (const Engine::Ref<Forms::Effects::GUIFormEffect>& formEffect : cache_) {
        // The copy keeps the handle readable when a rebuild changes the cache entry it came from.
        const Engine::Ref<Forms::Effects::GUIFormEffect> held = formEffect;
        if (!held) continue;
        if (Effects::IScriptableEffect* played = held->effect()) {
            Effects::ScriptableEffectUtils::SetNormalizedTime(*played, true, time);
        }
    }
}

void AnimationColorHelper::Update() {
    if (widget) widget->set_color(color);
}

void GUIListItemRepositionEvent::SendEvent() {
    // Looked up at the first event, and again at later ones until a form is found.
    if (!form_) form_ = sceneNode().GetComponent<Forms::Lists::GUIListItemForm>();
    if (!form_) return;
    // The cast gives null for a list of another type, and then nothing is placed.
    if (auto* list = dynamic_cast<Forms::Lists::GUIList*>(form_->list)) list->UpdateElementsPosition();
}

void GUIEffectColorProperty::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIEffectColorProperty>(module, "Corvel.Brolt.GUIEffectColorProperty")
        .Base<Corvel::GUIEffectColor>()
        .Field("property", &GUIEffectColorProperty::property);
}

void GUIEffectEmpty::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIEffectEmpty>(module, "Corvel.Brolt.GUIEffectEmpty").Base<Effects::GUIEffect>();
}

void GUIEffectListItems::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIEffectListItems>(module, "Corvel.Brolt.GUIEffectListItems").Base<Effects::GUIEffect>();
}

void AnimationColorHelper::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AnimationColorHelper>(module, "Corvel.Brolt.AnimationColorHelper")
        .Base<Engine::Behaviour>()
        .Field("color", &AnimationColorHelper::color)
        .Field("widget", &AnimationColorHelper::widget);
}

void GUIListItemRepositionEvent::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIListItemRepositionEvent>(module, "Corvel.Brolt.GUIListItemRepositionEvent")
        .Base<Engine::Behaviour>()
        .Method("SendEvent", &GUIListItemRepositionEvent::SendEvent);
}

void RegisterGameEffectTypes() {
    Forms::RegisterFormTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Brolt.Effects", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIEffectPlayer::DescribeType(brolt);
        GUIEffectColorProperty::DescribeType(brolt);
        GUIEffectEmpty::DescribeType(brolt);
        GUIEffectListItems::DescribeType(brolt);
        AnimationColorHelper::DescribeType(brolt);
        GUIListItemRepositionEvent::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
