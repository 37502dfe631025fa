/*
 * Fits a nested form instance into its host when InitForm is called with it. The anchor component
 * reads the instance's rectangle, replaces the chosen axes with its own values and writes
 * everything back; the stretch component leaves the work to RectTransformUtils. Instances without
 * a rectangle transform are skipped by both.
 */
#include "forms/components/form_reference_fitting.h"

#include "engine/core/component_factory.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "utility/scene/rect_transform_utils.h"

namespace Corvel::Forms::CanvasUI::Reference {

// Takes all five values, not just those of the chosen axes, because ApplyTo writes whole vectors.
// An axis left out of the mode thus gets its own values back.
FormReferenceAnchor::RectTransformAnchors::RectTransformAnchors(const Engine::RectTransform& rect)
    : anchorMin(rect.anchorMin()),
      anchorMax(rect.anchorMax()),
      anchoredPosition(rect.anchoredPosition()),
      sizeDelta(rect.sizeDelta()),
      pivot(rect.pivot()) {}

void FormReferenceAnchor::RectTransformAnchors::ApplyTo(Engine::RectTransform& rect) const {
    rect.set_anchorMin(anchorMin);
    rect.set_anchorMax(anchorMax);
    rect.set_anchoredPosition(anchoredPosition);
    rect.set_sizeDelta(sizeDelta);
    rect.set_pivot(pivot);
}

void FormReferenceAnchor::InitForm(Engine::SceneNode& instance) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&instance.transform())) Handle(*rect);
}

void FormReferenceAnchor::Handle(Engine::RectTransform& rect) const {
    // Leaves before anything is read or written, so no setter runs on the rectangle.
    if (_mode == Mode::None) return;
    RectTransformAnchors anchors(rect);
    const auto bits = static_cast<int32_t>(_mode);
    // The axes are separate bits, so Both (3) passes both tests, while Vertical (2) fails this one
    // and passes the next. With Horizontal and the default values, the x anchors become 0 and 1
    // and the x size delta 0, and every y part stays as it was.
    if ((bits & static_cast<int32_t>(Mode::Horizontal)) != 0) Handle(anchors, 0);
    if ((bits & static_cast<int32_t>(Mode::Vertical)) != 0) Handle(anchors, 1);
    // One write after both axes are merged, so the rectangle never holds one axis fitted and the
    // other still waiting.
    anchors.ApplyTo(rect);
}

void FormReferenceAnchor::Handle(RectTransformAnchors& anchors, int32_t axis) const {
    // Checked before the first copy, so a wrong axis leaves the values unchanged.
    if (axis != 0 && axis != 1) {
        throw Engine::ArgumentOutOfRangeException("axis");
    }
    const auto copy = [axis](Engine::Vector2& to, const Engine::Vector2& from) {
        if (axis == 0) {
            to.x = from.x;
        } else {
            to.y = from.y;
        }
    };
    copy(anchors.anchorMin, _anchorMin);
    copy(anchors.anchorMax, _anchorMax);
    copy(anchors.anchoredPosition, _anchoredPosition);
    copy(anchors.sizeDelta, _sizeDelta);
    copy(anchors.pivot, _pivot);
}

void FormReferenceStretch::InitForm(Engine::SceneNode& instance) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&instance.transform())) {
        // The flags are passed on as they are, even when both are false.
        Utils::RectTransformUtils::Stretch(*rect, x, y);
    }
}

void FormReferenceAnchor::DescribeType(Engine::Reflect::Module& module) {
    using T = FormReferenceAnchor;
    Engine::ComponentClass<T>(module, "Corvel.Forms.CanvasUI.Reference.FormReferenceAnchor")
        .Base<Engine::Behaviour>()
        .Field("_mode", &T::_mode, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_anchorMin", &T::_anchorMin, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_anchorMax", &T::_anchorMax, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_pivot", &T::_pivot, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_anchoredPosition", &T::_anchoredPosition, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_sizeDelta", &T::_sizeDelta, Engine::Reflect::Private | Engine::Reflect::Stored);
    // The names are strings of their own, so renaming an enumerator in code does not rename it
    // here. A new mode needs its own line as well as a bit test in Handle.
    module.Enum<Mode>("Corvel.Forms.CanvasUI.Reference.FormReferenceAnchor+Mode")
        .Value("None", Mode::None)
        .Value("Horizontal", Mode::Horizontal)
        .Value("Vertical", Mode::Vertical)
        .Value("Both", Mode::Both);
}

void FormReferenceStretch::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FormReferenceStretch>(module, "Corvel.Forms.CanvasUI.Reference.FormReferenceStretch")
        .Base<Engine::Behaviour>()
        .Field("x", &FormReferenceStretch::x)
        .Field("y", &FormReferenceStretch::y);
}

}  // namespace Corvel::Forms::CanvasUI::Reference
