#include "engine/widgets/widget_tools.h"

#include <vector>

#include "engine/core/scene_node.h"
#include "engine/widgets/widget.h"

namespace Engine {

void WidgetTools::AdjustDepth(SceneNode& node, int32_t delta) {
    for (Widget* widget : node.GetComponentsInChildren<Widget>(true)) widget->set_depth(widget->depth() + delta);
}

void WidgetTools::NotifyParentChanged(SceneNode& node) {
    for (Widget* widget : node.GetComponentsInChildren<Widget>(true)) widget->NotifyParentChanged();
}

}  // namespace Engine
