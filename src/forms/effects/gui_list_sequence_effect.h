#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "forms/effects/gui_effect_base.h"
#include "forms/lists/gui_list.h"
#include "forms/reference/gui_view_form_reference.h"

namespace Corvel::Forms::Effects {

// Staggers the effects of the item forms of some lists: element i starts i × delay into the
// sequence and takes the element length. The elements follow the lists' listChanged while
// enabled.
class GUIListSequenceEffect : public Corvel::Effects::GUIEffectBase {
public:
    using Corvel::Effects::GUIEffectBase::SetNormalizedTime;

    // An element's effect, held with the component that carries it so that a destroyed
    // form is skipped.
    struct Element {
        Engine::Ref<Engine::Component> component;
        Corvel::Effects::IScriptableEffect* effect = nullptr;
    };

    float _elementEffectLength = 0.2f;
    float _elementEffectDelay = 0.2f;
    std::vector<Engine::Ref<Lists::GUIList>> _lists;
    std::vector<Element> _elements;
    float _length = 0.0f;
    int32_t _lengthMS = 0;

    float length() const override { return _length; }
    void UpdateList();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool Initialize() override;
    // Works from the stored raw time, not the curved one.
    void SetNormalizedTime(float time) override;
};

// Passes its time on to the effect of the nested form its node's form reference holds.
class GUIEffectFormReference : public Corvel::Effects::GUIEffect {
public:
    using Corvel::Effects::GUIEffect::SetNormalizedTime;

    Engine::Ref<FormReference::GUIViewFormReference> _formReference;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

}  // namespace Corvel::Forms::Effects
