/*
 * Carries out the layout rules: a source is measured through PlacementUtils, and the result goes
 * to the node's widget, transform or clip region. FindComponents looks up the components and
 * builds the measuring data, and UpdatePlacement then works from them, so it has nothing to act on
 * before that lookup. Code that changes a source reference calls FindComponents again, as the link
 * does for the widget element beside it. The listener applies no rule itself but turns receiver
 * updates into requests for a panel run.
 */
#include "widgets/placement/placement_elements.h"

#include <utility>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector4.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_panel.h"
#include "widgets/binding/data_receiver_widget.h"

namespace Corvel::Brolt {

using Engine::Vector2;

namespace {

constexpr bool HasBit(int32_t value, int32_t bit) { return (value & bit) != 0; }

}  // namespace

void PlacementElementWidget::FindComponents() {
    _transform = Engine::Ref<Engine::Transform>(&Component::transform());
    _widget = Engine::Ref<Engine::Widget>(GetComponent<Engine::Widget>());
    _acnhorData = PlacementUtils::PlacementData(anchorSource_.get(), _transform.get(), useScreenAnchor_);
    _sizeData = PlacementUtils::PlacementData(sizeSource.get(), _transform.get(), useScreenSize);
}

void PlacementElementWidget::UpdatePlacement() {
    if (!_widget) return;
    // Size comes first because the anchor step can ask for GetSelfSize, which reads the widget's
    // current width and height; in the other order it would get the old ones.
    UpdateSize();
    PlacementUtils::UpdateAnchor(*this, _acnhorData);
}

void PlacementElementWidget::UpdateSize() {
    Engine::Widget* widget = _widget.get();
    if (widget == nullptr) return;
    if ((!useScreenSize && !sizeSource) || sizeType == SizeType::None) return;
    bool setWidth = HasBit(static_cast<int32_t>(sizeType), 1);
    bool setHeight = HasBit(static_cast<int32_t>(sizeType), 2);
    // Copied on every run, so a change to either setting counts without another FindComponents.
    _sizeData.screenOffsetScale = screenOffsetScaleOnSize;
    _sizeData.considerInactive = sizeConsiderInactive;
    const Engine::Bounds bounds = PlacementUtils::CalculateBounds(_sizeData);
    const Engine::Vector3 size = bounds.size();
    // The scale applies before the delta: a measured width of 200 with scale 0.5 and delta 10
    // hands 110 to ToPixels.
    int32_t w = PlacementUtils::ToPixels(size.x * sizeScale.x + sizeDelta.x, sizePixelPerfect);
    int32_t h = PlacementUtils::ToPixels(size.y * sizeScale.y + sizeDelta.y, sizePixelPerfect);
    if (rotate_) {
        // The flags swap along with the values. With Horizontal and rotation, the measured width
        // becomes the widget's height and its own width stays as it was.
        std::swap(setWidth, setHeight);
        std::swap(w, h);
    }
    if (setWidth) widget->set_width(w);
    if (setHeight) widget->set_height(h);
}

Vector2 PlacementElementWidget::GetSelfSize() const {
    const Engine::Widget* widget = _widget.get();
    if (widget == nullptr) return {};
    return {static_cast<float>(widget->width()), static_cast<float>(widget->height())};
}

Vector2 PlacementElementWidget::GetSelfPivot() const {
    const Engine::Widget* widget = _widget.get();
    // Without a widget the pivot falls back to the centre.
    return widget != nullptr ? widget->pivotOffset() : Vector2(0.5f, 0.5f);
}

void PlacementElementWidgetPanel::FindComponents() {
    _transform = Engine::Ref<Engine::Transform>(&transform());
    _panel = Engine::Ref<Engine::WidgetPanel>(GetComponent<Engine::WidgetPanel>());
    _sizeSource = PlacementUtils::PlacementData(sizeSource.get(), _transform.get(), useScreenSize);
}

void PlacementElementWidgetPanel::UpdatePlacement() { UpdateSize(); }

void PlacementElementWidgetPanel::UpdateSize() {
    Engine::WidgetPanel* panel = _panel.get();
    if (panel == nullptr || !sizeSource || sizeType == SizeType::None) return;
    bool setWidth = HasBit(static_cast<int32_t>(sizeType), 1);
    bool setHeight = HasBit(static_cast<int32_t>(sizeType), 2);
    // The full screen, and active widgets only.
    _sizeSource.screenOffsetScale = Vector2();
    _sizeSource.considerInactive = false;
    const Engine::Vector3 size = PlacementUtils::CalculateBounds(_sizeSource).size();
    int32_t w = PlacementUtils::ToPixels(size.x * sizeScale.x + sizeDelta.x, true);
    int32_t h = PlacementUtils::ToPixels(size.y * sizeScale.y + sizeDelta.y, true);
    if (rotate) {
        std::swap(setWidth, setHeight);
        std::swap(w, h);
    }
    const Engine::Vector4 clip = panel->clipRegion();
    // x and y pass through unchanged; z holds the width and w the height, so an axis that sizeType
    // leaves out keeps its present size.
    panel->set_clipRegion(Engine::Vector4(clip.x, clip.y, setWidth ? static_cast<float>(w) : clip.z,
                                          setHeight ? static_cast<float>(h) : clip.w));
}

void PlacementElementTranformAnchor::FindComponents() {
    _transform = Engine::Ref<Engine::Transform>(&Component::transform());
    _acnhorData = PlacementUtils::PlacementData(anchorSource_.get(), _transform.get(), useScreenAnchor_);
}

void PlacementElementTranformAnchor::UpdatePlacement() { PlacementUtils::UpdateAnchor(*this, _acnhorData); }

void LocalContextPlacementLink::FindComponents() {
    _localPlacement = Engine::Ref<PlacementElementWidget>(GetComponent<PlacementElementWidget>());
}

void LocalContextPlacementLink::UpdatePlacement() {
    PlacementElementWidget* element = _localPlacement.get();
    if (element == nullptr) return;
    Engine::Transform* parent = transform().parent();
    // A parent without a widget counts as no parent: both sources become empty, and the element
    // then sizes itself only if it uses the screen size.
    if (parent != nullptr && parent->sceneNode().GetComponent<Engine::Widget>() == nullptr) parent = nullptr;
    element->anchorSource_ = Engine::Ref<Engine::Transform>(parent);
    element->sizeSource = Engine::Ref<Engine::Transform>(parent);
    // Rebuilds the element's measuring data from the new references. The element uses them in this
    // same pass only if it comes later than the link in the panel's order.
    element->FindComponents();
}

void PlacementWidgetsEventListner::Awake() {
    _panel = Engine::Ref<PlacementPanel>(GetComponent<PlacementPanel>());
    std::vector<Widgets::Binding::DataReceiverWidget*> found;
    // Receivers are gathered once; one added below the node after this is not subscribed.
    sceneNode().GetComponentsInChildren(true, found);
    _dataReceivers.clear();
    for (Widgets::Binding::DataReceiverWidget* receiver : found) {
        _dataReceivers.emplace_back(receiver);
        receiver->receiverUpdated.Add(this, &PlacementWidgetsEventListner::OnReceiverUpdated);
    }
}

void PlacementWidgetsEventListner::OnDestroy() {
    for (const Engine::Ref<Widgets::Binding::DataReceiverWidget>& ref : _dataReceivers) {
        // A receiver destroyed before the listener leaves an empty handle and needs no
        // unsubscribing.
        if (Widgets::Binding::DataReceiverWidget* receiver = ref.get()) {
            receiver->receiverUpdated.Remove(this, &PlacementWidgetsEventListner::OnReceiverUpdated);
        }
    }
    _dataReceivers.clear();
}

void PlacementWidgetsEventListner::OnReceiverUpdated() {
    // Marks the panel instead of running it, so many receivers updating in one frame lead to a
    // single run.
    if (PlacementPanel* panel = _panel.get()) panel->MarkAsChanged();
}

}  // namespace Corvel::Brolt
