/*
 * Measures the box an element is placed against and moves an anchored node to a point worked out
 * from that box. UpdateAnchor drives a run: GetAnchorPosition gets the box through
 * GetAnchorBounds, which copies the anchor's settings into the PlacementData and lets
 * CalculateBounds choose between screen, panel, children, label and plain widget; SetPosition then
 * turns the point into a local position. The four static screen offsets are shared by all callers
 * and feed the screen box. A PlacementData kept between runs also keeps its root lookup, which can
 * spare the parent search.
 */
#include "widgets/placement/placement_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/math/mathf.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"

namespace Corvel::Brolt {

using Engine::Bounds;
using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;

// With a null source the widget, label and panel refs stay empty. A node can fill both widget and
// panel, in which case CalculateBounds lets the panel win.
PlacementUtils::PlacementData::PlacementData(Transform* source, Transform* target, bool useScreen)
    : target(target), source(source), useScreen(useScreen) {
    if (source != nullptr) {
        Engine::Widget* found = source->sceneNode().GetComponent<Engine::Widget>();
        widget = Engine::Ref<Engine::Widget>(found);
        label = Engine::Ref<Engine::WidgetLabel>(dynamic_cast<Engine::WidgetLabel*>(found));
        panel = Engine::Ref<Engine::WidgetPanel>(source->sceneNode().GetComponent<Engine::WidgetPanel>());
    }
}

const Engine::WidgetRoot* PlacementUtils::RootLookup::Find(const Transform& from) {
    // Climbs the parents in step with the remembered path; another node or a changed version at
    // any step forces a new walk. If a root was found, nothing above its node matters. If none was
    // found, the climb must also run out of parents, since a node newly put above the old top
    // could carry a root.
    if (_length > 0) {
        const Transform* node = &from;
        size_t i = 0;
        for (; i < _length && node != nullptr; ++i, node = node->parent()) {
            if (_path[i].get() != node || node->sceneNode().version() != _versions[i]) break;
        }
        // The whole path as it was, and above it the top when no root was found.
        const bool same = i == _length && (_found ? static_cast<bool>(_root) : node == nullptr);
        // The root must still sit on the last node of the path. A null returned here is a
        // remembered "no root", not a failed lookup.
        if (same && (!_found || &_root->transform() == _path[_length - 1].get())) return _root.get();
    }
    _length = 0;
    _root = {};
    _found = false;
    bool kept = true;
    for (const Transform* node = &from; node != nullptr; node = node->parent()) {
        // The node is stored before it is tested for a root, so the path ends with the root's own
        // node, which the check above relies on.
        if (_length < kKept) {
            _path[_length] = Engine::Ref<Transform>(const_cast<Transform*>(node));
            _versions[_length] = node->sceneNode().version();
            ++_length;
        } else {
            kept = false;
        }
        if (Engine::WidgetRoot* root = node->sceneNode().GetComponent<Engine::WidgetRoot>()) {
            _root = Engine::Ref<Engine::WidgetRoot>(root);
            _found = true;
            break;
        }
    }
    // Read before the cleanup below, which empties _root when the path has nine nodes or more.
    const Engine::WidgetRoot* found = _root.get();
    // A path longer than kept is walked every time.
    if (!kept) {
        _length = 0;
        _root = {};
        _found = false;
    }
    return found;
}

// Two empty refs also compare equal, so CalculateBounds rules out a null source before it asks.
bool PlacementUtils::PlacementData::self() const { return target.get() == source.get(); }

// Searches the parents on each call; CalculateBounds goes through the target's RootLookup instead.
Bounds PlacementUtils::CalcualteScreenBounds(const Transform* target, const Vector2& s) {
    return ScreenBoundsIn(
        target != nullptr ? target->sceneNode().GetComponentInParent<Engine::WidgetRoot>(true) : nullptr, s);
}

Bounds PlacementUtils::ScreenBoundsIn(const Engine::WidgetRoot* root, const Vector2& s) {
    const auto width = static_cast<float>(Engine::Device::screenWidth());
    const auto height = static_cast<float>(Engine::Device::screenHeight());
    if (!(width > 0.0f) || !(height > 0.0f)) return Bounds();
    const float l = screenLeftOffset;
    const float r = screenRightOffset;
    const float t = screenTopOffset;
    const float b = screenBottomOffset;
    // Root units per screen pixel: an active height of 720 on a 1080 pixel high screen gives 2/3.
    // Without a root it stays 1.
    float e = 1.0f;
    if (root != nullptr) e = static_cast<float>(root->activeHeight()) / height;
    // Unequal insets move the centre by half their difference. With a width of 1920, a left offset
    // of 60, a scale of 1 and e = 2/3, the centre is at x = 20 and the width is 1240, so the box
    // runs from -600 to 640 and just the left edge has moved. Y points up, hence bottom minus top.
    const Vector3 center((s.x * (l - r) * 0.5f) * e, (s.y * (b - t) * 0.5f) * e, 0.0f);
    const Vector3 size((width - s.x * (l + r)) * e, (height - s.y * (t + b)) * e, 0.0f);
    return Bounds(center, size);
}

Bounds PlacementUtils::CalculatePanelBounds(const Engine::WidgetPanel& panel, const Transform* node, const Vector2& s) {
    if (panel.clipping() == Engine::WidgetPanel::Clipping::None) return CalcualteScreenBounds(node, s);
    const auto corners = panel.worldCorners();
    // Starts inverted, so the first corner replaces both limits. The corners are converted before
    // the comparison because the box has to line up with the node's axes, not the world's.
    Vector3 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max());
    Vector3 high = -low;
    for (const Vector3& corner : corners) {
        const Vector3 local = node != nullptr ? node->InverseTransformPoint(corner) : corner;
        low = Vector3::Min(low, local);
        high = Vector3::Max(high, local);
    }
    Bounds bounds;
    bounds.SetMinMax(low, high);
    return bounds;
}

