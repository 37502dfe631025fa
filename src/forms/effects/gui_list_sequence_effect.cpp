/*
 * Plays the effects on the item forms of several lists as one staggered sequence, and separately
 * forwards a time to the effect of a nested form. UpdateList gathers the elements and derives the
 * total length from their number; SetNormalizedTime then turns the sequence's own time into one
 * clamped time per element. Initialisation and the lists' change events both go through
 * UpdateList. Offsets are worked out in whole milliseconds.
 */
#include "forms/effects/gui_list_sequence_effect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "forms/lists/gui_list_item_form.h"

namespace Corvel::Forms::Effects {

using Corvel::Effects::EffectPlayerUtils;

void GUIListSequenceEffect::OnEnable() {
    for (const auto& list : _lists) {
        if (list) list->listChanged.Add(this, &GUIListSequenceEffect::UpdateList);
    }
}

void GUIListSequenceEffect::OnDisable() {
    for (const auto& list : _lists) {
        if (list) list->listChanged.Remove(this, &GUIListSequenceEffect::UpdateList);
    }
}

bool GUIListSequenceEffect::Initialize() {
    UpdateList();
    return true;
}

void GUIListSequenceEffect::UpdateList() {
    // The order of lists, then of items, gives each element its start: with lists of 3 and 2
    // items, the second list begins at index 3.
    _elements.clear();
    for (const auto& list : _lists) {
        if (!list) continue;
        const Lists::GUIListElements elements = list->GetCurrentElements();
        for (int32_t i = 0; i < elements.size(); ++i) {
            const Engine::Ref<Lists::GUIListItemForm> form = elements[i].form();
            if (!form) continue;
            // A form without such an effect takes no slot, so it leaves no gap in the stagger.
            auto* effect = form->sceneNode().GetComponent<Corvel::Effects::IScriptableEffect>();
            if (effect != nullptr) _elements.push_back({dynamic_cast<Engine::Component*>(effect), effect});
        }
    }
    // Leaves before the sum below, where a count of 0 would subtract one delay.
    if (_elements.empty()) {
        _length = 0.0f;
        return;
    }
    const int64_t count = static_cast<int64_t>(_elements.size());
    // The last element starts after count - 1 delays and then runs its full length: 4 elements of
    // 0.2 s with a 0.2 s delay give 200 + 200 * 3 = 800 ms. The sum is 64-bit so that many
    // elements cannot overflow before the clamp.
    const int64_t ms = int64_t{EffectPlayerUtils::SecondsToMilliseconds(_elementEffectLength)} +
                       int64_t{EffectPlayerUtils::SecondsToMilliseconds(_elementEffectDelay)} * (count - 1);
    _lengthMS = static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
    _length = EffectPlayerUtils::MillisecondsToSeconds(_lengthMS);
}

void GUIListSequenceEffect::SetNormalizedTime(float /*curved*/) {
    // At time 0.625 of 800 ms, elapsed is 500. With length and delay at 200, the elements get 2.5,
    // 1.5, 0.5 and -0.5, clamped to 1, 1, 0.5 and 0.
    const int64_t elapsed = static_cast<int64_t>(std::floor(static_cast<double>(_normalizedTime) * _lengthMS));
    const int32_t length = EffectPlayerUtils::SecondsToMilliseconds(_elementEffectLength);
    const int32_t delay = EffectPlayerUtils::SecondsToMilliseconds(_elementEffectDelay);
    // By index, taking the effect out before its pose: a pose may change the lists and so
    // the elements, and nothing of the entry is read after it.
    for (size_t i = 0; i < _elements.size(); ++i) {
        // A skipped element still uses up its index, so the later ones keep their start times.
        if (!_elements[i].component) continue;
        Corvel::Effects::IScriptableEffect* const effect = _elements[i].effect;
        // The zero test avoids a division whose 0 / 0 case gives NaN, which clamp would let
        // through.
        const float t =
            length == 0
                ? 0.0f
                : std::clamp(
                      static_cast<float>(static_cast<double>(elapsed - static_cast<int64_t>(i) * delay) / length), 0.0f,
                      1.0f);
        effect->set_normalizedTime(t);
    }
}

bool GUIEffectFormReference::Initialize() {
    _formReference = Engine::Behaviour::sceneNode().GetComponent<FormReference::GUIViewFormReference>();
    return static_cast<bool>(_formReference);
}

void GUIEffectFormReference::SetNormalizedTime(float time) {
    if (!_formReference) return;
    // The instance is asked for on each call rather than kept; without a form, or an effect on its
    // node, the call does nothing.
    const Engine::Ref<GUIForm> instance = _formReference->instance();
    if (!instance) return;
    if (auto* effect = instance->sceneNode().GetComponent<Corvel::Effects::GUIEffect>()) {
        effect->SetNormalizedTime(true, time, false);
    }
}

void GUIListSequenceEffect::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIListSequenceEffect;
    constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;
    // The two lengths are registered without the Stored flag, since UpdateList computes them from
    // the stored settings.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Effects.GUIListSequenceEffect")
        .Base<Corvel::Effects::GUIEffectBase>()
        .Field("_elementEffectLength", &T::_elementEffectLength, kEditor)
        .Field("_elementEffectDelay", &T::_elementEffectDelay, kEditor)
        .Field("_lists", &T::_lists, kEditor)
        .Field("_length", &T::_length, Engine::Reflect::Private)
        .Field("_lengthMS", &T::_lengthMS, Engine::Reflect::Private)
        .Method("UpdateList", &T::UpdateList);
}

void GUIEffectFormReference::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectFormReference;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Effects.GUIEffectFormReference")
        .Base<Corvel::Effects::GUIEffect>()
        .Field("_formReference", &T::_formReference, Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Forms::Effects
