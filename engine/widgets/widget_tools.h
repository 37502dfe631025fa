#pragma once

#include <cstdint>

#include "engine/core/ref.h"

namespace Engine {

class AudioClip;
class SceneNode;

class WidgetTools {
public:
    WidgetTools() = delete;

    // Adds `delta` to the depth of every widget on the node and below it, inactive ones too.
    static void AdjustDepth(SceneNode& node, int32_t delta);
    // Sends the parent-changed notification to every widget at and below the node.
    static void NotifyParentChanged(SceneNode& node);
    // The interface sound: plays the clip once, flat, at that volume and pitch, from a pool of
    // at most 8 sources kept across scene loads (a free one, else the oldest is taken over).
    // Nothing plays without a clip or at a volume of 0.01 or below; muting is the caller's.
    static void PlayOneShot(const Ref<AudioClip>& clip, float volume = 1.0f, float pitch = 1.0f);
};

}  // namespace Engine
