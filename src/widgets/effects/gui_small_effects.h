#pragma once

#include "binding/delegates/property_delegate.h"
#include "core/components/components_cache.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/widgets/widget.h"
#include "forms/effects/gui_effect_colors.h"
#include "forms/effects/gui_effect_manager.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"

namespace Corvel::Brolt {

// Reads and writes its colour through a bound colour property.
class GUIEffectColorProperty : public Corvel::GUIEffectColor {
public:
    using Corvel::GUIEffectColor::SetNormalizedTime;

    Delegates::PropertyDelegate property;

    Engine::Color GetCurrentColor() override;
    void SetCurrentColor(const Engine::Color& color) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
};

// Poses nothing: a pause of its default time inside sequences and players.
class GUIEffectEmpty : public Effects::GUIEffect {
public:
    using Effects::GUIEffect::SetNormalizedTime;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void SetNormalizedTime(float /*time*/) override {}
};

// Drives the form effects of every item form of the list on its node; the cache follows
// the list's listChanged while enabled.
class GUIEffectListItems : public Effects::GUIEffect {
public:
    using Effects::GUIEffect::SetNormalizedTime;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool Initialize() override;
    void SetNormalizedTime(float time) override;

private:
    void Rebuild();

    Engine::Ref<Forms::Lists::GUIList> list_;
    ComponentsCache<Forms::Effects::GUIFormEffect> cache_;
};

// Copies its colour to the widget every frame, so an animation of `color` colours the widget.
class AnimationColorHelper : public Engine::Behaviour {
public:
    Engine::Color color = Engine::Color::white;
    Engine::Ref<Engine::Widget> widget;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// Asks the owning list of the item form on its node to lay its elements out again.
class GUIListItemRepositionEvent : public Engine::Behaviour {
public:
    void SendEvent();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<Forms::Lists::GUIListItemForm> form_;
};

// The registration block of the game's effect player and small effects (a second call
// does nothing).
void RegisterGameEffectTypes();

}  // namespace Corvel::Brolt