// Replaces the measured box by one of the printed size, keeping the pivot point in place. With a
// measured width of 200, a printed width of 120 and pivot.x 0, the centre moves by 80 * -0.5 = -40
// and the left edge stays where it was; pivot 0.5 moves nothing.
Bounds PlacementUtils::CalculateLabelBounds(Engine::WidgetLabel& label, const Transform& node,
                                            const Transform& relativeTo, bool considerInactive) {
    Bounds bounds = Engine::WidgetMath::RelativeBounds(relativeTo, node, considerInactive, false);
    const Vector2 printed = label.printedSize();
    const Vector2 pivot = label.pivotOffset();
    const Vector3 size = bounds.size();
    bounds.center += Vector3((size.x - printed.x) * (pivot.x - 0.5f), (size.y - printed.y) * (pivot.y - 0.5f), 0.0f);
    bounds.set_size(Vector3(printed.x, printed.y, 0.0f));
    return bounds;
}

Bounds PlacementUtils::CalculateWidgetBounds(Engine::Widget& widget, const Transform& node, const Transform& relativeTo,
                                             bool considerInactive) {
    if (auto* label = dynamic_cast<Engine::WidgetLabel*>(&widget)) {
        return CalculateLabelBounds(*label, node, relativeTo, considerInactive);
    }
    return Engine::WidgetMath::RelativeBounds(relativeTo, node, considerInactive, false);
}

Bounds PlacementUtils::CalculateObjectBounds(const Transform& node, const Transform& relativeTo,
                                             bool considerInactive) {
    if (auto* widget = node.sceneNode().GetComponent<Engine::Widget>()) {
        return CalculateWidgetBounds(*widget, node, relativeTo, considerInactive);
    }
    return Engine::WidgetMath::RelativeBounds(relativeTo, node, considerInactive, false);
}

Bounds PlacementUtils::CalculateChildrenBounds(const Transform& target, const Transform& relativeTo,
                                               bool considerInactive) {
    Bounds bounds;
    // The first child replaces the default box instead of growing it, otherwise the origin would
    // be included: one child from 100 to 200 would measure as 0 to 200. With no child to measure,
    // the default box is returned.
    bool first = true;
    const int32_t count = target.childCount();
    for (int32_t i = 0; i < count; ++i) {
        const Transform& child = target.GetChild(i);
        if (!considerInactive && !child.sceneNode().activeInHierarchy()) continue;
        const Bounds measured = CalculateObjectBounds(child, relativeTo, considerInactive);
        if (first) {
            bounds = measured;
            first = false;
        } else {
            bounds.Encapsulate(measured);
        }
    }
    return bounds;
}

// The order of the tests is the priority: screen, panel, no source, own children, label, widget,
// then whatever the node holds.
Bounds PlacementUtils::CalculateBounds(const PlacementData& data) {
    Transform* target = data.target.get();
    const auto screen = [&data, target] {
        return ScreenBoundsIn(target != nullptr ? data.targetRoot.Find(*target) : nullptr, data.screenOffsetScale);
    };
    if (data.useScreen) return screen();
    if (const Engine::WidgetPanel* panel = data.panel.get()) {
        // Tested here although CalculatePanelBounds does it too: this way an unclipped panel takes
        // its units from the target's remembered root, not from a search above the source.
        if (panel->clipping() == Engine::WidgetPanel::Clipping::None) return screen();
        return CalculatePanelBounds(*panel, data.source.get(), data.screenOffsetScale);
    }
    Transform* source = data.source.get();
    if (source == nullptr) return Bounds();
    if (data.self()) return CalculateChildrenBounds(*source, *source, data.considerInactive);
    const Transform* parent = source->parent();
    // The parent's space is the one SetPosition expects a source's point in.
    const Transform& relativeTo = parent != nullptr ? *parent : *source;
    if (Engine::WidgetLabel* label = data.label.get()) {
        return CalculateLabelBounds(*label, *source, relativeTo, data.considerInactive);
    }
    if (data.widget) return Engine::WidgetMath::RelativeBounds(relativeTo, *source, data.considerInactive, false);
    return CalculateObjectBounds(*source, relativeTo, data.considerInactive);
}

