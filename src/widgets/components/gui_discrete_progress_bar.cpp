/*
 * Draws progress as a row of cloned elements: active ones first, then inactive ones up to the
 * maximum, under an "elements" child that is recreated at each update. UpdateProgress works out
 * both counts and MakeElement places each clone by its index, so the two kinds share one evenly
 * spaced line. A common budget limits how many clones one update makes.
 */
#include "widgets/components/gui_discrete_progress_bar.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/lang/format.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/module.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

// With _deltaX 20 and _deltaY 0, index 3 lies at (60, 0, 0).
Engine::Vector3 GUIDiscreteProgressBar::GetElementPosition(int32_t index) const {
    const auto at = static_cast<float>(index);
    return {_deltaX * at, _deltaY * at, 0.0f};
}

void GUIDiscreteProgressBar::MakeElement(const Engine::SceneNode& original, int32_t index) {
    Engine::SceneNode& clone = Engine::Object::Instantiate(original, _root.get(), false);
    Engine::Transform& node = clone.transform();
    // Rotation and scale are reset so that the template's own values do not show in the row.
    node.set_localRotation(Engine::Quaternion::identity);
    node.set_localScale(Engine::Vector3::one);
    node.set_localPosition(GetElementPosition(index));
}

void GUIDiscreteProgressBar::UpdateProgress(int32_t now, int32_t max) {
    // An authored "elements" child is the first one replaced.
    if (!_root.IsAssigned()) _root = Engine::Ref<Engine::Transform>(transform().Find("elements"));
    Utils::TransformUtils::RecreateChild(transform(), _root, "elements");
    const Engine::Ref<GUIDiscreteProgressBar> alive(this);

    // A missing template gives no elements of its kind, and a negative `now` counts as 0. `now` is
    // not limited by `max`: 7 of 5 makes 7 active elements and no inactive ones.
    const int64_t active = _activeElementTemplate ? std::max<int64_t>(now, 0) : 0;
    // Taken from `now` and not from `active`, so inactive elements keep their places even without
    // an active template.
    const int64_t firstInactive = std::max<int64_t>(now, 0);
    // Worked out in 64 bits, since a very low `max` less `now` could overflow 32. For 3 of 5 this
    // gives 2.
    const int64_t inactive = _inactiveElementTemplate ? std::max<int64_t>(int64_t{max} - firstInactive, 0) : 0;
    // Both loops draw on this budget; active elements use it first and inactive ones get what is
    // left.
    int64_t budget = kMaxElements;
    if (active + inactive > budget) {
        Engine::Log::Warning(Engine::Format("Progress bar of {0} elements, keeping 1000", active + inactive),
                             Engine::Ref<Engine::Object>(this));
    }
    // Cloning runs the clones' Awake, which may destroy anything: each step checks again.
    for (int64_t i = 0; i < active && budget > 0; ++i, --budget) {
        const Engine::SceneNode* original = _activeElementTemplate.get();
        if (!alive || original == nullptr || !_root) return;
        MakeElement(*original, static_cast<int32_t>(i));
    }
    for (int64_t i = 0; i < inactive && budget > 0; ++i, --budget) {
        const Engine::SceneNode* original = _inactiveElementTemplate.get();
        if (!alive || original == nullptr || !_root) return;
        // Indices go on after the active ones: for 3 of 5 they are 3 and 4. The sum stays below
        // `max`, so the cast loses nothing.
        MakeElement(*original, static_cast<int32_t>(firstInactive + i));
    }
}

// _root lacks the Stored flag of the other fields; UpdateProgress looks the child up by name when
// it is unassigned.
void GUIDiscreteProgressBar::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIDiscreteProgressBar;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIDiscreteProgressBar")
        .Base<Engine::Behaviour>()
        .Field("_activeElementTemplate", &T::_activeElementTemplate, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_inactiveElementTemplate", &T::_inactiveElementTemplate,
               Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_deltaX", &T::_deltaX, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_deltaY", &T::_deltaY, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_root", &T::_root, Engine::Reflect::Private)
        .Method("UpdateProgress", &T::UpdateProgress)
        .Method("GetElementPosition", &T::GetElementPosition);
}

}  // namespace Corvel::Brolt
