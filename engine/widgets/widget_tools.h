#pragma once

#include <cstdint>

namespace Engine {

class SceneNode;

class WidgetTools {
public:
    WidgetTools() = delete;

    // Adds `delta` to the depth of every widget on the node and below it, inactive ones too.
    static void AdjustDepth(SceneNode& node, int32_t delta);
    // Sends the parent-changed notification to every widget at and below the node.
    static void NotifyParentChanged(SceneNode& node);
};

}  // namespace Engine
