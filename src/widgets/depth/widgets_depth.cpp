/*
 * Keeps widget depths and parent links in step with the scene: one component moves its widgets
 * between depth blocks by a bound number, one shifts a subtree by its local z, and one notifies
 * widgets when their node changes parent. Each of the three remembers what it last handled and
 * acts only on a difference. A separate struct supplies default root settings.
 */
#include "widgets/depth/widgets_depth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/scene_node.h"
#include "engine/widgets/widget_tools.h"

namespace Corvel::Widgets {

namespace {

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t WidgetsDepth::BlockDepth(int32_t startDepth, int32_t value, int32_t totalDepth, int32_t index) {
    // Each term fits: |value × totalDepth| < 2^62.
    return Saturate(static_cast<int64_t>(startDepth) + static_cast<int64_t>(value) * totalDepth + index);
}

bool WidgetsDepth::Init() {
    std::vector<Engine::Widget*> found;
    sceneNode().GetComponentsInChildren<Engine::Widget>(true, found);
    std::sort(found.begin(), found.end(),
              [](const Engine::Widget* a, const Engine::Widget* b) { return a->depth() < b->depth(); });
    _widgets.clear();
    for (Engine::Widget* widget : found) _widgets.emplace_back(widget);
    // An unset size becomes the widget count, the smallest that keeps blocks from overlapping:
    // with 3 widgets, start 10 and value 2 the depths are 16, 17 and 18.
    if (totalDepth == 0) totalDepth = static_cast<int32_t>(_widgets.size());
    return depthProperty.Initialize<int32_t>();
}

void WidgetsDepth::GetDataSources(IDataSourceApplier& applier) { applier.ApplyDataSource(depthProperty.GetTarget()); }

void WidgetsDepth::OnUpdateReceiver() {
    const int32_t value = Delegates::PropertyDelegateUtils::Get<int32_t>(depthProperty);
    // The stored depth starts out empty, so the first value is applied even when it is 0.
    if (_currentDepth == value) return;
    _currentDepth = value;
    for (size_t i = 0; i < _widgets.size(); ++i) {
        // A widget that is gone leaves its number unused; the others keep theirs.
        if (Engine::Widget* widget = _widgets[i].get()) {
            widget->set_depth(BlockDepth(startDepth, value, totalDepth, static_cast<int32_t>(i)));
        }
    }
}

int32_t AdjustDepthByLocalZ::DepthOf(float localZ) {
    // Clamping would let not-a-number through, and converting that to an integer is undefined.
    if (std::isnan(localZ)) return 0;
    // A double holds both int limits exactly, which a float does not, so the clamped value fits
    // the cast.
    const double d = -std::trunc(static_cast<double>(localZ));
    return static_cast<int32_t>(std::clamp(d, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

void AdjustDepthByLocalZ::Awake() { _transform = Engine::Ref<Engine::Transform>(&transform()); }

void AdjustDepthByLocalZ::LateUpdate() {
    const Engine::Transform* node = _transform.get();
    if (node == nullptr) return;
    const int32_t d = DepthOf(node->localPosition().z);
    if (d == _oldDepth) return;
    // Only the difference from the last shift is added: going from z −3 to z −5 raises the subtree
    // by 2 more. Two ints can differ by more than an int holds, hence the 64 bits.
    Engine::WidgetTools::AdjustDepth(sceneNode(), Saturate(static_cast<int64_t>(d) - _oldDepth));
    _oldDepth = d;
}

void MarkParentAsChanged::CollectWidgets() {
    std::vector<Engine::Widget*> found;
    sceneNode().GetComponentsInChildren<Engine::Widget>(true, found);
    _widgets.clear();
    for (Engine::Widget* widget : found) _widgets.emplace_back(widget);
}

void MarkParentAsChanged::Start() {
    CollectWidgets();
    _transform = Engine::Ref<Engine::Transform>(&transform());
    _parent = Engine::Ref<Engine::Transform>(transform().parent());
    parentKnown_ = true;
}

void MarkParentAsChanged::OnDisable() {
    _parent = {};
    parentKnown_ = false;
}

void MarkParentAsChanged::LateUpdate() {
    const Engine::Transform* node = _transform.get();
    if (node == nullptr) return;
    Engine::Transform* parent = node->parent();
    // A node without a parent has a null one, so the flag is needed to tell that from a parent not
    // yet recorded.
    if (parentKnown_ && parent == _parent.get()) return;
    _parent = Engine::Ref<Engine::Transform>(parent);
    parentKnown_ = true;
    if (dynamicWidgetList) CollectWidgets();
    const Engine::Ref<MarkParentAsChanged> self(this);
    // By index, each handle read again: a notification may run other code.
    for (size_t i = 0; i < _widgets.size(); ++i) {
        if (Engine::Widget* widget = _widgets[i].get()) Notify(*widget);
        if (!self) return;
    }
}

WidgetRootSettings WidgetRootSettings::CreateDefaultSettings() {
    WidgetRootSettings settings;
    settings.cameraSize = 1.0f;
    settings.cameraLayerMask = 1 << 5;
    settings.resolution = Engine::Vector2Int(1920, 1080);
    settings.scalingStyle = Engine::WidgetRoot::Scaling::Constrained;
    settings.fitWidth = false;
    settings.fitHeight = true;
    return settings;
}

}  // namespace Corvel::Widgets