int32_t PlacementUtils::ToPixels(float value, bool pixelPerfect) {
    if (pixelPerfect) value += 0.45f;
    if (std::isnan(value)) return 0;
    // Halves to even: the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(value));
    // Compared as double, which holds the int limits exactly where float does not. Casting a value
    // outside the range would be undefined behaviour.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

// A node anchored to itself gets an empty box, so its position does not feed back into its own
// measurement. The data's settings are left as they were in that case.
Bounds PlacementUtils::GetAnchorBounds(const IPlacementAnchor& anchor, PlacementData& data) {
    if (data.source.get() == &anchor.transform()) return Bounds();
    data.screenOffsetScale = anchor.screenOffsetScale();
    data.considerInactive = anchor.considerInactive();
    return CalculateBounds(data);
}

Vector3 PlacementUtils::GetAnchorPosition(const IPlacementAnchor& anchor, PlacementData& data) {
    const Bounds b = GetAnchorBounds(anchor, data);
    const Vector3 low = b.min();
    const Vector3 high = b.max();
    const Vector3 size = b.size();
    Vector2 pivot = anchor.GetSelfPivot();
    Vector2 self = anchor.GetSelfSize();
    // A quarter turn maps pivot (x, y) to (1 - y, x), so (0, 1) becomes (0, 0), and a 200 by 50
    // element counts as 50 by 200. The flip has to come before the swap.
    if (anchor.rotate()) {
        pivot.y = 1.0f - pivot.y;
        std::swap(self.x, self.y);
        std::swap(pivot.x, pivot.y);
    }
    // Applied after the swap, so scale.x acts on the width as turned.
    const Vector2 scale = anchor.selfScale();
    self = Vector2(self.x * scale.x, self.y * scale.y);
    const Vector2 a = Pivot2DUtils::GetPivotOffset(anchor.anchorType());
    const Vector2 relative = anchor.relativeOffset();
    const Vector2 delta = anchor.anchorDelta();
    // Picks a point on the box, then shifts by the element's size so that it lies outside the
    // edge. With a box from -100 to 100, a.x = 1, a width of 40 and pivot.x 0.5, x is 0.5 * 40 +
    // 100 = 120, and the element's left edge touches 100. With a.x = 0.5 it is centred. The
    // relative offset is a share of the box size, the delta is added as is.
    const float x = (pivot.x - (1.0f - a.x)) * self.x + (low.x + Engine::Mathf::Clamp01(a.x) * (high.x - low.x)) +
                    size.x * relative.x + delta.x;
    const float y = (pivot.y - (1.0f - a.y)) * self.y + (low.y + Engine::Mathf::Clamp01(a.y) * (high.y - low.y)) +
                    size.y * relative.y + delta.y;
    return Vector3(x, y, 0.0f);
}

// The position is read in the space of the source's parent, or of the moved node's parent without
// a source, and passes through world space. A missing parent means world space.
void PlacementUtils::SetPosition(const IPlacementAnchor& anchor, const Vector3& position) {
    Transform& moved = anchor.transform();
    const Transform* source = anchor.anchorSource();
    const Transform* p1 = source != nullptr ? source->parent() : moved.parent();
    Vector3 world = p1 != nullptr ? p1->TransformPoint(position) : position;
    const Transform* relative = anchor.anchorRelative();
    const Transform* p2 = relative != nullptr ? relative->parent() : moved.parent();
    Vector3 local = p2 != nullptr ? p2->InverseTransformPoint(world) : world;
    // Snaps to half units, not whole ones: 10.3 becomes 10.5. A centred element of odd width needs
    // the half to have its edges on whole units.
    if (anchor.pixelPerfect()) {
        local.x = std::nearbyint(local.x * 2.0f) / 2.0f;
        local.y = std::nearbyint(local.y * 2.0f) / 2.0f;
    }
    moved.set_localPosition(Vector3(local.x, local.y, moved.localPosition().z));
}

// Leaves the node where it is when no anchor type is set, or when there is neither a screen anchor
// nor a source to measure.
void PlacementUtils::UpdateAnchor(const IPlacementAnchor& anchor, PlacementData& data) {
    if (anchor.anchorType() == Pivot2D::None) return;
    if (!anchor.useScreenAnchor() && anchor.anchorSource() == nullptr) return;
    SetPosition(anchor, GetAnchorPosition(anchor, data));
}

void PlacementUtils::ResetState() {
    screenLeftOffset = 0.0f;
    screenRightOffset = 0.0f;
    screenTopOffset = 0.0f;
    screenBottomOffset = 0.0f;
}

}  // namespace Corvel::Brolt
